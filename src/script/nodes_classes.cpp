/*
 * Maps faults of the engine and framework onto the script's built-in exception classes and back,
 * and runs Try, Raise and calls that dispatch through the object's class. Try turns a caught C++
 * RuntimeException into an exception object only when a Catch names a variable, and that object
 * keeps the fault and its message in a hidden Origin box. Raise rethrows that fault when the
 * message is unchanged. forHost turns whatever the script raised into the exception type the host
 * expects.
 */
#include "script/nodes_classes.h"

#include <any>

namespace script {

namespace {

// In ExcKind order, so exceptionClassName can index it by kind.
const char* const kExceptionNames[kExceptionKinds] = {
    "RuntimeException", "NilObjectException", "OutOfBoundsException", "StackOverflowException",
    "OutOfMemoryException", "ScriptDivideByZeroException", "ScriptOutOfMemoryException",
};

// The built-in class of a fault of the engine, the framework, the big numbers or the host.
ExcKind kindOf(const RuntimeException& e) {
    // The first match wins; anything else counts as a plain RuntimeException.
    if (dynamic_cast<const NilObjectException*>(&e)) return ExcKind::NilObject;
    if (dynamic_cast<const OutOfBoundsException*>(&e)) return ExcKind::OutOfBounds;
    if (dynamic_cast<const StackOverflowException*>(&e)) return ExcKind::StackOverflow;
    if (dynamic_cast<const OutOfMemoryException*>(&e)) return ExcKind::OutOfMemory;
    if (dynamic_cast<const ScriptDivideByZeroException*>(&e)) return ExcKind::DivideByZero;
    if (dynamic_cast<const ScriptOutOfMemoryException*>(&e)) return ExcKind::ScriptOutOfMemory;
    return ExcKind::Runtime;
}

const Origin* originOf(Object* o) {
    const Value& v = o->fields()[kOriginField];
    // An object the script made itself has no origin.
    if (!v.raw) return nullptr;
    return std::any_cast<Origin>(&static_cast<const BoxObj*>(v.r)->value);
}

}  // namespace

const char* exceptionClassName(int kind) { return kExceptionNames[kind]; }

Value VirtualCallNode::eval(Frame& f) {
    // Without a self expression the call is on me, frame slot 0.
    Value s = self ? self->eval(f) : f.base[0];
    // Nil is raised before any argument is evaluated.
    if (!s.raw) throwNilCall(*fn);
    const Function* target = overriding(s.obj()->cls, fn);
    CallFrame frame(*f.rt, target->frameSize);
    frame.put(std::move(s));
    for (auto& a : args) frame.put(a->eval(f));
    return frame.run(*target);
}

Value VirtualOperatorNode::eval(Frame& f) {
    Value a = left->eval(f);
    Value b = right->eval(f);
    // Both operands are already evaluated left to right; the swap only puts the object whose
    // method runs in the first slot.
    if (selfIsRight) a.swap(b);
    if (!a.raw) throwNilCall(*fn);
    const Function* target = overriding(a.obj()->cls, fn);
    CallFrame frame(*f.rt, target->frameSize);
    frame.put(std::move(a));
    frame.put(std::move(b));
    return frame.run(*target);
}

Flow TryNode::exec(Frame& f) {
    if (!finallyBody) return guarded(f);
    Flow fl = Flow::Normal;
    std::exception_ptr escaping;
    try {
        fl = guarded(f);
    } catch (const RunEndingException&) {
        throw;  // the run ends now: no Finally
    } catch (...) {
        // Any other exception waits until Finally has run.
        escaping = std::current_exception();
    }
    const Flow own = finallyBody->exec(f);
    // The stored fault goes on after Finally and Finally's flow is lost; an exception from Finally
    // itself replaces it.
    if (escaping) std::rethrow_exception(escaping);
    // Without a fault, a non-Normal flow from Finally overrides the body's.
    return own != Flow::Normal ? own : fl;
}

Flow TryNode::guarded(Frame& f) {
    std::exception_ptr caught;
    Value raised;
    ExcKind kind = ExcKind::Runtime;
    std::string message;
    try {
        return body->exec(f);
    } catch (const RunEndingException&) {
        throw;
    } catch (const ScriptRaise& r) {
        raised = r.object;
        caught = std::current_exception();
    } catch (const RuntimeException& e) {
        kind = kindOf(e);
        message = e.what();
        caught = std::current_exception();
    }
    // Out of the handler: the Catch runs as ordinary code, the fault no longer in flight.
    const ClassInfo* cls = raised.raw ? raised.obj()->cls : classes[int(kind)];
    for (Catch& c : catches) {
        // Catches are tried in order, and one without a class takes any exception.
        if (c.cls && !derivesFrom(cls, c.cls)) continue;
        // The object for an engine fault is made only when the Catch names a variable, and it
        // records the fault so that Raise can pass it on unchanged.
        if (!raised.raw && c.slot >= 0) {
            raised = f.rt->newObject(classes[int(kind)]);
            Value* fields = raised.obj()->fields();
            fields[kMessageField] = Value::string(message);
            fields[kOriginField] = Value::adopt(VKind::Box, new BoxObj(std::any(Origin{caught, message})));
        }
        // From here the fault is held only by the object's Origin, if one was made.
        caught = nullptr;
        if (c.slot >= 0) f.base[c.slot] = std::move(raised);
        raised.release();
        return c.body->exec(f);
    }
    raised.release();
    // No Catch matched, so the original C++ exception goes on with its own type.
    std::rethrow_exception(caught);
}

Flow RaiseNode::exec(Frame& f) {
    Value v = e->eval(f);
    Object* o = needObject(v, "exception to raise");
    // A fault caught and raised again unchanged goes on as the fault itself.
    if (const Origin* origin = originOf(o))
        if (origin->fault && origin->message == o->fields()[kMessageField].str()) std::rethrow_exception(origin->fault);
    // Otherwise, including a caught fault whose Message was changed, the object itself travels as
    // a ScriptRaise.
    throw ScriptRaise(std::move(v));
}

std::exception_ptr forHost(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const ScriptRaise& r) {
        Object* o = r.object.obj();
        const ClassInfo* c = o->cls;
        while (c && c->exceptionKind < 0) c = c->parent;
        std::string message = o->fields()[kMessageField].str();
        // An empty Message is replaced by the class's name.
        if (message.empty()) message = o->cls->spelling;
        switch (c ? ExcKind(c->exceptionKind) : ExcKind::Runtime) {
            case ExcKind::NilObject: return std::make_exception_ptr(NilObjectException(message));
            case ExcKind::OutOfBounds: return std::make_exception_ptr(OutOfBoundsException(message));
            case ExcKind::StackOverflow: return std::make_exception_ptr(StackOverflowException(message));
            case ExcKind::OutOfMemory: return std::make_exception_ptr(OutOfMemoryException(message));
            case ExcKind::DivideByZero: return std::make_exception_ptr(ScriptDivideByZeroException(message));
            case ExcKind::ScriptOutOfMemory: return std::make_exception_ptr(ScriptOutOfMemoryException(message));
            default:
                // RuntimeException and classes with no built-in ancestor also carry the class name
                // and the ErrorNumber.
                return std::make_exception_ptr(
                    ScriptRaisedException(message, o->cls->spelling, o->fields()[kErrorNumberField].i));
        }
    } catch (...) {
        // Anything but a ScriptRaise is passed on as it is.
        return e;
    }
}

}  // namespace script
