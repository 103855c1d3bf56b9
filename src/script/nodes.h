#pragma once
// Executable nodes: the compiler's output. Every name is already a slot, every overload already
// chosen and every conversion explicit, so a node only computes. Expression nodes return a Value
// of the static type the compiler gave them; statement nodes return how control leaves them.

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "script/ast.h"
#include "script/runtime.h"
#include "script/script_exceptions.h"
#include "script/xojoscript.h"

namespace script {

[[noreturn]] void throwNil(const char* what);
[[noreturn]] void throwNilCall(const Function& fn);
[[noreturn]] void throwBounds(int32_t index, size_t size);

inline ArrObj* needArray(const Value& v) {
    if (!v.raw) throwNil("array");
    return v.arr();
}
// The element at i of an array value, checked for Nil and bounds.
inline Value& element(const Value& array, int32_t i) {
    ArrObj* arr = needArray(array);
    if (i < 0 || size_t(i) >= arr->items.size()) throwBounds(i, arr->items.size());
    return arr->items[size_t(i)];
}
inline Object* needObject(const Value& v, const char* what) {
    if (!v.raw) throwNil(what);
    return v.obj();
}

// ---- values and places ----

struct ConstNode final : ENode {
    Value v;
    explicit ConstNode(Value x) : v(std::move(x)) {}
    Value eval(Frame&) override { return v; }
    const Value* place(Frame&) override { return &v; }
};
struct LocalNode final : ENode {
    int slot;
    explicit LocalNode(int s) : slot(s) {}
    Value eval(Frame& f) override { return f.base[slot]; }
    const Value* place(Frame& f) override { return &f.base[slot]; }
};
struct GlobalNode final : ENode {
    int index;
    explicit GlobalNode(int i) : index(i) {}
    Value eval(Frame& f) override { return f.rt->global(size_t(index)); }
    const Value* place(Frame& f) override { return &f.rt->global(size_t(index)); }
};
struct FieldNode final : ENode {
    ENodePtr object;  // null: me
    int index;
    FieldNode(ENodePtr o, int i) : object(std::move(o)), index(i) {}
    Value eval(Frame& f) override {
        if (!object) return f.base[0].obj()->fields()[index];
        Value o = object->eval(f);
        return needObject(o, "object whose property is read")->fields()[index];
    }
    const Value* place(Frame& f) override { return object ? nullptr : &f.base[0].obj()->fields()[index]; }
};
struct HostGetNode final : ENode {
    const HostProperty* prop;
    explicit HostGetNode(const HostProperty* p) : prop(p) {}
    Value eval(Frame& f) override { return prop->get(f.rt->hostObject()); }
};
struct IndexNode final : ENode {
    ENodePtr array, index;
    // The array held by this global, and an index that cannot change it: the element is read
    // without taking a reference to the array.
    int global = -1;
    // The index when it is a constant (and `index` its ConstNode).
    bool fixed = false;
    int32_t fixedIndex = 0;
    IndexNode(ENodePtr a, ENodePtr i) : array(std::move(a)), index(std::move(i)) {}
    Value eval(Frame& f) override {
        if (global >= 0) return *globalElement(f);
        Value a = array->eval(f);
        int32_t i = index->eval(f).i;
        return element(a, i);
    }
    const Value* place(Frame& f) override { return global >= 0 ? globalElement(f) : nullptr; }

private:
    Value* globalElement(Frame& f) {
        int32_t i = fixed ? fixedIndex : index->eval(f).i;
        return &element(f.rt->global(size_t(global)), i);
    }
};

// ---- arithmetic; Integer arithmetic wraps in 32 bits ----

inline int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t wrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
int32_t intDivide(int32_t a, int32_t b);
int32_t intModulo(int32_t a, int32_t b);
int32_t doubleToInt(double d);
std::string doubleToStr(double d);

// Integer arithmetic of one width: how a Value holds it, and its wrapping operations. Int32Ops is
// the Integer's; nodes_numeric.h has Int64's.
struct Int32Ops {
    using T = int32_t;
    static T of(const Value& v) { return v.i; }
    static Value make(T x) { return Value::fromInt(x); }
    static T add(T a, T b) { return wrapAdd(a, b); }
    static T sub(T a, T b) { return wrapSub(a, b); }
    static T mul(T a, T b) { return wrapMul(a, b); }
    static T div(T a, T b) { return intDivide(a, b); }
    static T mod(T a, T b) { return intModulo(a, b); }
};

template <Op O, class Ops>
struct WrappingBinNode final : ENode {
    using T = typename Ops::T;
    ENodePtr l, r;
    WrappingBinNode(ENodePtr a, ENodePtr b) : l(std::move(a)), r(std::move(b)) {}
    Value eval(Frame& f) override {
        T a = Ops::of(l->eval(f));
        return apply(a, Ops::of(r->eval(f)));
    }
    ENodePtr* leftOperand() override { return &l; }
    Value finish(Frame& f, Value left) override { return apply(Ops::of(left), Ops::of(r->eval(f))); }
    static Value apply(T a, T b) {
        if constexpr (O == Op::Add) return Ops::make(Ops::add(a, b));
        else if constexpr (O == Op::Sub) return Ops::make(Ops::sub(a, b));
        else if constexpr (O == Op::Mul) return Ops::make(Ops::mul(a, b));
        else if constexpr (O == Op::IntDiv) return Ops::make(Ops::div(a, b));
        else if constexpr (O == Op::Mod) return Ops::make(Ops::mod(a, b));
        else if constexpr (O == Op::And) return Ops::make(a & b);
        else if constexpr (O == Op::Or) return Ops::make(a | b);
        else if constexpr (O == Op::Xor) return Ops::make(a ^ b);
        else if constexpr (O == Op::Eq) return Value::fromBool(a == b);
        else if constexpr (O == Op::Ne) return Value::fromBool(a != b);
        else if constexpr (O == Op::Lt) return Value::fromBool(a < b);
        else if constexpr (O == Op::Gt) return Value::fromBool(a > b);
        else if constexpr (O == Op::Le) return Value::fromBool(a <= b);
        else return Value::fromBool(a >= b);
    }
};

template <Op O>
using IntBinNode = WrappingBinNode<O, Int32Ops>;

template <Op O>
struct DblBinNode final : ENode {
    ENodePtr l, r;
    DblBinNode(ENodePtr a, ENodePtr b) : l(std::move(a)), r(std::move(b)) {}
    Value eval(Frame& f) override {
        double a = l->eval(f).d;
        return apply(a, r->eval(f).d);
    }
    ENodePtr* leftOperand() override { return &l; }
    Value finish(Frame& f, Value left) override { return apply(left.d, r->eval(f).d); }
    static Value apply(double a, double b) {
        if constexpr (O == Op::Add) return Value::fromDouble(a + b);
        else if constexpr (O == Op::Sub) return Value::fromDouble(a - b);
        else if constexpr (O == Op::Mul) return Value::fromDouble(a * b);
        else if constexpr (O == Op::Div) return Value::fromDouble(a / b);
        else if constexpr (O == Op::Mod) return Value::fromDouble(std::fmod(a, b));
        else if constexpr (O == Op::Pow) return Value::fromDouble(std::pow(a, b));
        else if constexpr (O == Op::Eq) return Value::fromBool(a == b);
        else if constexpr (O == Op::Ne) return Value::fromBool(a != b);
        else if constexpr (O == Op::Lt) return Value::fromBool(a < b);
        else if constexpr (O == Op::Gt) return Value::fromBool(a > b);
        else if constexpr (O == Op::Le) return Value::fromBool(a <= b);
        else return Value::fromBool(a >= b);
    }
};

int compareText(const std::string& a, const std::string& b);  // ignores ASCII case

template <Op O>
struct CmpNode final : ENode {  // on the sign of an Integer: a compare method's result, or text order
    ENodePtr inner;
    explicit CmpNode(ENodePtr e) : inner(std::move(e)) {}
    Value eval(Frame& f) override { return apply(inner->eval(f).i); }
    ENodePtr* leftOperand() override { return &inner; }
    Value finish(Frame&, Value sign) override { return apply(sign.i); }
    static Value apply(int32_t c) {
        if constexpr (O == Op::Eq) return Value::fromBool(c == 0);
        else if constexpr (O == Op::Ne) return Value::fromBool(c != 0);
        else if constexpr (O == Op::Lt) return Value::fromBool(c < 0);
        else if constexpr (O == Op::Gt) return Value::fromBool(c > 0);
        else if constexpr (O == Op::Le) return Value::fromBool(c <= 0);
        else return Value::fromBool(c >= 0);
    }
};

struct StrCompareNode final : ENode {  // -1, 0 or 1
    ENodePtr l, r;
    StrCompareNode(ENodePtr a, ENodePtr b) : l(std::move(a)), r(std::move(b)) {}
    Value eval(Frame& f) override { return finish(f, l->eval(f)); }
    ENodePtr* leftOperand() override { return &l; }
    Value finish(Frame& f, Value a) override {
        Value b = r->eval(f);
        return Value::fromInt(compareText(a.str(), b.str()));
    }
};
struct NegateSignNode final : ENode {  // a compare method called with the operands swapped
    ENodePtr inner;
    explicit NegateSignNode(ENodePtr e) : inner(std::move(e)) {}
    Value eval(Frame& f) override { return apply(inner->eval(f).i); }
    ENodePtr* leftOperand() override { return &inner; }
    Value finish(Frame&, Value sign) override { return apply(sign.i); }
    static Value apply(int32_t c) { return Value::fromInt(c < 0 ? 1 : (c > 0 ? -1 : 0)); }
};

struct BoolBinNode final : ENode {
    Op op;
    ENodePtr l, r;
    BoolBinNode(Op o, ENodePtr a, ENodePtr b) : op(o), l(std::move(a)), r(std::move(b)) {}
    Value eval(Frame& f) override { return apply(f, l->eval(f).b); }
    ENodePtr* leftOperand() override { return &l; }
    Value finish(Frame& f, Value left) override { return apply(f, left.b); }
    Value apply(Frame& f, bool a) {
        switch (op) {
            case Op::And: return Value::fromBool(a && r->eval(f).b);
            case Op::Or: return Value::fromBool(a || r->eval(f).b);
            case Op::Xor: return Value::fromBool(a != r->eval(f).b);
            case Op::Eq: return Value::fromBool(a == r->eval(f).b);
            default: return Value::fromBool(a != r->eval(f).b);
        }
    }
};

struct SameNode final : ENode {  // object identity: Is, or = and <> without a compare method
    ENodePtr l, r;
    bool negate;
    SameNode(ENodePtr a, ENodePtr b, bool n) : l(std::move(a)), r(std::move(b)), negate(n) {}
    Value eval(Frame& f) override { return finish(f, l->eval(f)); }
    ENodePtr* leftOperand() override { return &l; }
    Value finish(Frame& f, Value a) override {
        Value b = r->eval(f);
        return Value::fromBool((a.raw == b.raw) != negate);
    }
};

// Raises ScriptOutOfMemoryException when a string of `size` bytes would grow by `more`.
inline void checkStringGrowth(size_t size, size_t more) {
    if (size + more > kMaxStringLength)
        throw ScriptOutOfMemoryException("a string grew beyond " + std::to_string(kMaxStringLength) + " bytes");
}

struct ConcatNode final : ENode {
    ENodePtr l, r;
    ConcatNode(ENodePtr a, ENodePtr b) : l(std::move(a)), r(std::move(b)) {}
    Value eval(Frame& f) override { return finish(f, l->eval(f)); }
    ENodePtr* leftOperand() override { return &l; }
    Value finish(Frame& f, Value a) override {
        Value b = r->eval(f);
        if (!b.raw) return a;
        if (!a.raw) return b;
        checkStringGrowth(a.str().size(), b.str().size());
        if (a.r->rc == 1) {  // a value of this expression's own: grown in place
            static_cast<StrObj*>(a.r)->append(b.str());
            return a;
        }
        return Value::string(a.str() + b.str());
    }
};

// The parts of an append evaluated in order and joined; `size`, the length of the text they go
// after, grows with them and is checked as each ConcatNode would check it.
inline std::string appendedParts(Frame& f, std::vector<ENodePtr>& parts, size_t& size) {
    std::string tail;
    for (auto& part : parts) {
        Value v = part->eval(f);
        const std::string& s = v.str();
        if (s.empty()) continue;
        if (size) checkStringGrowth(size, s.size());
        size += s.size();
        tail += s;
    }
    return tail;
}

// "s = s + a + b ..." (or "s += a") on a local or module String variable: the parts are evaluated
// in order as the chain of ConcatNodes would, then appended to the text s holds, in place when s
// is its only holder, so a string built up piece by piece costs time in proportion to its length.
// The left operand is read before the parts, as the chain reads it: a part that assigns s does
// not change the result.
struct AppendNode final : SNode {
    bool global;
    int slot;
    std::vector<ENodePtr> parts;
    AppendNode(bool g, int s, std::vector<ENodePtr> p) : global(g), slot(s), parts(std::move(p)) {}
    Value& target(Frame& f) const { return global ? f.rt->global(size_t(slot)) : f.base[slot]; }
    Flow exec(Frame& f) override {
        Value left = target(f);
        size_t size = left.str().size();
        std::string tail = appendedParts(f, parts, size);
        Value& t = target(f);
        if (left.raw && t.raw == left.raw && left.r->rc == 2) {
            left.release();  // t holds the text alone now
            static_cast<StrObj*>(t.r)->append(tail);
        } else if (!left.raw) {
            t = Value::string(std::move(tail));
        } else if (!tail.empty()) {
            std::string joined;
            joined.reserve(size);
            joined += left.str();
            joined += tail;
            t = Value::string(std::move(joined));
        } else {
            t = std::move(left);
        }
        return Flow::Normal;
    }
};

enum class Un : uint8_t { NegInt, NegDbl, NotBool, NotInt, IntToDbl, DblToInt };

struct UnaryNode final : ENode {
    Un op;
    ENodePtr e;
    UnaryNode(Un o, ENodePtr x) : op(o), e(std::move(x)) {}
    Value eval(Frame& f) override { return finish(f, e->eval(f)); }
    ENodePtr* leftOperand() override { return &e; }
    Value finish(Frame&, Value v) override {
        switch (op) {
            case Un::NegInt: return Value::fromInt(wrapSub(0, v.i));
            case Un::NegDbl: return Value::fromDouble(-v.d);
            case Un::NotBool: return Value::fromBool(!v.b);
            case Un::NotInt: return Value::fromInt(~v.i);
            case Un::IntToDbl: return Value::fromDouble(double(v.i));
            default: return Value::fromInt(doubleToInt(v.d));
        }
    }
};

// ---- calls ----

// A call's argument values when no frame is built for them; released in slot order, like a frame.
struct ArgPack {
    union {
        Value v[4];  // the first n made, each in place
    };
    int n = 0;
    ArgPack() {}
    ArgPack(const ArgPack&) = delete;
    ArgPack& operator=(const ArgPack&) = delete;
    ~ArgPack() {
        for (int i = 0; i < n; ++i) v[i].~Value();
    }
    // The next slot's value, made from `x` where it goes.
    template <class Make>
    void add(Make&& x) {
        new (&v[n]) Value(std::forward<Make>(x));
        ++n;
    }
};

// Runs a forwarding function (see Forward): `in(slot)` is the value in each of its slots, `me`
// (slot 0 of a method) already known not Nil. It runs no statement and cannot loop, so it counts
// no step of its own. The host's arguments are lent, not counted: each is held, for the whole
// call, by a slot, a property of a slot's object or the Forward's constant, and the host only
// reads its arguments.
template <class In>
inline Value runForward(Runtime& rt, const Forward& fw, In in) {
    union Lent {
        Value v[4];
        Lent() {}
        ~Lent() {}
    } a;
    for (int i = 0; i < fw.nargs; ++i) {
        const Forward::Arg& g = fw.args[i];
        const Value* v;
        switch (g.kind) {
            case Forward::Kind::Slot: v = &in(g.slot); break;
            case Forward::Kind::SlotField: {
                const Value& o = in(g.slot);
                if (!o.raw) throwNilCall(*g.getter);
                v = &o.obj()->fields()[g.field];
                break;
            }
            case Forward::Kind::SlotToDouble:
                new (&a.v[i]) Value(Value::fromDouble(double(in(g.slot).i)));
                continue;
            default: v = &g.constant; break;
        }
        std::memcpy(static_cast<void*>(&a.v[i]), v, sizeof(Value));
    }
    Value r = fw.host->call(rt.hostObject(), a.v);
    if (!fw.wrap) return r;
    return rt.newObjectWith(fw.wrap, fw.wrapField, std::move(r));
}

// The slots of a forwarding call held one after the other, from slot 0.
inline auto slotsAt(const Value* in) {
    return [in](int slot) -> const Value& { return in[slot]; };
}

// A method's object into its frame's first slot: `self` evaluated (Nil refused), or, without one,
// the caller's me.
inline void putMe(CallFrame& frame, Frame& f, ENode* self, const Function& fn) {
    if (!self) {
        frame.put(f.base[0]);
        return;
    }
    Value s = self->eval(f);
    if (!s.raw) throwNilCall(fn);
    frame.put(std::move(s));
}

// A script function or method; `self` is the object for a method (null: the caller's me).
struct CallNode final : ENode {
    const Function* fn;
    ENodePtr self;
    std::vector<ENodePtr> args;
    CallNode(const Function* f, ENodePtr s, std::vector<ENodePtr> a)
        : fn(f), self(std::move(s)), args(std::move(a)) {}
    Value eval(Frame& f) override {
        Runtime& rt = *f.rt;
        if (fn->getterField >= 0) {
            rt.tick();
            if (!self) return f.base[0].obj()->fields()[fn->getterField];
            Value s = self->eval(f);
            if (!s.raw) throwNilCall(*fn);
            return s.obj()->fields()[fn->getterField];
        }
        if (fn->forward) {
            ArgPack in;
            if (fn->owner) {
                if (self) {
                    in.add(self->eval(f));
                    if (!in.v[0].raw) throwNilCall(*fn);
                } else {
                    in.add(f.base[0]);
                }
            }
            for (auto& a : args) {
                in.add(a->eval(f));
            }
            return runForward(rt, *fn->forward, slotsAt(in.v));
        }
        CallFrame frame(rt, fn->frameSize);
        if (fn->owner) putMe(frame, f, self.get(), *fn);
        for (auto& a : args) frame.put(a->eval(f));
        return frame.run(*fn);
    }
    // A method of its object alone (a conversion, say) is a step of a chain.
    ENodePtr* leftOperand() override { return self && args.empty() ? &self : nullptr; }
    Value finish(Frame& f, Value s) override {
        Runtime& rt = *f.rt;
        if (fn->getterField >= 0) {
            rt.tick();
            if (!s.raw) throwNilCall(*fn);
            return s.obj()->fields()[fn->getterField];
        }
        if (fn->forward) {
            ArgPack in;
            in.add(std::move(s));
            if (!in.v[0].raw) throwNilCall(*fn);
            return runForward(rt, *fn->forward, slotsAt(in.v));
        }
        CallFrame frame(rt, fn->frameSize);
        if (!s.raw) throwNilCall(*fn);
        frame.put(std::move(s));
        return frame.run(*fn);
    }
};

// A one-argument method chosen for an operator: the operands are evaluated left to right even
// when the method belongs to the right one (the Right forms). An operand the compiler marked lent
// is read where it is held when the method only forwards to the host (see ENode::place).
struct OperatorCallNode final : ENode {
    const Function* fn;
    ENodePtr left, right;
    bool selfIsRight;
    bool lendLeft = false, lendRight = false;  // lendLeft only with lendRight
    OperatorCallNode(const Function* f, ENodePtr l, ENodePtr r, bool sr)
        : fn(f), left(std::move(l)), right(std::move(r)), selfIsRight(sr) {}
    ~OperatorCallNode() override;  // defined in nodes.cpp: its code is made there, not where it is built
    Value eval(Frame& f) override {
        if (const Forward* fw = fn->forward.get()) {
            if (!lendLeft) return forward(f, *fw, left->eval(f));
            const Value& a = *left->place(f);  // then the right one, lent too
            return lent(f, *fw, a, *right->place(f));
        }
        return framed(f);
    }
    ENodePtr* leftOperand() override { return &left; }
    // The left operand already known: as eval, except that the frame is checked after it.
    Value finish(Frame& f, Value a) override {
        if (const Forward* fw = fn->forward.get()) return forward(f, *fw, std::move(a));
        CallFrame frame(*f.rt, fn->frameSize);
        return call(f, frame, a);
    }

private:
    // The operands are released as a frame's slots would be: `me` first.
    struct InOrder {
        Value* first;
        Value* second;
        ~InOrder() {
            first->release();
            second->release();
        }
    };
    Value forward(Frame& f, const Forward& fw, Value a) {
        if (lendRight) return lent(f, fw, a, *right->place(f));
        Value b = right->eval(f);
        InOrder in{&a, &b};
        if (selfIsRight) std::swap(in.first, in.second);
        return lent(f, fw, *in.first, *in.second, true);
    }
    // At most one of the operands is released afterwards, by the caller: the order is kept.
    Value lent(Frame& f, const Forward& fw, const Value& a, const Value& b, bool ordered = false) {
        const Value& me = selfIsRight && !ordered ? b : a;
        const Value& other = selfIsRight && !ordered ? a : b;
        if (!me.raw) throwNilCall(*fn);
        return runForward(*f.rt, fw, [&](int slot) -> const Value& { return slot ? other : me; });
    }
    [[gnu::noinline]] Value framed(Frame& f) {
        CallFrame frame(*f.rt, fn->frameSize);
        Value a = left->eval(f);
        return call(f, frame, a);
    }
    Value call(Frame& f, CallFrame& frame, Value& a) {
        Value b = right->eval(f);
        if (selfIsRight) a.swap(b);
        if (!a.raw) throwNilCall(*fn);
        frame.put(std::move(a));
        frame.put(std::move(b));
        return frame.run(*fn);
    }
};

struct HostCallNode final : ENode {
    const HostMethod* m;
    std::vector<ENodePtr> args;
    HostCallNode(const HostMethod* hm, std::vector<ENodePtr> a) : m(hm), args(std::move(a)) {}
    Value eval(Frame& f) override {
        Runtime& rt = *f.rt;
        if (args.size() <= 4) {  // the usual case: the arguments in place on the C++ stack
            Value tmp[4];
            for (size_t i = 0; i < args.size(); ++i) tmp[i] = args[i]->eval(f);
            return m->call(rt.hostObject(), tmp);
        }
        CallFrame frame(rt, int(args.size()));
        for (auto& a : args) frame.put(a->eval(f));
        return m->call(rt.hostObject(), frame.base());
    }
};

// New C(args): a fresh object, then the chosen Constructor (if any) on it.
struct NewNode final : ENode {
    ClassInfo* cls;
    const Function* ctor;
    std::vector<ENodePtr> args;
    NewNode(ClassInfo* c, const Function* k, std::vector<ENodePtr> a) : cls(c), ctor(k), args(std::move(a)) {}
    Value eval(Frame& f) override {
        Runtime& rt = *f.rt;
        if (!ctor) return rt.newObject(cls);
        if (ctor->setterField >= 0 && args.size() <= 4) {
            rt.tick();
            Value tmp[4];
            for (size_t i = 0; i < args.size(); ++i) tmp[i] = args[i]->eval(f);
            Value obj = rt.newObject(cls);
            obj.obj()->fields()[ctor->setterField].swap(tmp[ctor->setterSlot - 1]);
            return obj;
        }
        CallFrame frame(rt, ctor->frameSize);
        frame.reserve(1);  // slot 0 stays empty until the arguments are in
        for (auto& a : args) frame.put(a->eval(f));
        Value obj = rt.newObject(cls);
        frame.base()[0] = obj;
        frame.run(*ctor);
        return obj;
    }
};

// A number made into an object: a new instance, no Constructor, then Operator_Convert(number).
struct ConvertNode final : ENode {
    ClassInfo* cls;
    const Function* conv;
    ENodePtr arg;
    ConvertNode(ClassInfo* c, const Function* k, ENodePtr a) : cls(c), conv(k), arg(std::move(a)) {}
    Value eval(Frame& f) override {
        Runtime& rt = *f.rt;
        CallFrame frame(rt, conv->frameSize);
        frame.reserve(2);
        frame.base()[1] = arg->eval(f);
        return convert(rt, frame);
    }
    ENodePtr* leftOperand() override { return &arg; }
    Value finish(Frame& f, Value v) override {
        Runtime& rt = *f.rt;
        CallFrame frame(rt, conv->frameSize);
        frame.reserve(2);
        frame.base()[1] = std::move(v);
        return convert(rt, frame);
    }

private:
    Value convert(Runtime& rt, CallFrame& frame) {
        Value obj = rt.newObject(cls);
        frame.base()[0] = obj;
        frame.run(*conv);
        return obj;
    }
};

// A long left-leaning chain (a + b - c + ..., with the conversions between its steps) run in a
// loop: the innermost operand, then each step finished from the value so far. The steps no
// longer hold their left operands, so the chain is also let go without recursion.
struct ChainNode final : ENode {
    ENodePtr first;
    std::vector<ENodePtr> steps;  // innermost first
    Value eval(Frame& f) override {
        Value v = first->eval(f);
        for (auto& s : steps) v = s->finish(f, std::move(v));
        return v;
    }
};

// Turns the left spine below `top` into a ChainNode (or lengthens the one it ends in) once it
// holds `atLeast` steps; shorter spines stay as they are.
ENodePtr flattenChain(ENodePtr top, size_t atLeast);

enum class Builtin : uint8_t { Chr, StrInt, StrDbl, StrBool, Asc, Len, Val, Ubound, Append, Remove, Insert, StrInt64, UboundDim };

struct BuiltinNode final : ENode {
    Builtin which;
    std::vector<ENodePtr> args;
    BuiltinNode(Builtin w, std::vector<ENodePtr> a) : which(w), args(std::move(a)) {}
    Value eval(Frame& f) override;
};

// ---- statements ----

struct BlockNode final : SNode {
    std::vector<SNodePtr> body;
    Flow exec(Frame& f) override {
        for (auto& s : body) {
            f.rt->tick();
            Flow fl = s->exec(f);
            if (fl != Flow::Normal) return fl;
        }
        return Flow::Normal;
    }
};

// The main part of a program compiled on a library: the library's module-level statements, then
// its own, as one block would run them.
struct JoinedBlockNode final : SNode {
    SNode* first;  // owned by the library
    SNodePtr rest;
    JoinedBlockNode(SNode* a, SNodePtr b) : first(a), rest(std::move(b)) {}
    Flow exec(Frame& f) override {
        Flow fl = first->exec(f);
        return fl != Flow::Normal ? fl : rest->exec(f);
    }
};

struct ExprStmtNode final : SNode {
    ENodePtr e;
    explicit ExprStmtNode(ENodePtr x) : e(std::move(x)) {}
    Flow exec(Frame& f) override {
        e->eval(f);
        return Flow::Normal;
    }
};

// Assignment: the new value is in place before the old one is released.
struct SetLocalNode final : SNode {
    int slot;
    ENodePtr e;
    SetLocalNode(int s, ENodePtr x) : slot(s), e(std::move(x)) {}
    Flow exec(Frame& f) override {
        Value v = e->eval(f);
        f.base[slot].swap(v);
        return Flow::Normal;
    }
};
struct SetGlobalNode final : SNode {
    int index;
    ENodePtr e;
    SetGlobalNode(int i, ENodePtr x) : index(i), e(std::move(x)) {}
    Flow exec(Frame& f) override {
        Value v = e->eval(f);
        f.rt->global(size_t(index)).swap(v);
        return Flow::Normal;
    }
};
struct SetFieldNode final : SNode {
    ENodePtr object;  // null: me
    int index;
    ENodePtr e;
    SetFieldNode(ENodePtr o, int i, ENodePtr x) : object(std::move(o)), index(i), e(std::move(x)) {}
    Flow exec(Frame& f) override {
        Value o = object ? object->eval(f) : f.base[0];
        Object* obj = needObject(o, "object whose property is set");
        Value v = e->eval(f);
        obj->fields()[index].swap(v);
        return Flow::Normal;
    }
};
struct SetIndexNode final : SNode {
    ENodePtr array, index, e;
    SetIndexNode(ENodePtr a, ENodePtr i, ENodePtr x) : array(std::move(a)), index(std::move(i)), e(std::move(x)) {}
    Flow exec(Frame& f) override {
        Value a = array->eval(f);
        int32_t i = index->eval(f).i;
        Value v = e->eval(f);
        element(a, i).swap(v);
        return Flow::Normal;
    }
};
struct SetHostNode final : SNode {
    const HostProperty* prop;
    ENodePtr e;
    SetHostNode(const HostProperty* p, ENodePtr x) : prop(p), e(std::move(x)) {}
    Flow exec(Frame& f) override {
        Value v = e->eval(f);
        f.rt->beforeHostWrite(prop);
        prop->set(f.rt->hostObject(), v);
        return Flow::Normal;
    }
};

// AppendNode's form for a String host property: the parts first, then one append where the host
// keeps the text (or, when a part wrote the property meanwhile, the value from before and the parts).
struct HostAppendNode final : SNode {
    const HostProperty* prop;
    std::vector<ENodePtr> parts;
    HostAppendNode(const HostProperty* p, std::vector<ENodePtr> x) : prop(p), parts(std::move(x)) {}
    Flow exec(Frame& f) override {
        Runtime& rt = *f.rt;
        HostAppend mark{prop, nullptr, Value(), false};
        rt.beginHostAppend(mark);
        struct Pop {
            Runtime& rt;
            HostAppend& mark;
            ~Pop() { rt.endHostAppend(mark); }
        } pop{rt, mark};
        size_t size = prop->length(rt.hostObject());
        std::string tail = appendedParts(f, parts, size);
        rt.endHostAppend(mark);
        rt.beforeHostWrite(prop);
        if (mark.saved) {
            std::string joined = mark.before.str();
            joined += tail;
            prop->set(rt.hostObject(), Value::string(std::move(joined)));
        } else if (!tail.empty()) {
            prop->append(rt.hostObject(), tail);
        }
        return Flow::Normal;
    }
};

struct NewArrayNode final : ENode {
    ENodePtr bound;
    Value fill;
    NewArrayNode(ENodePtr b, Value fl) : bound(std::move(b)), fill(std::move(fl)) {}
    Value eval(Frame& f) override;
};
struct ReDimNode final : SNode {
    ENodePtr array, bound;
    ReDimNode(ENodePtr a, ENodePtr b) : array(std::move(a)), bound(std::move(b)) {}
    Flow exec(Frame& f) override;
};

struct IfNode final : SNode {
    std::vector<ENodePtr> conds;
    std::vector<SNodePtr> blocks;  // one per condition, then the Else block if any
    Flow exec(Frame& f) override {
        for (size_t i = 0; i < conds.size(); ++i)
            if (conds[i]->eval(f).b) return blocks[i]->exec(f);
        if (blocks.size() > conds.size()) return blocks.back()->exec(f);
        return Flow::Normal;
    }
};

// A loop body's flow: true to leave the loop with `out`.
inline bool loopFlow(Flow fl, Flow exitFlow, Flow continueFlow, Flow& out) {
    if (fl == Flow::Normal || fl == continueFlow) return false;
    out = fl == exitFlow ? Flow::Normal : fl;
    return true;
}

struct ForNode final : SNode {
    bool global;  // the variable: a global or a local slot
    int slot;
    bool isDouble;
    ENodePtr from, to, step;  // step may be null (1)
    bool downTo;
    SNodePtr body;
    Value& var(Frame& f) { return global ? f.rt->global(size_t(slot)) : f.base[slot]; }
    Flow exec(Frame& f) override;
};

struct WhileNode final : SNode {
    ENodePtr pre, post;  // either may be null
    bool preUntil = false, postUntil = false;
    bool isWhile = false;  // While/Wend rather than Do/Loop
    SNodePtr body;
    Flow exec(Frame& f) override {
        Flow exitFlow = isWhile ? Flow::ExitWhile : Flow::ExitDo;
        Flow contFlow = isWhile ? Flow::ContinueWhile : Flow::ContinueDo;
        for (;;) {
            f.rt->tick();
            if (pre && pre->eval(f).b == preUntil) return Flow::Normal;
            Flow out;
            if (loopFlow(body->exec(f), exitFlow, contFlow, out)) return out;
            if (post && post->eval(f).b == postUntil) return Flow::Normal;
        }
    }
};

struct ReturnNode final : SNode {
    ENodePtr e;  // may be null
    explicit ReturnNode(ENodePtr x) : e(std::move(x)) {}
    Flow exec(Frame& f) override {
        if (e) f.result = e->eval(f);
        return Flow::Return;
    }
};
struct JumpNode final : SNode {
    Flow flow;
    explicit JumpNode(Flow fl) : flow(fl) {}
    Flow exec(Frame&) override { return flow; }
};

}  // namespace script
