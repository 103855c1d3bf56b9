// Gamma, Beta and the regularised incomplete Beta function, through Arb.

#include <arb_hypgeom.h>

#include "bignum/arb_eval.h"

using namespace bignum;

namespace {

// |x| >= 2^40: Gamma(x) overflows (x >= 2^40) or underflows (x <= -2^40) the exponent range.
bool gammaOutOfRange(mpfr_srcptr x) noexcept { return mpfr_get_exp(x) > 40; }

// Whether a + b, computed exactly, is 0, -1, -2, ...
bool sumIsNonPositiveInteger(mpfr_srcptr a, mpfr_srcptr b) {
    const ArbNum x(a), y(b);
    ArbNum s;
    arb_add(s.get(), x.get(), y.get(), ARF_PREC_EXACT);
    return arf_sgn(arb_midref(s.get())) <= 0 && arf_is_int(arb_midref(s.get()));
}

}  // namespace

BigFloat zqGamma(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqGamma");
    if (isNonPositiveInteger(v)) raiseDomain("zqGamma", "pole at " + describe(v));
    if (gammaOutOfRange(v))
        throw zqOverflowOrNegativeException("zqGamma: result for " + describe(v) +
                                            " is beyond the exponent range");
    return arbUnary("zqGamma", arb_hypgeom_gamma, v);
}

// B(a, b) = Gamma(a) Gamma(b) / Gamma(a + b). A pole of Gamma(a) or Gamma(b) is a pole of B
// (raised even where a pole of Gamma(a + b) would cancel it); a pole of Gamma(a + b) alone
// makes B zero.
BigFloat zqBeta(const BigFloat& a, const BigFloat& b) {
    constexpr const char* op = "zqBeta";
    mpfr_srcptr va = need(a, op), vb = need(b, op);
    if (isNonPositiveInteger(va) || isNonPositiveInteger(vb))
        raiseDomain(op, "pole at (" + describe(va) + ", " + describe(vb) + ")");
    if (sumIsNonPositiveInteger(va, vb)) return exactValue(0);
    const ArbNum x(va), y(vb);
    return arbEvaluate(op, [&](arb_ptr res, slong prec) {
        ArbNum gb, sum;
        arb_hypgeom_gamma(res, x.get(), prec);
        arb_hypgeom_gamma(gb.get(), y.get(), prec);
        arb_mul(res, res, gb.get(), prec);
        arb_add(sum.get(), x.get(), y.get(), prec);
        arb_hypgeom_rgamma(sum.get(), sum.get(), prec);
        arb_mul(res, res, sum.get(), prec);
    });
}

// I_x(a, b) = B(x; a, b) / B(a, b) for a > 0, b > 0 and 0 <= x <= 1.
BigFloat zqIbeta(const BigFloat& a, const BigFloat& b, const BigFloat& x) {
    constexpr const char* op = "zqIbeta";
    mpfr_srcptr va = need(a, op), vb = need(b, op), vx = need(x, op);
    if (mpfr_sgn(va) <= 0 || mpfr_sgn(vb) <= 0)
        raiseDomain(op, "parameters (" + describe(va) + ", " + describe(vb) + ") not positive");
    if (mpfr_sgn(vx) < 0 || mpfr_cmp_ui(vx, 1) > 0)
        raiseDomain(op, "argument " + describe(vx) + " outside [0, 1]");
    if (mpfr_zero_p(vx)) return exactValue(0);
    if (mpfr_cmp_ui(vx, 1) == 0) return exactValue(1);
    const ArbNum pa(va), pb(vb), z(vx);
    return arbEvaluate(op, [&](arb_ptr res, slong prec) {
        arb_hypgeom_beta_lower(res, pa.get(), pb.get(), z.get(), 1, prec);
    });
}
