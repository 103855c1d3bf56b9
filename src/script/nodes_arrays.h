#pragma once
// Nodes of arrays of several dimensions, of For Each over an array, and of Static locals.

#include <vector>

#include "script/nodes.h"

namespace script {

constexpr int kMaxDims = 32;  // dimensions of one array

// Ubound of an array along `dimension` (from 1): Nil raises NilObjectException, a dimension the
// array does not have OutOfBoundsException.
int32_t upperBound(const Value& array, int32_t dimension);

// The element of `array` (of `n` dimensions) at these indices, each checked against its own
// dimension; Nil raises NilObjectException.
Value& gridElement(const Value& array, const int32_t* indices, size_t n);

// An element of an array of several dimensions: the indices evaluated in order, then the array
// checked for Nil and each index against its own dimension.
struct GridIndexNode final : ENode {
    ENodePtr array;
    std::vector<ENodePtr> indices;
    GridIndexNode(ENodePtr a, std::vector<ENodePtr> i) : array(std::move(a)), indices(std::move(i)) {}
    Value eval(Frame& f) override;
};

// Stores into such an element: the array, the indices, then the value, as SetIndexNode does.
struct SetGridNode final : SNode {
    ENodePtr array;
    std::vector<ENodePtr> indices;
    ENodePtr e;
    SetGridNode(ENodePtr a, std::vector<ENodePtr> i, ENodePtr x)
        : array(std::move(a)), indices(std::move(i)), e(std::move(x)) {}
    Flow exec(Frame& f) override;
};

// A new array of `rank` dimensions with these upper bounds (none: every dimension empty).
struct NewGridNode final : ENode {
    std::vector<ENodePtr> bounds;
    int rank;
    Value fill;
    NewGridNode(std::vector<ENodePtr> b, int r, Value fl) : bounds(std::move(b)), rank(r), fill(std::move(fl)) {}
    Value eval(Frame& f) override;
};

// ReDim of an array of several dimensions: every element whose indices lie inside both the old
// and the new shape keeps its value, the others start from the default.
struct ReDimGridNode final : SNode {
    ENodePtr array;
    std::vector<ENodePtr> bounds;
    ReDimGridNode(ENodePtr a, std::vector<ENodePtr> b) : array(std::move(a)), bounds(std::move(b)) {}
    Flow exec(Frame& f) override;
};

// For Each over a one-dimensional array: the array is taken once, at the start, into a hidden
// slot; each round sets the variable from the element at the hidden index and ticks once, as
// For does, and the loop ends when the index passes the array's upper bound as it is then.
struct ForEachNode final : SNode {
    ENodePtr array;
    int arraySlot = 0, indexSlot = 0;
    SNodePtr assign;  // the variable set from the element
    SNodePtr body;
    Flow exec(Frame& f) override;
};

// A Static local given a value: the value is computed and stored the first time the statement
// runs in a run (`flag`, a hidden Boolean module variable, says it has been).
struct StaticInitNode final : SNode {
    int flag, index;
    ENodePtr init;
    StaticInitNode(int fl, int i, ENodePtr x) : flag(fl), index(i), init(std::move(x)) {}
    Flow exec(Frame& f) override {
        if (f.rt->global(size_t(flag)).b) return Flow::Normal;
        Value v = init->eval(f);
        f.rt->global(size_t(index)).swap(v);
        f.rt->global(size_t(flag)) = Value::fromBool(true);
        return Flow::Normal;
    }
};

}  // namespace script
