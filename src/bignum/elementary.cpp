// Elementary functions and constants. Abs, Sqr and Sqrt are MPFR's correctly rounded
// operations; the transcendental functions run through Arb (arbEvaluate), after their exact
// values (f(0), log 1, acos 1, ...) and domain edges are settled here.

#include "bignum/arb_eval.h"

using namespace bignum;

namespace {

// |x| >= 2^40: far beyond the argument at which exp overflows (about 7.4e8 for MPFR's default
// exponent range), so the result is out of range without computing it.
bool expOutOfRange(mpfr_srcptr x) noexcept { return mpfr_get_exp(x) > 40; }

[[noreturn]] void raiseExpRange(const char* op, mpfr_srcptr x) {
    throw zqOverflowOrNegativeException(std::string(op) + ": result for " + describe(x) +
                                        " is beyond the exponent range");
}

}  // namespace

BigFloat zqAbs(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqAbs");
    return compute("zqAbs", [&](mpfr_ptr r) { mpfr_abs(r, v, MPFR_RNDN); });
}

BigFloat zqSqr(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqSqr");
    return compute("zqSqr", [&](mpfr_ptr r) { mpfr_sqr(r, v, MPFR_RNDN); });
}

BigFloat zqSqrt(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqSqrt");
    if (mpfr_sgn(v) < 0)
        throw zqNegativeNumberException("zqSqrt: square root of the negative number " +
                                        describe(v));
    return compute("zqSqrt", [&](mpfr_ptr r) { mpfr_sqrt(r, v, MPFR_RNDN); });
}

BigFloat zqLog(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqLog");
    if (mpfr_sgn(v) <= 0)
        throw zqNegativeOrZeroException("zqLog: logarithm of " + describe(v));
    if (mpfr_cmp_ui(v, 1) == 0) return exactValue(0);
    return arbUnary("zqLog", arb_log, v);
}

BigFloat zqExp(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqExp");
    if (mpfr_zero_p(v)) return exactValue(1);
    if (expOutOfRange(v)) raiseExpRange("zqExp", v);
    return arbUnary("zqExp", arb_exp, v);
}

BigFloat zqSin(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqSin");
    if (mpfr_zero_p(v)) return exactValue(0);
    return arbUnary("zqSin", arb_sin, v, reductionAllowance(v));
}

BigFloat zqCos(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqCos");
    if (mpfr_zero_p(v)) return exactValue(1);
    return arbUnary("zqCos", arb_cos, v, reductionAllowance(v));
}

BigFloat zqTan(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqTan");
    if (mpfr_zero_p(v)) return exactValue(0);
    return arbUnary("zqTan", arb_tan, v, reductionAllowance(v));
}

BigFloat zqASin(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqASin");
    if (mpfr_cmpabs_ui(v, 1) > 0) raiseDomain("zqASin", "argument " + describe(v) + " outside [-1, 1]");
    if (mpfr_zero_p(v)) return exactValue(0);
    return arbUnary("zqASin", arb_asin, v);
}

BigFloat zqACos(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqACos");
    if (mpfr_cmpabs_ui(v, 1) > 0) raiseDomain("zqACos", "argument " + describe(v) + " outside [-1, 1]");
    if (mpfr_cmp_ui(v, 1) == 0) return exactValue(0);
    return arbUnary("zqACos", arb_acos, v);
}

BigFloat zqATan(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqATan");
    if (mpfr_zero_p(v)) return exactValue(0);
    return arbUnary("zqATan", arb_atan, v);
}

BigFloat zqSinh(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqSinh");
    if (mpfr_zero_p(v)) return exactValue(0);
    if (expOutOfRange(v)) raiseExpRange("zqSinh", v);
    return arbUnary("zqSinh", arb_sinh, v);
}

BigFloat zqCosh(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqCosh");
    if (mpfr_zero_p(v)) return exactValue(1);
    if (expOutOfRange(v)) raiseExpRange("zqCosh", v);
    return arbUnary("zqCosh", arb_cosh, v);
}

BigFloat zqTanh(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqTanh");
    if (mpfr_zero_p(v)) return exactValue(0);
    return arbUnary("zqTanh", arb_tanh, v);
}

BigFloat zqASinh(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqASinh");
    if (mpfr_zero_p(v)) return exactValue(0);
    return arbUnary("zqASinh", arb_asinh, v);
}

BigFloat zqACosh(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqACosh");
    const int c = mpfr_cmp_ui(v, 1);
    if (c < 0) raiseDomain("zqACosh", "argument " + describe(v) + " below 1");
    if (c == 0) return exactValue(0);
    return arbUnary("zqACosh", arb_acosh, v);
}

BigFloat zqATanh(const BigFloat& x) {
    mpfr_srcptr v = need(x, "zqATanh");
    if (mpfr_cmpabs_ui(v, 1) >= 0)
        raiseDomain("zqATanh", "argument " + describe(v) + " outside (-1, 1)");
    if (mpfr_zero_p(v)) return exactValue(0);
    return arbUnary("zqATanh", arb_atanh, v);
}

// The angle of the point (x, y) in (-pi, pi]: the positive x axis gives 0, the negative x axis
// +pi. The origin, where every angle fits, gives 0 as the C library's atan2 does.
BigFloat zqATan2(const BigFloat& y, const BigFloat& x) {
    mpfr_srcptr vy = need(y, "zqATan2"), vx = need(x, "zqATan2");
    if (mpfr_zero_p(vy) && mpfr_sgn(vx) >= 0) return exactValue(0);
    return arbBinary("zqATan2", arb_atan2, vy, vx);
}

BigFloat zqPi() {
    return arbEvaluate("zqPi", [](arb_ptr res, slong prec) { arb_const_pi(res, prec); });
}

BigFloat zqEulerGamma() {
    return arbEvaluate("zqEulerGamma", [](arb_ptr res, slong prec) { arb_const_euler(res, prec); });
}
