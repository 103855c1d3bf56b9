#pragma once
// Static types and run-time values of the script engine.
//
// Types are resolved when a script compiles, so a run-time value carries only a small kind tag
// for reference counting; the code that reads a value already knows its type. Strings, arrays and
// objects are reference counted through an intrusive count (RcBase); a value releases what it
// holds when it is overwritten or destroyed. An object whose count reaches zero runs its script
// Destructor (see runtime.cpp); that path never throws out of a C++ destructor.

#include <algorithm>
#include <any>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/run_watch.h"

namespace script {

struct ClassInfo;
class Runtime;

// Variant holds an opaque value of the host's that the script can keep and hand back, not use.
// The sized integer types and Single are kinds of storage: a value read from one takes part in
// expressions as an Integer, an Int64 or a Double (nodes_numeric.h). ORDER TYPEKIND: they come
// last, from Int64 on (isSized), in the order of kSized in nodes_numeric.cpp.
enum class TypeKind : uint8_t {
    Void, Nil, Integer, Double, Boolean, String, Object, Variant,
    Int64, Int8, Int16, UInt8, UInt16, UInt32, UInt64, Single,
};

struct Type {
    TypeKind kind = TypeKind::Void;
    bool array = false;
    ClassInfo* cls = nullptr;  // for Object
    uint8_t rank = 1;          // an array's dimensions

    static Type of(TypeKind k) { return Type{k, false, nullptr}; }
    static Type object(ClassInfo* c) { return Type{TypeKind::Object, false, c}; }
    Type element() const { return Type{kind, false, cls}; }
    Type arrayOf() const { return Type{kind, true, cls}; }
    bool operator==(const Type& o) const {
        return kind == o.kind && array == o.array && cls == o.cls && rank == o.rank;
    }
    bool operator!=(const Type& o) const { return !(*this == o); }
    bool is(TypeKind k) const { return !array && kind == k; }
    bool isNumber() const { return !array && (kind == TypeKind::Integer || kind == TypeKind::Double); }
    bool isObject() const { return !array && kind == TypeKind::Object; }
    bool isReference() const {
        return array || kind == TypeKind::Object || kind == TypeKind::Nil || kind == TypeKind::Variant;
    }
};

struct RcBase {
    int32_t rc = 1;
};

// Script strings, arrays and objects count what they hold against the run watch's memory
// budget (framework/run_watch.h): a run that outgrows it ends where it asks for more.
struct StrObj : RcBase {
    std::string s;
    size_t charged;  // what it has charged so far, refunded when it goes
    explicit StrObj(std::string text) : s(std::move(text)), charged(bytes()) { runwatch::charge(charged); }
    ~StrObj() { runwatch::refund(charged); }
    // The object and its text, each a block of its own.
    size_t bytes() const noexcept { return sizeof(StrObj) + s.capacity() + 2 * runwatch::kBlockOverhead; }
    // Appends in place, for the only holder of the text; room grows by doubling and is charged
    // before the text changes.
    void append(const std::string& t) {
        if (s.size() + t.size() > s.capacity()) {
            s.reserve(std::max(s.size() + t.size(), 2 * s.capacity()));
            const size_t now = bytes();
            runwatch::charge(now - charged);
            charged = now;
        }
        s += t;
    }
    StrObj(const StrObj&) = delete;
    StrObj& operator=(const StrObj&) = delete;
};

struct BoxObj : RcBase {
    std::any value;  // a host value the script only carries
    explicit BoxObj(std::any v) : value(std::move(v)) {}
};

struct Object;
struct ArrObj;

// ORDER VKIND: the kinds held by value (Int, Dbl, Bool) come first and the reference-counted ones
// (from Str on) after them; Value::counted() tests `k >= kFirstCounted`.
enum class VKind : uint8_t { Int, Dbl, Bool, Str, Obj, Arr, Box };
constexpr VKind kFirstCounted = VKind::Str;
static_assert(VKind::Int < kFirstCounted && VKind::Dbl < kFirstCounted && VKind::Bool < kFirstCounted &&
                  VKind::Obj > kFirstCounted && VKind::Arr > kFirstCounted && VKind::Box > kFirstCounted,
              "ORDER VKIND: plain kinds before the counted ones");

// Out of line: frees a string or array, or runs an object's Destructor and frees it.
void destroyCounted(VKind kind, RcBase* r) noexcept;

struct Value {
    union {
        int32_t i;
        int64_t l;  // Int64, UInt32 and UInt64 values
        double d;
        bool b;
        RcBase* r;
        uint64_t raw;
    };
    VKind k;

    Value() noexcept : raw(0), k(VKind::Int) {}
    static Value fromInt(int32_t x) noexcept { Value v; v.i = x; return v; }
    static Value fromInt64(int64_t x) noexcept { Value v; v.l = x; return v; }
    static Value fromDouble(double x) noexcept { Value v; v.k = VKind::Dbl; v.d = x; return v; }
    static Value fromBool(bool x) noexcept { Value v; v.k = VKind::Bool; v.b = x; return v; }
    // Takes over one reference (the caller's).
    static Value adopt(VKind kind, RcBase* p) noexcept { Value v; v.k = kind; v.r = p; return v; }
    static Value nilOf(VKind kind) noexcept { Value v; v.k = kind; return v; }
    static Value string(std::string s) {
        if (s.empty()) return nilOf(VKind::Str);
        return adopt(VKind::Str, new StrObj(std::move(s)));
    }

    Value(const Value& o) noexcept : raw(o.raw), k(o.k) { if (counted()) ++r->rc; }
    Value(Value&& o) noexcept : raw(o.raw), k(o.k) { o.raw = 0; }
    Value& operator=(const Value& o) noexcept {
        Value tmp(o);
        swap(tmp);
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        Value tmp(std::move(o));
        swap(tmp);
        return *this;
    }
    ~Value() { release(); }

    void swap(Value& o) noexcept {
        std::swap(raw, o.raw);
        std::swap(k, o.k);
    }
    bool counted() const noexcept { return k >= kFirstCounted && raw != 0; }
    void release() noexcept {
        if (counted()) {
            RcBase* p = r;
            raw = 0;
            if (--p->rc == 0) destroyCounted(k, p);
        }
    }

    Object* obj() const noexcept;
    ArrObj* arr() const noexcept;
    const std::string& str() const noexcept;
};

struct ArrObj : RcBase {
    int32_t rank = 1;  // more than one: a GridObj (this sits in the room after the count)
    std::vector<Value, runwatch::CountedAllocator<Value>> items;
    Value fill;  // the element type's default value
    ArrObj() { runwatch::charge(sizeof(ArrObj) + runwatch::kBlockOverhead); }
    ~ArrObj() { runwatch::refund(sizeof(ArrObj) + runwatch::kBlockOverhead); }
    ArrObj(const ArrObj&) = delete;
    ArrObj& operator=(const ArrObj&) = delete;
    // Arrays are made and let go at every run (the library's module arrays): a few freed blocks
    // are kept per thread and reused (see runtime.cpp). Only blocks of an ArrObj's own size: a
    // GridObj, larger, comes from and goes back to the allocator.
    static void* operator new(size_t bytes);
    static void operator delete(void* block, size_t bytes) noexcept;
};

// An array of several dimensions: the elements in one row-major run (the last index varies
// fastest), and the count of elements along each dimension.
struct GridObj final : ArrObj {
    std::vector<int32_t, runwatch::CountedAllocator<int32_t>> extents;
    explicit GridObj(int32_t dims) {
        runwatch::charge(sizeof(GridObj) - sizeof(ArrObj));
        rank = dims;
    }
    ~GridObj() { runwatch::refund(sizeof(GridObj) - sizeof(ArrObj)); }
};

struct Object : RcBase {
    ClassInfo* cls = nullptr;
    Runtime* rt = nullptr;   // the run it belongs to
    Object* prev = nullptr;  // list of the run's live objects
    Object* next = nullptr;
    uint32_t nfields = 0;
    bool destructed = false;
    Value* fields() noexcept { return reinterpret_cast<Value*>(this + 1); }
};

inline Object* Value::obj() const noexcept { return static_cast<Object*>(r); }
inline ArrObj* Value::arr() const noexcept { return static_cast<ArrObj*>(r); }
inline const std::string& Value::str() const noexcept {
    static const std::string empty;
    return raw ? static_cast<StrObj*>(r)->s : empty;
}

}  // namespace script
