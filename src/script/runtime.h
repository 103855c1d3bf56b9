#pragma once
// Runtime: compiled functions and classes, the value stack, globals, and the life of objects.
//
// A call places the callee's frame on one preallocated value stack: slot 0 holds `me` for a
// method, then the arguments, then the locals, all resolved to slot numbers by the compiler. A
// StackMark releases a frame's slots in slot order when the call ends, normally or by an
// exception, so objects die (and their Destructors run) at a fixed point. An object whose last
// reference goes inside a C++ destructor cannot throw: a Destructor's exception is kept pending
// and raised at the next statement, or dropped while another exception is already unwinding.

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/run_watch.h"
#include "script/value.h"

class XojoScript;

namespace script {

class Runtime;
struct Frame;

enum class Flow : uint8_t { Normal, Return, ExitFor, ExitWhile, ExitDo, ContinueFor, ContinueWhile, ContinueDo };

struct ENode;
using ENodePtr = std::unique_ptr<ENode>;

struct ENode {
    virtual ~ENode() = default;
    virtual Value eval(Frame& f) = 0;
    // A node whose evaluation starts with one operand (the left one of an operator, the value a
    // conversion converts) names it here, and finish() does the rest from that operand's value:
    // eval(f) is finish(f, leftOperand()->eval(f)). A long left-leaning chain of such nodes is
    // run by a ChainNode in a loop. Null for the other nodes.
    virtual ENodePtr* leftOperand() { return nullptr; }
    virtual Value finish(Frame& f, Value left);
    // A node whose value is held where it is read (a local, a module variable, an element of a
    // module array, a property of me) names that place; a caller that the compiler has shown
    // cannot change the place meanwhile may read it there, uncounted. Null for the other nodes.
    virtual const Value* place(Frame&) { return nullptr; }
};
struct SNode {
    virtual ~SNode() = default;
    virtual Flow exec(Frame& f) = 0;
};
using SNodePtr = std::unique_ptr<SNode>;

struct HostMethod;
struct HostProperty;
struct Function;

// A String host property being appended to ("output = output + a + b"): its parts are evaluated
// before anything is read from the host. Should a part write the property meanwhile, its value
// from before is kept here first, so the append then starts from that value as the chain would.
struct HostAppend {
    const HostProperty* prop;
    HostAppend* outer;
    Value before;
    bool saved = false;
};

// A function whose whole body hands its arguments to one host method, the result maybe wrapped
// in a new object through a one-property Constructor ("Return New C(Host(a, b.GetID), 0)", or a
// Sub "Host(a)"). Calls run it from the argument values without a frame of their own.
struct Forward {
    enum class Kind : uint8_t { Slot, SlotField, SlotToDouble, Const };
    struct Arg {
        Kind kind = Kind::Slot;
        int slot = 0;                   // an argument's slot; 0 is `me` for a method
        int field = -1;                 // SlotField: the property read from that slot's object
        const Function* getter = nullptr;  // SlotField through a getter: named when the object is Nil
        Value constant;
    };
    const HostMethod* host = nullptr;
    Arg args[4];
    int nargs = 0;
    ClassInfo* wrap = nullptr;  // the new object's class, or null: the host's result as it is
    int wrapField = -1;
};

struct Function {
    std::string name;     // folded
    std::string display;  // readable signature, e.g. Operator_Add(BigFloat)
    std::vector<Type> params;
    Type result;          // Void for a Sub
    ClassInfo* owner = nullptr;  // a method when set: slot 0 is `me`
    bool isPrivate = false;
    int line = 0;
    int frameSize = 0;
    std::vector<Value> slotInit;  // initial values of the local slots after the arguments
    Value resultInit;
    SNodePtr body;
    // Trivial methods, recognised from their body's form as it is compiled, that calls take a
    // short way through: "Return <property>" with no parameters, and "<property> = <parameter>" with no locals.
    int getterField = -1;
    int setterField = -1;
    int setterSlot = -1;
    std::unique_ptr<Forward> forward;
    // Parameter options: a call may leave out the arguments from `required` on, which then take
    // `defaults`; a ByRef parameter's final value is written back to its argument (byRef is
    // empty when there is none).
    int required = -1;  // -1: every argument
    std::vector<Value> defaults;
    std::vector<uint8_t> byRef;
    int vslot = -1;  // overridden in a subclass: the call looks in the object's class's vtable
    int argBase() const { return owner ? 1 : 0; }
    int argEnd() const { return argBase() + int(params.size()); }
};

struct FieldInfo {
    std::string name, spelling;
    Type type;
    bool isPrivate = false;
    int line = 0;
    Value init;
    int32_t arrayBound = -1;  // for array fields: a fresh array of this upper bound per object
    std::vector<int32_t> bounds;  // for array fields of several dimensions: every upper bound
};

struct ClassInfo {
    std::string name, spelling;
    int line = 0;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, std::vector<Function*>> methods;  // by folded name
    Function* destructor = nullptr;
    // Every property is a number or a Boolean and the Destructor, if any, only hands some of them
    // to the host: such an object ends in one step, with nothing it could set off or revive.
    bool quickEnd = false;
    ClassInfo* parent = nullptr;          // Inherits
    std::vector<const Function*> vtable;  // by Function::vslot
    int exceptionKind = -1;               // a built-in exception class (nodes_classes.h)
    // Such a Destructor that hands one property to one host method: the method and the property.
    const HostMethod* endHost = nullptr;
    int endField = -1;
};

// Freed blocks are kept for reuse; under AddressSanitizer a kept block is poisoned, so a use after
// its release is still caught and the sanitizer build runs the same allocation paths.
constexpr bool kPoolBlocks = true;

constexpr int kMaxCallDepth = 2000;
constexpr size_t kStackSlots = 1 << 16;
constexpr size_t kMaxArrayLength = size_t(1) << 24;
constexpr size_t kMaxStringLength = size_t(1) << 26;

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // A run: starts with the module variables' initial values against `host`, and ends by
    // releasing them and every object still alive (cycles included).
    void startRun(uint64_t stepBudget, XojoScript* host, const std::vector<Value>& globals);
    void endRun() noexcept;

    XojoScript& hostObject() const { return *host_; }
    Value& global(size_t index) { return globals_[index]; }
    size_t liveObjects() const { return liveObjects_; }

    // A String host property's append under way, innermost last: while it is, a write to the
    // property keeps the value from before in `mark` (see HostAppend).
    void beginHostAppend(HostAppend& mark) {
        mark.outer = hostAppends_;
        hostAppends_ = &mark;
    }
    void endHostAppend(HostAppend& mark) { hostAppends_ = mark.outer; }
    // Called before the script writes a host property: keeps its value for the appends under way.
    void beforeHostWrite(const HostProperty* prop) {
        if (hostAppends_) keepForAppends(prop);
    }

    // Counts one step; raises the step budget's exception or a pending Destructor exception, and
    // now and then, while the run watch has a poll, calls it (which may raise to end the run).
    // One comparison per step either way: stepLimit is the nearest of the three.
    void tick() {
        if (++steps_ > stepLimit_) onLimit();
    }
    // At the end of a run: raises the exception a Destructor left pending, if any.
    void raisePending();
    // After a run that ended by an exception: what is still pending goes with it.
    void dropPending() noexcept;

    // A new object of `cls`, its properties at their initial values.
    Value newObject(ClassInfo* cls) {
        if (cls->quickEnd) return newPlainObject(cls);
        return newObjectWithArrays(cls);
    }
    // A new object of `cls` whose property `field` takes `v`: the object a forwarding Constructor makes.
    Value newObjectWith(ClassInfo* cls, int field, Value v) {
        Value o = newObject(cls);
        if (cls->quickEnd) {  // a number in place of a number: nothing to count or release
            std::memcpy(static_cast<void*>(&o.obj()->fields()[field]), &v, sizeof(Value));
            v.raw = 0;
        } else {
            o.obj()->fields()[field].swap(v);
        }
        return o;
    }
    void objectDied(Object* o) noexcept {
        if (o->cls->quickEnd) endQuickly(o);
        else objectDiedFramed(o);
    }

private:
    friend class CallFrame;
    friend struct StackMark;
    friend Value invoke(Runtime& rt, const Function& fn, Value* base);
    class DestructorScope;

    // Raises StackOverflowException unless a frame of `slots` fits at `base`.
    void enter(Value* base, int slots) {
        if (depth_ >= kMaxCallDepth || base + slots > end_ ||
            reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < nativeLimit_)
            overflow(base, slots);
    }
    [[noreturn]] void overflow(Value* base, int slots);
    // Keeps a Destructor's exception (the first one) to be raised at the next step.
    void setPending(std::exception_ptr e) noexcept;
    void keepForAppends(const HostProperty* prop);
    void releaseAll() noexcept;

    void onLimit();
    // The step after which tick next stops: the budget's end, or the watch's next poll if sooner.
    uint64_t nextLimit() const noexcept {
        if (!runwatch::watching()) return budget_;
        const uint64_t poll = steps_ + runwatch::gWatch.stepPace.every;
        return poll < budget_ ? poll : budget_;
    }
    // Objects of a class whose properties are all numbers or Booleans (ClassInfo::quickEnd).
    Value newPlainObject(ClassInfo* cls) {
        const size_t n = cls->fields.size();
        Object* o = new (allocate(n)) Object();
        o->cls = cls;
        o->rt = this;
        o->nfields = uint32_t(n);
        Value* fv = o->fields();
        for (size_t i = 0; i < n; ++i) std::memcpy(static_cast<void*>(&fv[i]), &cls->fields[i].init, sizeof(Value));
        link(o);
        return Value::adopt(VKind::Obj, o);
    }
    Value newObjectWithArrays(ClassInfo* cls);
    void link(Object* o) noexcept {
        o->next = live_.next;
        o->prev = &live_;
        live_.next->prev = o;
        live_.next = o;
        ++liveObjects_;
    }
    void unlink(Object* o) noexcept {
        o->prev->next = o->next;
        o->next->prev = o->prev;
        o->prev = o->next = nullptr;
        --liveObjects_;
    }
    void objectDiedFramed(Object* o) noexcept;
    void finalize(Object* o) noexcept;
    void endQuickly(Object* o) noexcept;
    void runDestructor(Object* o) noexcept;

    // Object memory: freed blocks of up to kPooledFields properties are kept on a list of their
    // size (threaded through the blocks, at most kPoolDepth each) and reused before asking the
    // allocator.
    static constexpr size_t kPooledFields = 8;
    static constexpr uint32_t kPoolDepth = 256;
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr size_t blockBytes(size_t nfields) {
        return sizeof(Object) + nfields * sizeof(Value) + runwatch::kBlockOverhead;
    }
    void* allocate(size_t nfields) {
        runwatch::charge(blockBytes(nfields));  // refunded by deallocate
        if (kPoolBlocks && nfields <= kPooledFields && free_[nfields]) {
            FreeBlock* b = free_[nfields];
            free_[nfields] = b->next;
            --freeCount_[nfields];
            ASAN_UNPOISON_MEMORY_REGION(b, blockBytes(nfields) - runwatch::kBlockOverhead);
            return b;
        }
        return newBlock(nfields);
    }
    void deallocate(void* block, size_t nfields) noexcept {
        runwatch::refund(blockBytes(nfields));
        if (kPoolBlocks && nfields <= kPooledFields && freeCount_[nfields] < kPoolDepth) {
            free_[nfields] = new (block) FreeBlock{free_[nfields]};
            ++freeCount_[nfields];
            ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(FreeBlock),
                                      blockBytes(nfields) - runwatch::kBlockOverhead - sizeof(FreeBlock));
            return;
        }
        ::operator delete(block);
    }
    void* newBlock(size_t nfields);

    std::unique_ptr<Value[]> stack_;
    Value* top_ = nullptr;
    Value* end_ = nullptr;
    std::vector<Value> globals_;
    XojoScript* host_ = nullptr;
    int depth_ = 0;
    uintptr_t nativeLimit_ = 0;
    uintptr_t nativeFloor_ = 0;  // below the limit: room kept for Destructors run while unwinding
    size_t liveObjects_ = 0;
    HostAppend* hostAppends_ = nullptr;  // innermost first
    uint64_t steps_ = 0;
    uint64_t stepLimit_ = UINT64_MAX;  // 0 while an exception is pending, so that tick() raises it (see nextLimit)
    uint64_t budget_ = UINT64_MAX;
    std::exception_ptr pending_;
    Object live_;  // sentinel of the list of live objects
    FreeBlock* free_[kPooledFields + 1] = {};
    uint32_t freeCount_[kPooledFields + 1] = {};
    int releasing_ = 0;
    std::vector<Object*> deferred_;
    size_t deferredHead_ = 0;
};

struct Frame {
    Value* base;
    Runtime* rt;
    Value result;
};

// Releases the slots [base, the stack top) in order when it goes, then pops them.
struct StackMark {
    Runtime& rt;
    Value* base;
    StackMark(Runtime& r, Value* b) : rt(r), base(b) {}
    ~StackMark() {
        for (Value* p = base; p < rt.top_; ++p) p->release();
        rt.top_ = base;
    }
};

// Runs `fn` on the frame at `base`, whose `me` and arguments are in place and counted in the stack top.
Value invoke(Runtime& rt, const Function& fn, Value* base);

// A callee's frame at the top of the value stack, checked by Runtime::enter. Its slots are filled
// in order (put, or reserve for slots set later) and counted in the stack top at once, and released in
// slot order when the CallFrame goes, normally or by an exception.
class CallFrame {
public:
    CallFrame(Runtime& rt, int slots) : rt_(rt), base_(enterAt(rt, slots)), mark_(rt, base_), next_(base_) {}
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    Value* base() const { return base_; }
    void put(Value v) {
        *next_ = std::move(v);
        rt_.top_ = ++next_;
    }
    void reserve(int slots) { rt_.top_ = next_ += slots; }
    Value run(const Function& fn) { return invoke(rt_, fn, base_); }

private:
    static Value* enterAt(Runtime& rt, int slots) {
        rt.enter(rt.top_, slots);
        return rt.top_;
    }
    Runtime& rt_;
    Value* base_;
    StackMark mark_;
    Value* next_;
};

Value defaultValue(const Type& t);
std::string typeName(const Type& t);
const char* sizedTypeName(TypeKind k);  // Int64, Int8, ... Single

}  // namespace script
