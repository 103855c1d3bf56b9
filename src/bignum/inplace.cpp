// In-place arithmetic: the Operator_ calls' results written into values nobody else holds.
//
// The checks are those of the Operator_ calls, in their order: nil operands, a zero divisor, then
// the result through finishIrregular(). An underflow is told by MPFR's ternary value rather than
// its flags: with round-to-nearest a zero result is inexact exactly when the exact result was a
// non-zero value too small for the exponent range.

#include "bignum/inplace.h"

#include <type_traits>

#include "bignum/bignum_internal.h"

using namespace bignum;

static_assert(std::is_same_v<long, mpfr_prec_t>, "the header keeps precisions as long");

namespace {

// Ends an operation that wrote v in place: as finish() does, and a value that raises is made zero
// so that no handle ever holds an infinity or a NaN.
inline void settle(mpfr_ptr v, int ternary, const char* op) {
    if (mpfr_regular_p(v)) [[likely]]
        return;
    if (mpfr_zero_p(v) && ternary == 0) {  // an exact zero, made +0
        if (mpfr_signbit(v)) mpfr_set_zero(v, 1);
        return;
    }
    try {
        finishIrregular(v, mpfr_zero_p(v) && ternary != 0, op);
    } catch (...) {
        mpfr_set_zero(v, 1);
        throw;
    }
}

// The MPFR value behind an operand; a nil one raises as need() does.
inline mpfr_srcptr operand(const BigFloat& x, const char* op) {
    if (x.isNil()) [[unlikely]]
        return need(x, op);
    return x.rep()->ptr();
}

// True when r's value may be written in place: nobody else holds it and it has `bits`.
inline bool writable(const BigFloat& r, mpfr_prec_t bits) {
    const BigFloat::Rep* rep = r.rep();
    return rep != nullptr && rep->refs == 1 && mpfr_get_prec(rep->ptr()) == bits;
}

// Applies op to the destination r: in place when r is writable, otherwise into a new value that
// replaces r once it is finished (r's old value stays an operand until then).
template <class Op>
inline void store(BigFloat& r, mpfr_prec_t bits, const char* name, Op&& op) {
    if (writable(r, bits)) {
        mpfr_ptr v = mp(r);
        settle(v, op(v), name);
        return;
    }
    BigFloat result(newRep(bits));
    mpfr_ptr v = mp(result);
    settle(v, op(v), name);
    r = std::move(result);
}

// r = combine(r, a * b), the product rounded into `product` first; op names the combination.
template <int (*combine)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)>
inline void combineProduct(BigFloat& r, const BigFloat& a, const BigFloat& b, BigFloat& product,
                           mpfr_prec_t bits, const char* op) {
    constexpr const char* mul = "Operator_Multiply";
    mpfr_srcptr x = operand(a, mul), y = operand(b, mul);
    mpfr_ptr p = mp(product);
    // An exact zero product may keep its sign: r + (-0) and r - (-0) give what r + 0 and r - 0
    // give, since r is never -0.
    if (const int t = mpfr_mul(p, x, y, MPFR_RNDN); !mpfr_zero_p(p) || t != 0) settle(p, t, mul);
    mpfr_srcptr s = operand(r, op);
    store(r, bits, op, [&](mpfr_ptr v) { return combine(v, s, p, MPFR_RNDN); });
}

}  // namespace

InPlaceArithmetic::InPlaceArithmetic()
    : bits_(valueBits()), workingBits_(workingBits()), product_(newRep(bits_)),
      roundedA_(newRep(workingBits_)), roundedB_(newRep(workingBits_)) {}

void InPlaceArithmetic::negate(BigFloat& r) const {
    if (!writable(r, bits_)) {
        r = r.Operator_Negate();
        return;
    }
    mpfr_ptr v = mp(r);
    if (!mpfr_zero_p(v)) mpfr_neg(v, v, MPFR_RNDN);  // exact; a zero stays +0
}

void InPlaceArithmetic::divide(BigFloat& r, const BigFloat& d) const {
    constexpr const char* op = "Operator_Divide";
    mpfr_srcptr a = operand(r, op), b = operand(d, op);
    if (mpfr_zero_p(b)) raiseDivideByZero(op);
    store(r, bits_, op, [&](mpfr_ptr v) { return mpfr_div(v, a, b, MPFR_RNDN); });
}

void InPlaceArithmetic::divideNegated(BigFloat& r, const BigFloat& d) const {
    divide(r, d);
    mpfr_ptr v = mp(r);  // r is now a value of its own at bits_
    if (!mpfr_zero_p(v)) mpfr_neg(v, v, MPFR_RNDN);
}

void InPlaceArithmetic::addProduct(BigFloat& r, const BigFloat& a, const BigFloat& b) {
    combineProduct<mpfr_add>(r, a, b, product_, bits_, "Operator_Add");
}

void InPlaceArithmetic::addProducts(BigFloat* row, const BigFloat& factor, const BigFloat* source,
                                    int32_t count, int32_t skip) {
    for (int32_t k = 0; k < count; ++k)
        if (k != skip)
            combineProduct<mpfr_add>(row[k], factor, source[k], product_, bits_, "Operator_Add");
}

void InPlaceArithmetic::subtractProduct(BigFloat& r, const BigFloat& a, const BigFloat& b) {
    combineProduct<mpfr_sub>(r, a, b, product_, bits_, "Operator_Subtract");
}

void InPlaceArithmetic::differenceQuotient(BigFloat& r, const BigFloat& a, const BigFloat& b,
                                           const BigFloat& h) {
    constexpr const char* sub = "Operator_Subtract";
    mpfr_srcptr x = operand(a, sub), y = operand(b, sub);
    mpfr_ptr d = mp(product_);
    settle(d, mpfr_sub(d, x, y, MPFR_RNDN), sub);
    constexpr const char* div = "Operator_Divide";
    mpfr_srcptr z = operand(h, div);
    if (mpfr_zero_p(z)) raiseDivideByZero(div);
    store(r, bits_, div, [&](mpfr_ptr v) { return mpfr_div(v, d, z, MPFR_RNDN); });
}

bool InPlaceArithmetic::greaterMagnitude(const BigFloat& a, const BigFloat& b) {
    constexpr const char* op = "zqAbs";
    mpfr_srcptr x = operand(a, op), y = operand(b, op);
    if (mpfr_get_prec(x) > bits_ || mpfr_get_prec(y) > bits_)
        // zqAbs would round these to the precision of new values first: let it.
        return zqAbs(a).Operator_Compare(zqAbs(b)) > 0;
    // The absolute values are exact. Rounding to the working precision keeps their order but may
    // make them equal, so only a greater |a| needs the rounded comparison.
    if (mpfr_cmpabs(x, y) <= 0) return false;
    if (mpfr_zero_p(y)) return true;
    mpfr_ptr ra = mp(roundedA_), rb = mp(roundedB_);
    mpfr_abs(ra, x, MPFR_RNDN);
    mpfr_abs(rb, y, MPFR_RNDN);
    return mpfr_cmp(ra, rb) > 0;
}
