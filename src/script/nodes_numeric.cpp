// The sized integer types and Single at run time: conversions and Int64 arithmetic.

#include "script/nodes_numeric.h"

#include <cmath>
#include <limits>

namespace script {

namespace {

// One row of the name table: `folded` is the lowercase form a lookup must match exactly,
// `spelling` is the form reported back, and `kind` is the type both stand for.
struct SizedName {
    const char* folded;
    const char* spelling;
    TypeKind kind;
};

// ORDER TYPEKIND: one row per sized kind, in the enum's order from Int64 on.
constexpr SizedName kSized[] = {
    {"int64", "Int64", TypeKind::Int64},    {"int8", "Int8", TypeKind::Int8},
    {"int16", "Int16", TypeKind::Int16},    {"uint8", "UInt8", TypeKind::UInt8},
    {"uint16", "UInt16", TypeKind::UInt16}, {"uint32", "UInt32", TypeKind::UInt32},
    {"uint64", "UInt64", TypeKind::UInt64}, {"single", "Single", TypeKind::Single},
};

}  // namespace

// Scans the rows in order and compares the name as given, so the caller must fold it first.
// "uint16" sets `out` to UInt16 and returns true, while "UInt16" matches no row. On a miss, `out`
// is left untouched.
bool sizedType(const std::string& folded, TypeKind& out) {
    for (const SizedName& s : kSized)
        if (folded == s.folded) {
            out = s.kind;
            return true;
        }
    return false;
}

// The reverse lookup, by kind. Integer, Double and any other kind without a row give "?".
const char* sizedTypeName(TypeKind k) {
    for (const SizedName& s : kSized)
        if (s.kind == k) return s.spelling;
    return "?";
}

int64_t doubleToInt64(double d) {
    // NaN has no integer value, so it maps to 0.
    if (std::isnan(d)) return 0;
    // This literal rounds to 2^63 as a double, so the test catches exactly the values a cast would
    // overflow. The largest double below it, 2^63 - 1024, still converts directly.
    if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(d);  // toward zero
}

int64_t int64Divide(int64_t a, int64_t b) {
    if (b == 0) throw ScriptDivideByZeroException("Integer division by zero");
    if (b == -1) return wrapSub64(0, a);  // the least Int64 \ -1 wraps
    return a / b;
}

int64_t int64Modulo(int64_t a, int64_t b) {
    if (b == 0) throw ScriptDivideByZeroException("Mod by zero");
    // Every remainder by -1 is 0, and answering directly also avoids the overflow of the least
    // Int64 % -1. Otherwise the sign follows `a`: -7 Mod 2 is -1.
    if (b == -1) return 0;
    return a % b;
}

Value convertNumber(const Value& v, TypeKind from, TypeKind to) {
    const bool fromDouble = from == TypeKind::Double;
    // `from` picks the payload field: d for Double, l for Int64, i for Integer.
    if (to == TypeKind::Double) return Value::fromDouble(fromDouble ? v.d : from == TypeKind::Int64 ? double(v.l) : double(v.i));
    if (to == TypeKind::Single) {
        const double d = fromDouble ? v.d : from == TypeKind::Int64 ? double(v.l) : double(v.i);
        // Rounding through float and widening back limits a Single to values a float can hold:
        // 16777217 becomes 16777216.
        return Value::fromDouble(double(float(d)));
    }
    if (to == TypeKind::Integer && fromDouble) return Value::fromInt(doubleToInt(v.d));  // as assignment always did
    int64_t x;
    if (fromDouble) {
        // For a UInt64 target, doubles from 2^63 upward go through uint64_t so that their bits
        // survive in the signed field. From 2^64 on the result is -1, all bits set. Negative
        // doubles clamp through doubleToInt64, so -1.0 also ends up as all bits set.
        x = to == TypeKind::UInt64 && v.d >= 9223372036854775808.0
                ? (v.d >= 18446744073709551616.0 ? -1 : int64_t(uint64_t(v.d)))
                : doubleToInt64(v.d);
    } else {
        x = from == TypeKind::Int64 ? v.l : int64_t(v.i);
    }
    switch (to) {
        // Each narrowing goes through unsigned types and keeps the low bits, so values wrap: 300
        // as Int8 is 44, 200 as Int8 is -56, and -1 as UInt16 is 65535.
        case TypeKind::Integer: return Value::fromInt(int32_t(uint32_t(uint64_t(x))));
        case TypeKind::Int8: return Value::fromInt(int8_t(uint8_t(uint64_t(x))));
        case TypeKind::Int16: return Value::fromInt(int16_t(uint16_t(uint64_t(x))));
        case TypeKind::UInt8: return Value::fromInt(uint8_t(uint64_t(x)));
        case TypeKind::UInt16: return Value::fromInt(uint16_t(uint64_t(x)));
        // UInt32 is stored zero-extended in the 64-bit field, so -1 becomes 4294967295.
        case TypeKind::UInt32: return Value::fromInt64(uint32_t(uint64_t(x)));
        default: return Value::fromInt64(x);  // Int64, UInt64 (its bits)
    }
}

// Picks the Int64BinNode instantiation that matches the run-time Op, moving both operands in. Any
// Op not listed, not only Ge, gets the Ge node.
ENodePtr int64Bin(Op op, ENodePtr a, ENodePtr b) {
    switch (op) {
        case Op::Add: return std::make_unique<Int64BinNode<Op::Add>>(std::move(a), std::move(b));
        case Op::Sub: return std::make_unique<Int64BinNode<Op::Sub>>(std::move(a), std::move(b));
        case Op::Mul: return std::make_unique<Int64BinNode<Op::Mul>>(std::move(a), std::move(b));
        case Op::IntDiv: return std::make_unique<Int64BinNode<Op::IntDiv>>(std::move(a), std::move(b));
        case Op::Mod: return std::make_unique<Int64BinNode<Op::Mod>>(std::move(a), std::move(b));
        case Op::And: return std::make_unique<Int64BinNode<Op::And>>(std::move(a), std::move(b));
        case Op::Or: return std::make_unique<Int64BinNode<Op::Or>>(std::move(a), std::move(b));
        case Op::Xor: return std::make_unique<Int64BinNode<Op::Xor>>(std::move(a), std::move(b));
        case Op::Eq: return std::make_unique<Int64BinNode<Op::Eq>>(std::move(a), std::move(b));
        case Op::Ne: return std::make_unique<Int64BinNode<Op::Ne>>(std::move(a), std::move(b));
        case Op::Lt: return std::make_unique<Int64BinNode<Op::Lt>>(std::move(a), std::move(b));
        case Op::Gt: return std::make_unique<Int64BinNode<Op::Gt>>(std::move(a), std::move(b));
        case Op::Le: return std::make_unique<Int64BinNode<Op::Le>>(std::move(a), std::move(b));
        default: return std::make_unique<Int64BinNode<Op::Ge>>(std::move(a), std::move(b));
    }
}

}  // namespace script
