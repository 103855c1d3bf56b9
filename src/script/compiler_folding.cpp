// Compiler: operations on constant operands folded while compiling, where they cannot fail at
// run time.

#include "script/compiler_internal.h"

namespace script {

bool Compiler::fold(Op op, const CE& l, const CE& r, CE& out) {
    if (!l.isConst || !r.isConst) return false;
    if (l.t.is(TypeKind::Integer) && r.t.is(TypeKind::Integer)) {
        int32_t a = l.cv.i, b = r.cv.i;
        switch (op) {
            case Op::Add: out = constant(Value::fromInt(wrapAdd(a, b)), l.t); return true;
            case Op::Sub: out = constant(Value::fromInt(wrapSub(a, b)), l.t); return true;
            case Op::Mul: out = constant(Value::fromInt(wrapMul(a, b)), l.t); return true;
            case Op::Div:
                // A zero divisor is never folded; the operation is left to run time.
                if (b == 0) return false;
                out = constant(Value::fromDouble(double(a) / double(b)), Type::of(TypeKind::Double));
                return true;
            case Op::IntDiv:
                if (b == 0) return false;
                out = constant(Value::fromInt(intDivide(a, b)), l.t);
                return true;
            case Op::Mod:
                if (b == 0) return false;
                out = constant(Value::fromInt(intModulo(a, b)), l.t);
                return true;
            default: return false;
        }
    }
    if (l.t.isNumber() && r.t.isNumber()) {
        // An Integer side is widened from cv.i: 3 + 0.5 folds to 3.5.
        double a = l.t.is(TypeKind::Integer) ? l.cv.i : l.cv.d;
        double b = r.t.is(TypeKind::Integer) ? r.cv.i : r.cv.d;
        double v;
        switch (op) {
            case Op::Add: v = a + b; break;
            case Op::Sub: v = a - b; break;
            case Op::Mul: v = a * b; break;
            case Op::Div: if (b == 0) return false; v = a / b; break;
            default: return false;
        }
        // A result such as 1e308 * 10 overflows to infinity and is not folded.
        if (!std::isfinite(v)) return false;
        out = constant(Value::fromDouble(v), Type::of(TypeKind::Double));
        return true;
    }
    if (op == Op::Add && l.t.is(TypeKind::String) && r.t.is(TypeKind::String)) {
        // The 4096-character cap keeps long constant strings from being built while compiling.
        if (l.cv.str().size() + r.cv.str().size() > 4096) return false;
        out = constant(Value::string(l.cv.str() + r.cv.str()), l.t);
        return true;
    }
    return false;
}

}  // namespace script
