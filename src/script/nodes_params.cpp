// Calls of functions with ByRef parameters (nodes_params.h).

#include "script/nodes_params.h"

#include "script/nodes_arrays.h"

namespace script {

namespace {

// A place's parts, evaluated once: the object or array it lies in (kept alive for the write-back)
// and the element's index.
struct Held {
    Value in;
    int32_t index = 0;
    std::vector<int32_t> indices;  // of an element of several dimensions
};

Value readPlace(Frame& f, RefCallNode::Arg& a, Held& h) {
    using K = RefCallNode::Arg::Kind;
    switch (a.kind) {
        case K::Local: return f.base[a.slot];
        case K::Global: return f.rt->global(size_t(a.slot));
        case K::Field:
            h.in = a.value ? a.value->eval(f) : f.base[0];
            return needObject(h.in, "object whose property is passed ByRef")->fields()[a.slot];
        case K::Index:
            h.in = a.value->eval(f);
            h.index = a.index->eval(f).i;
            return element(h.in, h.index);
        case K::Grid:
            h.in = a.value->eval(f);
            for (const ENodePtr& i : a.indices) h.indices.push_back(i->eval(f).i);
            return gridElement(h.in, h.indices.data(), h.indices.size());
        case K::Host: return a.host->get(f.rt->hostObject());
        case K::Value: break;
    }
    return a.value->eval(f);
}

void writePlace(Frame& f, const RefCallNode::Arg& a, Held& h, const Value& v) {
    using K = RefCallNode::Arg::Kind;
    switch (a.kind) {
        case K::Local: f.base[a.slot] = v; break;
        case K::Global: f.rt->global(size_t(a.slot)) = v; break;
        case K::Field: h.in.obj()->fields()[a.slot] = v; break;
        case K::Index: element(h.in, h.index) = v; break;  // checked again: the callee may have resized it
        case K::Grid: gridElement(h.in, h.indices.data(), h.indices.size()) = v; break;
        case K::Host:
            f.rt->beforeHostWrite(a.host);
            a.host->set(f.rt->hostObject(), v);
            break;
        case K::Value: break;
    }
}

}  // namespace

Value RefCallNode::eval(Frame& f) {
    Runtime& rt = *f.rt;
    std::vector<Held> held(args.size());
    CallFrame frame(rt, fn->frameSize);
    if (construct) {
        frame.reserve(1);  // the object is made once the arguments are in, as New does
    } else if (fn->owner) {
        putMe(frame, f, self.get(), *fn);
    }
    for (size_t i = 0; i < args.size(); ++i) frame.put(readPlace(f, args[i], held[i]));
    Value result;
    if (construct) {
        result = rt.newObject(construct);
        frame.base()[0] = result;
        frame.run(*fn);
    } else {
        result = frame.run(*fn);
    }
    Value* params = frame.base() + fn->argBase();
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].kind != Arg::Kind::Value) writePlace(f, args[i], held[i], params[i]);
    return result;
}

}  // namespace script
