// Compiler: arrays of several dimensions, For Each over an array, and Static locals.

#include "script/compiler_internal.h"

namespace script {

// Compiles arrays of several dimensions (grids): their types, creation, indexing, ReDim and
// constant property bounds, plus For Each over arrays of one dimension and Static locals. Every
// grid index and bound is converted with coerceStrict to Integer, failing with ArrayBoundsInteger,
// and the count of subscripts is checked against the type's rank. Static locals take global slots
// in the Program rather than frame slots. Here the rank records the dimensions, and more than
// kMaxDims is an error.
Type Compiler::arrayType(Type element, int dims, int line) {
    if (dims > kMaxDims)
        compileError(line, err::TooManySubscripts, "an array has at most " + std::to_string(kMaxDims) + " dimensions");
    Type t = element.arrayOf();
    t.rank = uint8_t(dims);
    return t;
}

// With no first bound the node gets no bounds at all; otherwise the first bound and v.bounds give
// one Integer bound per dimension. The element type's default value is passed to the node.
ENodePtr Compiler::newGrid(ADimVar& v, const Type& t, ENodePtr first) {
    std::vector<ENodePtr> bounds;
    if (first) {
        bounds.push_back(std::move(first));
        for (ExprPtr& b : v.bounds)
            bounds.push_back(coerceStrict(expr(*b), Type::of(TypeKind::Integer), v.line, err::ArrayBoundsInteger));
    }
    return std::make_unique<NewGridNode>(std::move(bounds), t.rank, defaultValue(t.element()));
}

// Needs fi.bounds sized to the dimensions and fi.arrayBound already checked. The element count is
// the product of bound+1 per dimension, capped at kMaxArrayLength+1 after each step so it cannot
// overflow; e.g. bounds 9 and 4 give 50.
void Compiler::settleBounds(ADimVar& v, FieldInfo& fi) {
    fi.bounds[0] = fi.arrayBound;
    size_t total = size_t(int64_t(fi.arrayBound) + 1);
    for (size_t k = 0; k < v.bounds.size(); ++k) {
        CE b = expr(*v.bounds[k]);
        if (!b.isConst || !b.t.is(TypeKind::Integer))
            compileError(v.line, err::ArrayBoundsConstant, "array bounds must be constant integers");
        if (b.cv.i < -1 || size_t(int64_t(b.cv.i) + 1) > kMaxArrayLength)
            compileError(v.line, err::Syntax, "array bound out of range");
        fi.bounds[k + 1] = b.cv.i;
        total = std::min(total * size_t(int64_t(b.cv.i) + 1), kMaxArrayLength + 1);
    }
    if (total > kMaxArrayLength) compileError(v.line, err::Syntax, "array bound out of range");
}

// Fewer indices than the rank gives TooFewSubscripts, more gives TooManySubscripts.
void Compiler::checkSubscripts(size_t given, int rank, int line) {
    if (given != size_t(rank))
        compileError(line, given < size_t(rank) ? err::TooFewSubscripts : err::TooManySubscripts,
                     "this array takes " + std::to_string(rank) + " indices");
}

ENodePtr Compiler::gridIndex(AExpr& a, int line) {
    return coerceStrict(value(a), Type::of(TypeKind::Integer), line, err::ArrayBoundsInteger);
}

std::vector<ENodePtr> Compiler::gridIndices(ExprList& args, int rank, int line) {
    checkSubscripts(args.size(), rank, line);
    std::vector<ENodePtr> out;
    for (ExprPtr& a : args) out.push_back(gridIndex(*a, line));
    return out;
}

// On the way of nested expressions: the frame is kept small (see value).
CE Compiler::gridElement(CE arr, AExpr& e) {
    checkSubscripts(e.args.size(), arr.t.rank, e.line);
    auto node = std::make_unique<GridIndexNode>(std::move(arr.n), std::vector<ENodePtr>());
    for (ExprPtr& a : e.args) node->indices.push_back(gridIndex(*a, e.line));
    arr.n = std::move(node);
    // The element read is never a constant and drops the array's form, so body-form shortcuts do
    // not treat it as the array.
    arr.t = arr.t.element();
    arr.form = Form();
    arr.isConst = false;
    return arr;
}

// A place for assignment: the indices are compiled before the array expression is moved in.
Compiler::Place Compiler::gridPlace(CE arr, AExpr& e) {
    Place p;
    p.kind = Place::Grid;
    p.type = arr.t.element();
    p.indices = gridIndices(e.args, arr.t.rank, e.line);
    p.object = std::move(arr.n);
    return p;
}

SNodePtr Compiler::redimGrid(AStmt& s, CE arr) {
    // s.value is the first upper bound and s.conds the rest; e.g. ReDim g(4, 9) on a rank-2 grid
    // gives two bounds.
    const size_t given = 1 + s.conds.size();
    if (given != size_t(arr.t.rank))
        compileError(s.line, given < size_t(arr.t.rank) ? err::TooFewSubscripts : err::TooManySubscripts,
                     "ReDim of this array takes " + std::to_string(arr.t.rank) + " upper bounds");
    std::vector<ENodePtr> bounds;
    bounds.push_back(coerceStrict(value(*s.value), Type::of(TypeKind::Integer), s.line, err::ArrayBoundsInteger));
    for (ExprPtr& b : s.conds)
        bounds.push_back(coerceStrict(value(*b), Type::of(TypeKind::Integer), s.line, err::ArrayBoundsInteger));
    return std::make_unique<ReDimGridNode>(std::move(arr.n), std::move(bounds));
}

// The array is evaluated once into a hidden slot, and a second hidden slot holds the index; each
// element is read through both and stored in the loop variable. An As type declares a new local in
// the loop's scope; otherwise the name must be an existing place, and the element is converted to
// its type.
SNodePtr Compiler::forEachStmt(AStmt& s) {
    CE arr = value(*s.value);  // before the loop variable exists, as For reads its bounds
    if (!arr.t.array) compileError(s.line, err::NotAnArray, "For Each needs an array, not " + typeName(arr.t));
    if (arr.t.rank > 1) compileError(s.line, err::TypeMismatch, "For Each needs an array of one dimension");
    scopes_.emplace_back();
    auto n = std::make_unique<ForEachNode>();
    n->array = std::move(arr.n);
    n->arraySlot = newSlot(arr.t);
    n->indexSlot = newSlot(Type::of(TypeKind::Integer));
    CE elem;
    elem.t = arr.t.element();
    elem.n = std::make_unique<IndexNode>(std::make_unique<LocalNode>(n->arraySlot), std::make_unique<LocalNode>(n->indexSlot));
    if (!s.varType.name.empty()) {
        Sym sym;
        sym.type = resolveType(s.varType);
        sym.slot = newSlot(sym.type);
        n->assign = std::make_unique<SetLocalNode>(sym.slot, coerce(std::move(elem), sym.type, s.line, true).n);
        scopes_.back()[s.name] = sym;
    } else {
        AExpr var;
        var.kind = EK::Name;
        var.line = s.line;
        var.text = s.name;
        var.spelling = s.spelling;
        Place p = place(var);
        const Type t = p.type;
        n->assign = store(std::move(p), coerce(std::move(elem), t, s.line, true).n);
    }
    // A Next that names a variable must name the For Each variable.
    if (s.nextNamed && s.nextName != s.name)
        compileError(s.nextLine, err::NextVariable, "this Next does not match the For Each variable '" + s.spelling + "'");
    loops_.push_back(LoopKind::For);
    n->body = scopedBlock(s.body);
    loops_.pop_back();
    scopes_.pop_back();
    return n;
}

// Each Static takes a global slot named after its function, e.g. "F(...).x". With an initializer,
// a second boolean global starting false, named with "(set)", goes with the slot into a
// StaticInitNode.
void Compiler::staticVar(ADimVar& v, const Type& t, ENodePtr init, std::vector<SNodePtr>& out) {
    Sym sym;
    sym.isGlobal = true;
    sym.slot = int(prog_.globalInit.size());
    sym.type = t;
    prog_.globalInit.push_back(defaultValue(t));
    prog_.globalNames.push_back(fn_->display + "." + v.spelling);
    scopes_.back()[v.name] = sym;
    if (!init) return;
    const int flag = int(prog_.globalInit.size());
    prog_.globalInit.push_back(Value::fromBool(false));
    prog_.globalNames.push_back(fn_->display + "." + v.spelling + " (set)");
    out.push_back(std::make_unique<StaticInitNode>(flag, sym.slot, std::move(init)));
}

}  // namespace script
