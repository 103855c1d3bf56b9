#pragma once
// Runtime: compiled functions and classes, the value stack, globals, and the life of objects.
//
// A call places the callee's frame on one preallocated value stack: slot 0 holds `me` for a
// method, then the arguments, then the locals, all resolved to slot numbers by the compiler. A
// StackMark releases a frame's slots in slot order when the call ends, normally or by an
// exception, so objects die (and their Destructors run) at a fixed point. An object whose last
// reference goes inside a C++ destructor cannot throw: a Destructor's exception is kept pending
// and raised at the next statement, or dropped while another exception is already unwinding.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/run_watch.h"
#include "script/value.h"

class XojoScript;

namespace script {

struct Runtime;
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
};

constexpr int kMaxCallDepth = 2000;
constexpr size_t kStackSlots = 1 << 16;
constexpr size_t kMaxArrayLength = size_t(1) << 24;
constexpr size_t kMaxStringLength = size_t(1) << 26;

struct Runtime {
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    std::unique_ptr<Value[]> stack;
    Value* top = nullptr;
    Value* end = nullptr;
    std::vector<Value> globals;
    XojoScript* host = nullptr;
    int depth = 0;
    uintptr_t nativeLimit = 0;
    uintptr_t nativeFloor = 0;  // below the limit: room kept for Destructors run while unwinding
    size_t liveObjects = 0;
    HostAppend* hostAppends = nullptr;  // innermost first

    // Called before the script writes a host property: keeps its value for the appends under way.
    void beforeHostWrite(const HostProperty* prop) {
        if (hostAppends) keepForAppends(prop);
    }
    void keepForAppends(const HostProperty* prop);

    // Counts one step; raises the step budget's exception or a pending Destructor exception, and
    // now and then, while the run watch has a poll, calls it (which may raise to end the run).
    // One comparison per step either way: stepLimit is the nearest of the three.
    void tick() {
        if (++steps_ > stepLimit_) onLimit();
    }
    // Keeps a Destructor's exception (the first one) to be raised at the next step.
    void setPending(std::exception_ptr e) noexcept;
    // At the end of a run: raises the exception a Destructor left pending, if any.
    void raisePending();
    // After a run that ended by an exception: what is still pending goes with it.
    void dropPending() noexcept;

    // Raises StackOverflowException unless a frame of `slots` fits at `base`.
    void enter(Value* base, int slots) {
        if (depth >= kMaxCallDepth || base + slots > end ||
            reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < nativeLimit)
            overflow(base, slots);
    }
    [[noreturn]] void overflow(Value* base, int slots);

    Value newObject(ClassInfo* cls);
    void objectDied(Object* o) noexcept;
    // Ends a run: releases the globals, then every object still alive (cycles included).
    void releaseAll() noexcept;
    void startRun(uint64_t stepBudget);

private:
    class DestructorScope;
    void onLimit();
    // The step after which tick next stops: the budget's end, or the watch's next poll if sooner.
    uint64_t nextLimit() const noexcept {
        if (!runwatch::watching()) return budget_;
        const uint64_t poll = steps_ + runwatch::gWatch.stepPace.every;
        return poll < budget_ ? poll : budget_;
    }
    void finalize(Object* o) noexcept;
    void endQuickly(Object* o) noexcept;
    void runDestructor(Object* o) noexcept;
    void unlink(Object* o) noexcept;

    void* allocate(size_t nfields);
    void deallocate(void* block, size_t nfields) noexcept;

    uint64_t steps_ = 0;
    uint64_t stepLimit_ = UINT64_MAX;  // 0 while an exception is pending, so that tick() raises it (see nextLimit)
    uint64_t budget_ = UINT64_MAX;
    std::exception_ptr pending_;
    Object live_;  // sentinel of the list of live objects
    // Freed objects' memory by property count, reused before asking the allocator (not under
    // AddressSanitizer, which should see every object's own block).
    static constexpr size_t kPooledFields = 8;
    static constexpr size_t kPoolDepth = 256;
    std::vector<void*> pool_[kPooledFields + 1];
    int releasing_ = 0;
    std::vector<Object*> deferred_;
    size_t deferredHead_ = 0;
};

struct Frame {
    Value* base;
    Runtime* rt;
    Value result;
};

// Releases the slots [base, rt.top) in order when it goes, then pops them.
struct StackMark {
    Runtime& rt;
    Value* base;
    StackMark(Runtime& r, Value* b) : rt(r), base(b) {}
    ~StackMark() {
        for (Value* p = base; p < rt.top; ++p) p->release();
        rt.top = base;
    }
};

struct DepthMark {
    Runtime& rt;
    explicit DepthMark(Runtime& r) : rt(r) { ++rt.depth; }
    ~DepthMark() { --rt.depth; }
};

// Runs `fn` on the frame at `base`, whose `me` and arguments are in place and counted in rt.top.
Value invoke(Runtime& rt, const Function& fn, Value* base);

// A callee's frame at the top of the value stack, checked by Runtime::enter. Its slots are filled
// in order (put, or reserve for slots set later) and counted in rt.top at once, and released in
// slot order when the CallFrame goes, normally or by an exception.
class CallFrame {
public:
    CallFrame(Runtime& rt, int slots) : rt_(rt), base_(enterAt(rt, slots)), mark_(rt, base_), next_(base_) {}
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    Value* base() const { return base_; }
    void put(Value v) {
        *next_ = std::move(v);
        rt_.top = ++next_;
    }
    void reserve(int slots) { rt_.top = next_ += slots; }
    Value run(const Function& fn) { return invoke(rt_, fn, base_); }

private:
    static Value* enterAt(Runtime& rt, int slots) {
        rt.enter(rt.top, slots);
        return rt.top;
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
