// Compiler: the sized integer types and Single (nodes_numeric.h): their promotion when read,
// conversions between the numeric types, and Int64 operators.

#include "script/compiler_internal.h"

namespace script {

// Leaves arrays and non-sized kinds alone; for a sized kind it keeps the written type in declared
// and widens t to its arithmetic kind, so arithmetic sees the wide type while argRank can still
// match the declared one exactly.
void Compiler::promote(CE& c) {
    if (c.t.array || !isSized(c.t.kind)) return;
    c.declared = c.t;
    c.t = Type::of(arithmeticOf(c.t.kind));
}

// The source is first mapped to its arithmetic kind, so for example a sized integer that promotes
// to Integer ranks kWiden toward Int64; the remaining conversions count only when narrowing is
// allowed.
int Compiler::numericRank(const Type& from, const Type& to, bool narrowing) {
    if (!isNumeric(from) || !isNumeric(to)) return kNoConversion;
    const TypeKind a = arithmeticOf(from.kind);
    if (a == to.kind) return kExact;
    if (a == TypeKind::Integer && to.kind == TypeKind::Int64) return kWiden;
    if (a != TypeKind::Double && to.kind == TypeKind::Double) return kIntToDouble;
    if (!narrowing) return kNoConversion;
    // Only a Double source going to a non-Double target ranks kDoubleToInt; for example, Int64 to
    // a kind whose arithmetic kind is Integer ranks kNarrow.
    return a == TypeKind::Double && arithmeticOf(to.kind) != TypeKind::Double ? kDoubleToInt : kNarrow;
}

CE Compiler::convertNumeric(CE c, const Type& to) {
    const TypeKind from = arithmeticOf(c.t.kind);
    // Same arithmetic kind: only the type label changes and no conversion node is made.
    if (from == to.kind) {
        c.t = to;
        return c;
    }
    // A constant is converted now, so no node survives to run time.
    if (c.isConst) return constant(convertNumber(c.cv, from, to.kind), to);
    CE out;
    out.t = to;
    out.n = std::make_unique<NumberConvertNode>(from, to.kind, std::move(c.n));
    return out;
}

CE Compiler::int64Binary(Op op, CE l, CE r, int line) {
    const Type i64 = Type::of(TypeKind::Int64), dbl = Type::of(TypeKind::Double);
    // And, Or and Xor work bitwise on integers and have no meaning on Double operands.
    const bool logic = op == Op::And || op == Op::Or || op == Op::Xor;
    const bool doubles = l.t.is(TypeKind::Double) || r.t.is(TypeKind::Double);
    if (logic && doubles)
        compileError(line, err::LogicNeedsBoolean, std::string(opName(op)) + " needs Boolean operands, not " +
                                                       typeName(l.t) + " and " + typeName(r.t));
    CE out;
    out.t = isComparison(op) ? Type::of(TypeKind::Boolean) : i64;
    // Division, powers and any Double operand other than under IntDiv are computed in Double; a
    // comparison keeps its Boolean result type.
    if (op == Op::Div || op == Op::Pow || (doubles && op != Op::IntDiv)) {
        if (!isComparison(op)) out.t = dbl;
        CE a = convertNumeric(std::move(l), dbl), b = convertNumeric(std::move(r), dbl);
        if (fold(op, a, b, out)) return out;
        out.n = dblBin(op, std::move(a.n), std::move(b.n));
        return out;
    }
    CE a = convertNumeric(std::move(l), i64), b = convertNumeric(std::move(r), i64);
    // Only Add, Sub and Mul are folded, with wrap-around; Div is already handled above and any
    // other operator on constants still gets a run-time node.
    if (a.isConst && b.isConst) {
        const int64_t x = a.cv.l, y = b.cv.l;
        switch (op) {
            case Op::Add: return constant(Value::fromInt64(wrapAdd64(x, y)), i64);
            case Op::Sub: return constant(Value::fromInt64(wrapSub64(x, y)), i64);
            case Op::Mul: return constant(Value::fromInt64(wrapMul64(x, y)), i64);
            default: break;  // what may fail is left to run time
        }
    }
    out.n = int64Bin(op, std::move(a.n), std::move(b.n));
    return out;
}

CE Compiler::int64Unary(AExpr& e, CE x) {
    if (x.isConst) {
        const int64_t v = x.cv.l;
        // Negation goes through wrapSub64(0, v), so negating the smallest Int64 wraps instead of
        // overflowing; any other unary operator here is taken as bitwise Not.
        return constant(Value::fromInt64(e.op == Op::Neg ? wrapSub64(0, v) : ~v), x.t);
    }
    CE out;
    out.t = x.t;
    out.n = std::make_unique<Int64UnaryNode>(e.op == Op::Neg, std::move(x.n));
    return out;
}

}  // namespace script
