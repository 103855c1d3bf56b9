#include "script/runtime.h"

#include <pthread.h>

#include <algorithm>
#include <new>

#include "script/native_stack.h"
#include "script/nodes.h"
#include "script/script_exceptions.h"
#include "script/xojoscript.h"

namespace script {

namespace {
constexpr int kMaxReleaseDepth = 48;  // deeper chains of dying objects are finished iteratively

// Out of line, so that telling the two kinds of array apart costs the other kinds nothing.
[[gnu::noinline]] void destroyArray(ArrObj* a) noexcept {
    if (a->rank > 1) delete static_cast<GridObj*>(a);
    else delete a;
}
}

namespace {

// Freed array blocks of this thread, reused before asking the allocator. Plain data with no
// destructor, so that arrays let go while the thread's other objects are destroyed still find it;
// the few blocks it holds when the thread ends are not returned.
struct ArrayBlocks {
    static constexpr int kKept = 16;
    void* blocks[kKept];
    int count;
};
constinit thread_local ArrayBlocks arrayBlocks{};

}  // namespace

void* ArrObj::operator new(size_t bytes) {
    ArrayBlocks& kept = arrayBlocks;
    if (kPoolBlocks && bytes == sizeof(ArrObj) && kept.count) {
        void* block = kept.blocks[--kept.count];
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(ArrObj));
        return block;
    }
    return ::operator new(bytes);
}

void ArrObj::operator delete(void* block, size_t bytes) noexcept {
    ArrayBlocks& kept = arrayBlocks;
    if (kPoolBlocks && bytes == sizeof(ArrObj) && kept.count < ArrayBlocks::kKept) {
        kept.blocks[kept.count++] = block;
        ASAN_POISON_MEMORY_REGION(block, sizeof(ArrObj));
        return;
    }
    ::operator delete(block);
}

void destroyCounted(VKind kind, RcBase* r) noexcept {
    switch (kind) {
        case VKind::Str: delete static_cast<StrObj*>(r); break;
        case VKind::Arr: destroyArray(static_cast<ArrObj*>(r)); break;
        case VKind::Box: delete static_cast<BoxObj*>(r); break;
        case VKind::Obj: {
            Object* o = static_cast<Object*>(r);
            o->rt->objectDied(o);
            break;
        }
        default: break;
    }
}

Value defaultValue(const Type& t) {
    if (t.array) return Value::nilOf(VKind::Arr);
    switch (t.kind) {
        case TypeKind::Integer: return Value::fromInt(0);
        case TypeKind::Double: return Value::fromDouble(0);
        case TypeKind::Boolean: return Value::fromBool(false);
        case TypeKind::String: return Value::nilOf(VKind::Str);
        case TypeKind::Variant: return Value::nilOf(VKind::Box);
        case TypeKind::Object: case TypeKind::Nil: case TypeKind::Void: return Value::nilOf(VKind::Obj);
        case TypeKind::Single: return Value::fromDouble(0);
        default: return Value::fromInt64(0);  // the sized integers
    }
}

std::string typeName(const Type& t) {
    std::string n;
    switch (t.kind) {
        case TypeKind::Void: n = "nothing"; break;
        case TypeKind::Nil: n = "Nil"; break;
        case TypeKind::Integer: n = "Integer"; break;
        case TypeKind::Double: n = "Double"; break;
        case TypeKind::Boolean: n = "Boolean"; break;
        case TypeKind::String: n = "String"; break;
        case TypeKind::Object: n = t.cls ? t.cls->spelling : "Object"; break;
        case TypeKind::Variant: n = "Variant"; break;
        default: n = sizedTypeName(t.kind); break;
    }
    return t.array ? n + "(" + std::string(size_t(t.rank) - 1, ',') + ")" : n;
}

Runtime::Runtime() : stack_(new Value[kStackSlots]) {
    top_ = stack_.get();
    end_ = top_ + kStackSlots;
    live_.prev = live_.next = &live_;
}

Runtime::~Runtime() {
    releaseAll();
    for (size_t n = 0; n <= kPooledFields; ++n)
        for (FreeBlock* b = free_[n]; b;) {
            FreeBlock* next = b->next;
            ASAN_UNPOISON_MEMORY_REGION(b, blockBytes(n) - runwatch::kBlockOverhead);
            ::operator delete(b);
            b = next;
        }
}

void Runtime::startRun(uint64_t stepBudget, XojoScript* host, const std::vector<Value>& globals) {
    steps_ = 0;
    budget_ = stepBudget ? stepBudget : UINT64_MAX;
    stepLimit_ = nextLimit();
    depth_ = 0;
    pending_ = nullptr;
    hostAppends_ = nullptr;
    top_ = stack_.get();
    nativeLimit_ = nativeStackLimit(currentFrame(), &nativeFloor_);
    host_ = host;
    globals_ = globals;
}

void Runtime::endRun() noexcept {
    releaseAll();
    globals_.clear();
}

uintptr_t threadStackLow() {
    // The thread's stack bounds do not change; reading them is slow, so once per thread.
    thread_local uintptr_t stackLow = 0;
    thread_local bool known = false;
    if (!known) {
        known = true;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &addr, &size) == 0) stackLow = reinterpret_cast<uintptr_t>(addr);
            pthread_attr_destroy(&attr);
        }
    }
    return stackLow;
}

uintptr_t nativeStackLimit(uintptr_t here, uintptr_t* floor) {
    uintptr_t low = threadStackLow();
    if (floor) *floor = 0;
    if (!low || here <= low) return 0;
    uintptr_t usable = here - low;
    uintptr_t reserve = std::max<uintptr_t>(usable / 4, std::min<uintptr_t>(usable / 2, 1u << 20));
    if (floor) *floor = low + reserve / 2;
    return low + reserve;
}

Value ENode::finish(Frame& f, Value) { return eval(f); }  // never called: no left operand

ENodePtr flattenChain(ENodePtr top, size_t atLeast) {
    size_t length = 0;
    for (ENode* n = top.get(); ENodePtr* l = n->leftOperand(); n = l->get()) ++length;
    if (length < atLeast) return top;
    std::vector<ENodePtr> steps;
    steps.reserve(length);
    ENodePtr n = std::move(top);
    while (ENodePtr* l = n->leftOperand()) {
        ENodePtr below = std::move(*l);
        steps.push_back(std::move(n));
        n = std::move(below);
    }
    std::unique_ptr<ChainNode> chain;
    if (auto* c = dynamic_cast<ChainNode*>(n.get())) {
        chain.reset(c);
        n.release();
    } else {
        chain = std::make_unique<ChainNode>();
        chain->first = std::move(n);
    }
    chain->steps.insert(chain->steps.end(), std::make_move_iterator(steps.rbegin()), std::make_move_iterator(steps.rend()));
    return chain;
}

void Runtime::onLimit() {
    raisePending();
    if (steps_ > budget_)
        throw ScriptStepLimitException("the script ran longer than its step budget of " +
                                       std::to_string(budget_) + " steps");
    // The watch's poll; should it raise, stepLimit_ stays behind and the next step polls again.
    runwatch::poll(runwatch::gWatch.stepPace);
    stepLimit_ = nextLimit();
}

void Runtime::setPending(std::exception_ptr e) noexcept {
    if (!pending_) {
        pending_ = std::move(e);
        stepLimit_ = 0;  // the next tick raises it
    }
}

void Runtime::raisePending() {
    if (!pending_) return;
    std::exception_ptr e = std::move(pending_);
    pending_ = nullptr;
    stepLimit_ = nextLimit();
    std::rethrow_exception(e);
}

void Runtime::dropPending() noexcept {
    pending_ = nullptr;
    stepLimit_ = nextLimit();
}

void Runtime::keepForAppends(const HostProperty* prop) {
    for (HostAppend* a = hostAppends_; a; a = a->outer)
        if (a->prop->name == prop->name && !a->saved) {  // a library's nodes hold copies of the bindings
            a->before = prop->get(*host_);
            a->saved = true;
        }
}

void Runtime::overflow(Value* base, int slots) {
    if (depth_ >= kMaxCallDepth)
        throw StackOverflowException("calls nested deeper than " + std::to_string(kMaxCallDepth));
    if (base + slots > end_) throw StackOverflowException("the script's value stack is full");
    throw StackOverflowException("the script's calls are nested too deeply");
}

void* Runtime::newBlock(size_t nfields) {
    try {
        return ::operator new(blockBytes(nfields) - runwatch::kBlockOverhead);
    } catch (...) {
        runwatch::refund(blockBytes(nfields));  // charged by allocate
        throw;
    }
}

Value invoke(Runtime& rt, const Function& fn, Value* base) {
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(rt.depth_);
    Value* p = base + fn.argEnd();
    for (const Value& v : fn.slotInit) *p++ = v;
    rt.top_ = p;
    Frame f{base, &rt, fn.resultInit};
    fn.body->exec(f);
    return std::move(f.result);
}

namespace {

// A fresh array of several dimensions for a property.
Value newGridField(const FieldInfo& fi) {
    auto* g = new GridObj(fi.type.rank);
    Value v = Value::adopt(VKind::Arr, g);  // owned before the elements: filling may fail
    g->fill = defaultValue(fi.type.element());
    size_t total = 1;
    for (int32_t ub : fi.bounds) {
        g->extents.push_back(ub + 1);
        total *= size_t(ub + 1);
    }
    g->items.assign(total, g->fill);
    return v;
}

}  // namespace

Value Runtime::newObjectWithArrays(ClassInfo* cls) {
    size_t n = cls->fields.size();
    void* mem = allocate(n);
    Object* o = new (mem) Object();
    o->cls = cls;
    o->rt = this;
    o->nfields = uint32_t(n);
    Value* fv = o->fields();
    bool arrays = false;
    for (size_t i = 0; i < n; ++i) {
        const FieldInfo& fi = cls->fields[i];
        if (fi.type.array) {
            new (&fv[i]) Value();
            arrays = true;
        } else {
            new (&fv[i]) Value(fi.init);
        }
    }
    link(o);  // first, so that a failure below still frees the object through the usual path
    Value result = Value::adopt(VKind::Obj, o);
    if (arrays) {
        for (size_t i = 0; i < n; ++i) {
            const FieldInfo& fi = cls->fields[i];
            if (!fi.type.array) continue;
            if (fi.type.rank > 1) {
                fv[i] = newGridField(fi);
                continue;
            }
            auto* a = new ArrObj();
            fv[i] = Value::adopt(VKind::Arr, a);  // owned before the elements: filling may fail
            a->fill = defaultValue(fi.type.element());
            a->items.assign(size_t(fi.arrayBound + 1), a->fill);
        }
    }
    return result;
}

void Runtime::endQuickly(Object* o) noexcept {
    const ClassInfo& c = *o->cls;
    if (c.destructor && !o->destructed) {  // not when it ran already at the end of a run
        try {
            if (c.endHost) {
                Value arg;  // the property, a number: copied as it is
                std::memcpy(static_cast<void*>(&arg), &o->fields()[c.endField], sizeof(Value));
                c.endHost->call(*host_, &arg);
            } else {
                // This Destructor only reads properties of `me` (slot 0) and constants, so `me` is
                // lent to it uncounted: the object can reach neither the host nor the script.
                Value me;
                me.r = o;
                runForward(*this, *c.destructor->forward, slotsAt(&me));
            }
        } catch (...) {
            if (std::uncaught_exceptions() == 0) setPending(std::current_exception());
        }
    }
    unlink(o);
    uint32_t n = o->nfields;
    o->~Object();
    deallocate(o, n);  // numbers only: nothing to release
}

void Runtime::objectDiedFramed(Object* o) noexcept {
    if (releasing_ >= kMaxReleaseDepth) {
        deferred_.push_back(o);
        return;
    }
    ++releasing_;
    finalize(o);
    if (releasing_ == 1) {
        while (deferredHead_ < deferred_.size()) finalize(deferred_[deferredHead_++]);
        deferred_.clear();
        deferredHead_ = 0;
    }
    --releasing_;
}

// A Destructor runs on a step budget of its own and does not see an exception kept pending
// outside it, so one that runs when the run's budget is spent or after another Destructor failed
// still releases what it holds. What it leaves pending is kept (the first one wins).
class Runtime::DestructorScope {
public:
    explicit DestructorScope(Runtime& r)
        : rt_(r), steps_(r.steps_), limit_(r.stepLimit_), outer_(std::move(r.pending_)) {
        rt_.pending_ = nullptr;
        rt_.steps_ = 0;
        rt_.stepLimit_ = rt_.nextLimit();
    }
    ~DestructorScope() {
        std::exception_ptr inner = std::move(rt_.pending_);
        rt_.steps_ = steps_;
        rt_.stepLimit_ = limit_;
        rt_.pending_ = std::move(outer_);
        if (inner) rt_.setPending(std::move(inner));
    }
    DestructorScope(const DestructorScope&) = delete;
    DestructorScope& operator=(const DestructorScope&) = delete;

private:
    Runtime& rt_;
    uint64_t steps_, limit_;
    std::exception_ptr outer_;
};

void Runtime::runDestructor(Object* o) noexcept {
    try {
        // A Destructor also runs when a stack overflow unwinds, right at the limits: it may use
        // some of the room kept below them.
        Value* base = top_;
        if (depth_ >= kMaxCallDepth + 64 || base + o->cls->destructor->frameSize > end_ ||
            (nativeFloor_ && reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < nativeFloor_))
            throw StackOverflowException("no room left to run a Destructor");
        const Function& d = *o->cls->destructor;
        if (d.forward) {
            ArgPack in;
            ++o->rc;
            in.add(Value::adopt(VKind::Obj, o));
            runForward(*this, *d.forward, slotsAt(in.v));
            return;
        }
        DestructorScope own(*this);
        StackMark mark(*this, base);
        ++o->rc;
        base[0] = Value::adopt(VKind::Obj, o);
        top_ = base + 1;
        invoke(*this, d, base);
    } catch (...) {
        // While another exception unwinds, this one has nowhere to go.
        if (std::uncaught_exceptions() == 0) setPending(std::current_exception());
    }
}

void Runtime::finalize(Object* o) noexcept {
    if (!o->destructed) {
        o->destructed = true;
        if (o->cls->destructor) {
            o->rc = 1;  // alive while its Destructor runs
            runDestructor(o);
            if (--o->rc > 0) return;  // the Destructor stored `me` somewhere: it lives on
        }
    }
    unlink(o);
    Value* fv = o->fields();
    for (uint32_t i = 0; i < o->nfields; ++i) fv[i].release();
    uint32_t n = o->nfields;
    for (uint32_t i = 0; i < n; ++i) fv[i].~Value();
    o->~Object();
    deallocate(o, n);
}

void Runtime::releaseAll() noexcept {
    for (Value& g : globals_) g.release();
    // What is left is held by cycles only: run the Destructors, then break every reference.
    for (int round = 0; round < 4 && live_.next != &live_; ++round) {
        std::vector<Object*> held;
        for (Object* o = live_.next; o != &live_; o = o->next) held.push_back(o);
        for (Object* o : held) ++o->rc;
        for (Object* o : held) {
            if (!o->destructed) {
                o->destructed = true;
                if (o->cls->destructor) runDestructor(o);
            }
        }
        for (Object* o : held)
            for (uint32_t i = 0; i < o->nfields; ++i) o->fields()[i].release();
        for (Object* o : held)
            if (--o->rc == 0) objectDied(o);
        for (Value& g : globals_) g.release();
    }
    // Anything still here was revived by a Destructor in every round: drop it without one.
    if (live_.next != &live_) {
        std::vector<Object*> held;
        for (Object* o = live_.next; o != &live_; o = o->next) {
            o->destructed = true;
            held.push_back(o);
        }
        for (Object* o : held) ++o->rc;
        for (Object* o : held)
            for (uint32_t i = 0; i < o->nfields; ++i) o->fields()[i].release();
        for (Object* o : held)
            if (--o->rc == 0) objectDied(o);
    }
}

}  // namespace script
