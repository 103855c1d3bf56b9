/*
 * Evaluates, stores into, creates and reshapes arrays of several dimensions, and runs For Each
 * over an array. Every element access goes through at(), which checks the rank against the number
 * of indices and each index against its extent, then turns the indices into a row-major position
 * in the flat items vector. ReDim walks that same order when it moves elements. shape() turns
 * upper bounds into extents and caps the total size, and the fill value kept in the array is what
 * ReDim gives new elements.
 */
#include "script/nodes_arrays.h"

#include "framework/exceptions.h"

namespace script {

namespace {

[[noreturn]] void throwDimension(int32_t dimension, int32_t rank) {
    throw OutOfBoundsException("dimension " + std::to_string(dimension) + " is outside the array's " +
                               std::to_string(rank) + (rank == 1 ? " dimension" : " dimensions"));
}

GridObj* needGrid(const Value& v, size_t rank) {
    ArrObj* arr = needArray(v);
    // The rank must equal the count of indices given; the message names that count as the
    // dimension.
    if (arr->rank != int32_t(rank)) throwDimension(int32_t(rank), arr->rank);
    return static_cast<GridObj*>(arr);
}

// The indices, evaluated in order.
struct Indices {
    int32_t v[kMaxDims];
    size_t n = 0;
    Indices() = default;
    Indices(Frame& f, std::vector<ENodePtr>& nodes) : n(nodes.size()) {
        for (size_t k = 0; k < n; ++k) v[k] = nodes[k]->eval(f).i;
    }
};

Value& at(const Value& array, const Indices& idx) {
    GridObj* g = needGrid(array, idx.n);
    size_t flat = 0;
    for (size_t k = 0; k < idx.n; ++k) {
        const int32_t i = idx.v[k];
        const int32_t extent = g->extents[k];
        if (i < 0 || i >= extent)
            throw OutOfBoundsException("index " + std::to_string(i) + " is outside dimension " + std::to_string(k + 1) +
                                       " of the array (upper bound " + std::to_string(extent - 1) + ")");
        // Row-major, last index fastest: with extents {3, 4}, indices {2, 1} give 2 * 4 + 1 = 9.
        flat = flat * size_t(extent) + size_t(i);
    }
    return g->items[flat];
}

}  // namespace

Value& gridElement(const Value& array, const int32_t* indices, size_t n) {
    Indices idx;
    idx.n = n;
    // The caller's indices are copied into the fixed buffer, so n may be at most kMaxDims.
    for (size_t k = 0; k < n; ++k) idx.v[k] = indices[k];
    return at(array, idx);
}

namespace {

// The upper bounds, evaluated in order.
std::vector<int32_t> boundsOf(Frame& f, std::vector<ENodePtr>& bounds, size_t rank) {
    // A dimension without a bound expression keeps -1, which shape() turns into an extent of 0.
    std::vector<int32_t> ub(rank, -1);
    for (size_t k = 0; k < bounds.size(); ++k) ub[k] = bounds[k]->eval(f).i;
    return ub;
}

// Turns upper bounds into counts of elements per dimension and returns their product, checked
// against the largest array.
size_t shape(std::vector<int32_t>& extents) {
    size_t total = 1;
    for (int32_t& e : extents) {
        // -1 is the lowest bound allowed, and it gives an empty dimension.
        if (e < -1) throwBounds(e, 0);
        e += 1;
        // Once the product passes the cap it stops multiplying, so the check below still sees a
        // value above the cap.
        total = total > kMaxArrayLength ? total : total * size_t(e);
    }
    for (int32_t e : extents)
        if (e == 0) total = 0;
    if (total > kMaxArrayLength)
        throw ScriptOutOfMemoryException("an array grew beyond " + std::to_string(kMaxArrayLength) + " elements");
    return total;
}

}  // namespace

int32_t upperBound(const Value& array, int32_t dimension) {
    ArrObj* arr = needArray(array);
    if (dimension < 1 || dimension > arr->rank) throwDimension(dimension, arr->rank);
    // A one-dimensional array takes its bound from the item count, so an empty one gives -1.
    if (arr->rank == 1) return int32_t(arr->items.size()) - 1;
    return static_cast<GridObj*>(arr)->extents[size_t(dimension - 1)] - 1;
}

Value GridIndexNode::eval(Frame& f) {
    Value a = array->eval(f);
    Indices idx(f, indices);
    return at(a, idx);
}

Flow SetGridNode::exec(Frame& f) {
    Value a = array->eval(f);
    Indices idx(f, indices);
    // The value is evaluated before the array is checked and the indices bounded; swap moves it
    // into the element, and the old element leaves with v.
    Value v = e->eval(f);
    at(a, idx).swap(v);
    return Flow::Normal;
}

Value NewGridNode::eval(Frame& f) {
    std::vector<int32_t> extents = boundsOf(f, bounds, size_t(rank));
    const size_t total = shape(extents);
    auto* g = new GridObj(rank);
    Value v = Value::adopt(VKind::Arr, g);
    // Kept so that a later ReDim fills new elements with the same default.
    g->fill = fill;
    g->extents.assign(extents.begin(), extents.end());
    g->items.assign(total, fill);
    return v;
}

Flow ReDimGridNode::exec(Frame& f) {
    Value a = array->eval(f);
    // The bounds are evaluated before the array is checked, and their count must match its rank.
    std::vector<int32_t> extents = boundsOf(f, bounds, bounds.size());
    GridObj* g = needGrid(a, bounds.size());
    const size_t total = shape(extents);
    decltype(g->items) items(total, g->fill);
    // Each old element whose indices fit the new shape moves to its place there.
    const size_t rank = extents.size();
    // Holds the current old element's indices, advanced like an odometer over the old extents.
    std::vector<int32_t> idx(rank, 0);
    for (size_t flat = 0; flat < g->items.size(); ++flat) {
        size_t to = 0;
        bool inside = true;
        for (size_t k = 0; k < rank; ++k) {
            // An old element fits only if every index is below the new extent: going from old {2,
            // 3} to new {3, 2}, (1, 1) at flat 4 moves to 1 * 2 + 1 = 3, while (1, 2) is dropped.
            inside = inside && idx[k] < extents[k];
            to = to * size_t(extents[k]) + size_t(idx[k]);
        }
        if (inside) items[to] = std::move(g->items[flat]);
        for (size_t k = rank; k-- > 0;) {  // the next index, the last one fastest
            if (++idx[k] < g->extents[k]) break;
            idx[k] = 0;
        }
    }
    // The elements left behind are released after the array has its new shape.
    g->items.swap(items);
    g->extents.assign(extents.begin(), extents.end());
    return Flow::Normal;
}

Flow ForEachNode::exec(Frame& f) {
    Value a = array->eval(f);
    needArray(a);
    // The array stays held in its hidden slot for the whole loop, and the index lives in another
    // slot that assign reads.
    Value& held = f.base[arraySlot];
    held = std::move(a);
    f.base[indexSlot] = Value::fromInt(0);
    Flow out = Flow::Normal;
    for (;;) {
        f.rt->tick();
        const int32_t i = f.base[indexSlot].i;
        // The size is read afresh each round, so a ReDim in the body changes where the loop stops.
        if (size_t(i) >= held.arr()->items.size()) break;
        assign->exec(f);
        if (loopFlow(body->exec(f), Flow::ExitFor, Flow::ContinueFor, out)) break;
        f.base[indexSlot].i = i + 1;
    }
    held.release();
    return out;
}

}  // namespace script
