#pragma once
// Calls of functions with ByRef parameters.
//
// A ByRef argument is a place: a local, a module variable, a property or an array element (its
// object, or its array and indices, evaluated once, in argument order) or a host property. The
// callee's parameter starts with the place's value, and when the call returns the parameter's
// final value is written back to the place, in parameter order, before the callee's frame is
// released. A call left by an exception writes nothing back. These calls always build a frame:
// none of the short paths (getter, setter, forwarding body) applies to them.

#include <vector>

#include "script/nodes.h"

namespace script {

struct RefCallNode final : ENode {
    struct Arg {
        enum class Kind : uint8_t { Value, Local, Global, Field, Index, Grid, Host } kind = Kind::Value;
        ENodePtr value;   // Value: the argument; Field: the object (null: me); Index: the array
        ENodePtr index;   // Index
        std::vector<ENodePtr> indices;  // Grid: an element of an array of several dimensions
        int slot = 0;     // Local, Global: the variable; Field: the property
        const HostProperty* host = nullptr;
    };
    const Function* fn;
    ClassInfo* construct;  // a Constructor's class: the call makes the object (New)
    ENodePtr self;         // a method's object (null: the caller's me)
    std::vector<Arg> args;
    RefCallNode(const Function* f, ClassInfo* c) : fn(f), construct(c) {}
    Value eval(Frame& f) override;
};

}  // namespace script
