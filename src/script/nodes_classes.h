#pragma once
// Nodes of subclasses and exceptions: calls that look in the object's class for an overriding
// method, IsA, Try and Raise; the built-in exception classes and how a script's exception object
// reaches the host. Classes without Inherits never meet these nodes.

#include <exception>
#include <string>

#include "script/nodes.h"

namespace script {

// The built-in exception classes (ClassInfo::exceptionKind), each a RuntimeException but the first.
enum class ExcKind : int {
    Runtime, NilObject, OutOfBounds, StackOverflow, OutOfMemory, DivideByZero, ScriptOutOfMemory, Count
};
constexpr int kExceptionKinds = int(ExcKind::Count);
const char* exceptionClassName(int kind);

// The properties every exception object starts with: Message, ErrorNumber and, hidden, the fault
// it was made from (an Origin in a Variant), if any.
constexpr int kMessageField = 0, kErrorNumberField = 1, kOriginField = 2;

struct Origin {
    std::exception_ptr fault;
    std::string message;
};

// An exception object on its way up, from Raise to a Try or the end of the run.
class ScriptRaise : public std::exception {
public:
    explicit ScriptRaise(Value v) : object(std::move(v)) {}
    const char* what() const noexcept override { return "an exception raised by the script"; }
    Value object;
};

// Whether `c` is `base` or a class below it.
inline bool derivesFrom(const ClassInfo* c, const ClassInfo* base) {
    for (; c; c = c->parent)
        if (c == base) return true;
    return false;
}

// The method that runs for `fn` on an object of class `c`.
inline const Function* overriding(const ClassInfo* c, const Function* fn) {
    if (size_t(fn->vslot) < c->vtable.size() && c->vtable[size_t(fn->vslot)]) return c->vtable[size_t(fn->vslot)];
    return fn;
}

// A call of a method that some subclass overrides; `self` null: on me.
struct VirtualCallNode final : ENode {
    const Function* fn;
    ENodePtr self;
    std::vector<ENodePtr> args;
    VirtualCallNode(const Function* f, ENodePtr s, std::vector<ENodePtr> a)
        : fn(f), self(std::move(s)), args(std::move(a)) {}
    Value eval(Frame& f) override;
};

// OperatorCallNode's form for an operator method that some subclass overrides.
struct VirtualOperatorNode final : ENode {
    const Function* fn;
    ENodePtr left, right;
    bool selfIsRight;
    VirtualOperatorNode(const Function* f, ENodePtr l, ENodePtr r, bool sr)
        : fn(f), left(std::move(l)), right(std::move(r)), selfIsRight(sr) {}
    Value eval(Frame& f) override;
};

// obj IsA Class: False for Nil.
struct IsANode final : ENode {
    ENodePtr object;
    const ClassInfo* cls;
    IsANode(ENodePtr o, const ClassInfo* c) : object(std::move(o)), cls(c) {}
    Value eval(Frame& f) override {
        Value v = object->eval(f);
        return Value::fromBool(v.raw && derivesFrom(v.obj()->cls, cls));
    }
};

struct TryNode final : SNode {
    struct Catch {
        const ClassInfo* cls = nullptr;  // null: any exception
        int slot = -1;                   // the local that names it, or -1
        SNodePtr body;
    };
    SNodePtr body;
    std::vector<Catch> catches;
    SNodePtr finallyBody;  // may be null
    ClassInfo* classes[kExceptionKinds] = {};
    Flow exec(Frame& f) override;

private:
    Flow guarded(Frame& f);
};

struct RaiseNode final : SNode {
    ENodePtr e;
    explicit RaiseNode(ENodePtr x) : e(std::move(x)) {}
    Flow exec(Frame& f) override;
};

// The exception that leaves a run as the host sees it: an exception object the script raised
// becomes the framework's or the engine's exception of its class (ScriptRaisedException for
// RuntimeException and the script's own classes); anything else is returned as it is.
std::exception_ptr forHost(std::exception_ptr e);

}  // namespace script
