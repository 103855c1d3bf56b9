#pragma once
// The sized integer types (Int8 ... Int64, UInt8 ... UInt64) and Single.
//
// A value is kept in the width of its type: Int8, Int16, UInt8 and UInt16 in the Value's 32-bit
// Integer, Int64, UInt32 and UInt64 in its 64-bit field, Single as a Double rounded to float.
// Read, it takes part in expressions as the arithmetic type it fits: Integer, Int64 or Double
// (`promoted`), so the operators know three numeric types only and a read costs nothing. Stored,
// it is converted to the target's width: integers wrap, a Double truncates toward zero as it does
// for an Integer, a Single rounds to float.

#include <cstdint>
#include <string>

#include "script/nodes.h"

namespace script {

static_assert(sizeof(Value) == 16, "a Value is a 64-bit payload and its kind");

// The type named `folded` when it is one of the sized types or Single.
bool sizedType(const std::string& folded, TypeKind& out);

inline bool isSized(TypeKind k) { return k >= TypeKind::Int64; }

// The arithmetic type a number of type `k` is read as.
inline TypeKind arithmeticOf(TypeKind k) {
    switch (k) {
        case TypeKind::Int8: case TypeKind::Int16: case TypeKind::UInt8: case TypeKind::UInt16: return TypeKind::Integer;
        case TypeKind::Int64: case TypeKind::UInt32: case TypeKind::UInt64: return TypeKind::Int64;
        case TypeKind::Single: return TypeKind::Double;
        default: return k;
    }
}

// A number of any numeric type, scalar.
inline bool isNumeric(const Type& t) {
    return !t.array && (t.kind == TypeKind::Integer || t.kind == TypeKind::Double || isSized(t.kind));
}

int64_t doubleToInt64(double d);  // toward zero; NaN 0, beyond the range its end
int64_t int64Divide(int64_t a, int64_t b);
int64_t int64Modulo(int64_t a, int64_t b);

// `v`, a value of the arithmetic type `from`, as a value of the numeric type `to`.
Value convertNumber(const Value& v, TypeKind from, TypeKind to);

inline int64_t wrapAdd64(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
inline int64_t wrapSub64(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
inline int64_t wrapMul64(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }

struct NumberConvertNode final : ENode {
    TypeKind from, to;
    ENodePtr e;
    NumberConvertNode(TypeKind f, TypeKind t, ENodePtr x) : from(f), to(t), e(std::move(x)) {}
    Value eval(Frame& f) override { return convertNumber(e->eval(f), from, to); }
    ENodePtr* leftOperand() override { return &e; }
    Value finish(Frame&, Value v) override { return convertNumber(v, from, to); }
};

// Int64 arithmetic wraps in 64 bits.
struct Int64Ops {
    using T = int64_t;
    static T of(const Value& v) { return v.l; }
    static Value make(T x) { return Value::fromInt64(x); }
    static T add(T a, T b) { return wrapAdd64(a, b); }
    static T sub(T a, T b) { return wrapSub64(a, b); }
    static T mul(T a, T b) { return wrapMul64(a, b); }
    static T div(T a, T b) { return int64Divide(a, b); }
    static T mod(T a, T b) { return int64Modulo(a, b); }
};

template <Op O>
using Int64BinNode = WrappingBinNode<O, Int64Ops>;

struct Int64UnaryNode final : ENode {
    bool negate;  // else Not
    ENodePtr e;
    Int64UnaryNode(bool n, ENodePtr x) : negate(n), e(std::move(x)) {}
    Value eval(Frame& f) override { return finish(f, e->eval(f)); }
    ENodePtr* leftOperand() override { return &e; }
    Value finish(Frame&, Value v) override { return Value::fromInt64(negate ? wrapSub64(0, v.l) : ~v.l); }
};

ENodePtr int64Bin(Op op, ENodePtr a, ENodePtr b);

}  // namespace script
