// Bessel functions J, Y, I and K of real order n, through Arb.
//
// Arb computes them for x > 0. The rest follows from the standard definitions:
//   integer n:  J_-n = (-1)^n J_n,  Y_-n = (-1)^n Y_n,  I_-n = I_n,
//               J_n(-x) = (-1)^n J_n(x),  I_n(-x) = (-1)^n I_n(x);
//   any n:      K_-n = K_n;
//   x = 0:      J_0 = I_0 = 1; J_n = I_n = 0 for n > 0 and for integer n; infinite for
//               non-integer n < 0;
//   non-integer n at x < 0 and Y, K at x <= 0 have no real value.

#include <arb_hypgeom.h>

#include <cstdlib>

#include "bignum/arb_eval.h"

using namespace bignum;

namespace {

using BesselFn = void (*)(arb_ptr, arb_srcptr, arb_srcptr, slong);

// Extra precision for J and Y, which oscillate. At a huge x the phase x - (n/2 + 1/4) pi costs
// about as many bits as x's exponent, and Arb's expansion says nothing until the precision passes
// some 1.2 to 1.5 times that exponent: twice the exponent covers it. For x near a large order n
// the series cancels about n bits (J(1e5, 1e5) needs 67,000, J(1e5, 5e4) some 120,000).
slong oscillatingAllowance(mpfr_srcptr n, mpfr_srcptr x) noexcept {
    slong bits = 2 * growingExponent(x);
    if (mpfr_cmpabs_ui(n, kMaxGrowingOrder) <= 0)
        bits += 2 * std::labs(mpfr_get_si(n, MPFR_RNDA));
    return bits;
}

// Computes f(n, x) with n and x replaced by their absolute values where asked, negating the
// result when 'negate' is set; extraBits go beyond the loop's ordinary cap.
BigFloat besselAt(const char* op, BesselFn f, mpfr_srcptr n, mpfr_srcptr x, bool absOrder,
                  bool absArgument, bool negate, slong extraBits) {
    ArbNum nu(n), z(x);
    if (absOrder) arb_abs(nu.get(), nu.get());
    if (absArgument) arb_abs(z.get(), z.get());
    return arbEvaluate(op, [&](arb_ptr res, slong prec) {
        f(res, nu.get(), z.get(), prec);
        if (negate) arb_neg(res, res);
    }, extraBits);
}

// J_n(x) or I_n(x); signedOrderReflection selects J's rule for negative integer orders
// (J_-n = (-1)^n J_n) over I's (I_-n = I_n).
BigFloat besselFirstKind(const char* op, BesselFn f, bool signedOrderReflection,
                         mpfr_srcptr n, mpfr_srcptr x, slong extraBits) {
    const bool integer = isInteger(n);
    if (mpfr_zero_p(x)) {
        if (mpfr_zero_p(n)) return exactValue(1);
        if (mpfr_sgn(n) > 0 || integer) return exactValue(0);
        raiseDomain(op, "infinite at x = 0 for order " + describe(n));
    }
    if (mpfr_sgn(x) < 0 && !integer)
        raiseDomain(op, "no real value at x = " + describe(x) + " for order " + describe(n));
    if (!integer) return besselAt(op, f, n, x, false, false, false, extraBits);
    const bool odd = isOddInteger(n);
    bool negate = odd && mpfr_sgn(x) < 0;
    if (signedOrderReflection && odd && mpfr_sgn(n) < 0) negate = !negate;
    return besselAt(op, f, n, x, true, true, negate, extraBits);
}

void requirePositive(const char* op, mpfr_srcptr x) {
    if (mpfr_sgn(x) <= 0) raiseDomain(op, "no real value at x = " + describe(x));
}

}  // namespace

BigFloat zqBesselJ(const BigFloat& n, const BigFloat& x) {
    mpfr_srcptr vn = need(n, "zqBesselJ"), vx = need(x, "zqBesselJ");
    return besselFirstKind("zqBesselJ", arb_hypgeom_bessel_j, true, vn, vx,
                           oscillatingAllowance(vn, vx));
}

BigFloat zqBesselI(const BigFloat& n, const BigFloat& x) {
    mpfr_srcptr vn = need(n, "zqBesselI"), vx = need(x, "zqBesselI");
    return besselFirstKind("zqBesselI", arb_hypgeom_bessel_i, false, vn, vx, 0);
}

BigFloat zqBesselY(const BigFloat& n, const BigFloat& x) {
    mpfr_srcptr vn = need(n, "zqBesselY"), vx = need(x, "zqBesselY");
    requirePositive("zqBesselY", vx);
    const slong extraBits = oscillatingAllowance(vn, vx);
    if (isInteger(vn) && mpfr_sgn(vn) < 0)
        return besselAt("zqBesselY", arb_hypgeom_bessel_y, vn, vx, true, false, isOddInteger(vn),
                        extraBits);
    return besselAt("zqBesselY", arb_hypgeom_bessel_y, vn, vx, false, false, false, extraBits);
}

BigFloat zqBesselK(const BigFloat& n, const BigFloat& x) {
    mpfr_srcptr vn = need(n, "zqBesselK"), vx = need(x, "zqBesselK");
    requirePositive("zqBesselK", vx);
    return besselAt("zqBesselK", arb_hypgeom_bessel_k, vn, vx, true, false, false, 0);
}
