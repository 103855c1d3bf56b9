// Error functions and the normalised Fresnel integrals S(x) = int_0^x sin(pi t^2 / 2) dt and
// C(x) = int_0^x cos(pi t^2 / 2) dt, through Arb.

#include <arb_hypgeom.h>

#include "bignum/arb_eval.h"

using namespace bignum;

BigFloat zqErf(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqErf");
    // A zero argument returns its exact value (erf 0 = 0, erfc 0 = 1, S 0 = C 0 = 0) without an
    // Arb evaluation, here and in the three functions below.
    if (mpfr_zero_p(v)) return exactValue(0);
    return arbUnary("zqErf", arb_hypgeom_erf, v);
}

BigFloat zqErfc(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqErfc");
    if (mpfr_zero_p(v)) return exactValue(1);
    return arbUnary("zqErfc", arb_hypgeom_erfc, v);
}

BigFloat zqFresnelS(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqFresnelS");
    if (mpfr_zero_p(v)) return exactValue(0);
    const ArbNum z(v);
    return arbEvaluate("zqFresnelS", [&](arb_ptr res, slong prec) {
        // Arb writes S to the first output and C to the second, skipping a null one; the flag 1
        // selects the normalised integrals with pi t^2 / 2.
        arb_hypgeom_fresnel(res, nullptr, z.get(), 1, prec);
    });
}

BigFloat zqFresnelC(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqFresnelC");
    if (mpfr_zero_p(v)) return exactValue(0);
    const ArbNum z(v);
    return arbEvaluate("zqFresnelC", [&](arb_ptr res, slong prec) {
        arb_hypgeom_fresnel(nullptr, res, z.get(), 1, prec);
    });
}
