// The generalised exponential integral E_n(x) = int_1^inf e^(-x t) t^(-n) dt for real n, and
// Kummer's confluent hypergeometric function M(a, b, x) = 1F1(a; b; x), through Arb.
//
// M is a polynomial of degree m when a = -m is a non-positive integer, and e^x times one when
// b - a = -m (Kummer's transformation M(a, b, x) = e^x M(b - a, b, -x)). The polynomial's value
// is a rational number (the arguments are binary fractions), summed exactly here so that a zero
// of it comes out as exactly 0 instead of a ball that never excludes zero.

#include <arb_hypgeom.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include "bignum/arb_eval.h"

using namespace bignum;

namespace {

// Degrees up to this are summed exactly; higher ones go to Arb like any other a.
constexpr long kMaxExactDegree = 2000;

class Rational {
public:
    Rational() { fmpq_init(q_); }
    // The exact value of a finite MPFR number.
    explicit Rational(mpfr_srcptr x) {
        fmpq_init(q_);
        mpz_t m;
        mpz_init(m);
        const mpfr_exp_t e = mpfr_get_z_2exp(m, x);
        fmpz_set_mpz(fmpq_numref(q_), m);
        mpz_clear(m);
        if (e >= 0) fmpq_mul_2exp(q_, q_, static_cast<ulong>(e));
        else fmpq_div_2exp(q_, q_, static_cast<ulong>(-e));
    }
    ~Rational() { fmpq_clear(q_); }
    Rational(const Rational&) = delete;
    Rational& operator=(const Rational&) = delete;
    fmpq* get() { return q_; }

private:
    fmpq_t q_;
};

// M(-m, b, x) = sum_k t_k with t_0 = 1, t_(k+1) = t_k (k - m) x / ((b + k)(k + 1)).
void kummerPolynomial(fmpq* sum, long m, mpfr_srcptr b, mpfr_srcptr x) {
    Rational bq(b), xq(x), term, factor, denominator;
    fmpq_one(term.get());
    fmpq_one(sum);
    for (long k = 0; k < m; ++k) {
        fmpq_set_si(factor.get(), k - m, 1);
        fmpq_mul(factor.get(), factor.get(), xq.get());
        fmpq_set_si(denominator.get(), k, 1);
        fmpq_add(denominator.get(), denominator.get(), bq.get());
        fmpq_mul_si(denominator.get(), denominator.get(), k + 1);
        fmpq_div(factor.get(), factor.get(), denominator.get());
        fmpq_mul(term.get(), term.get(), factor.get());
        fmpq_add(sum, sum, term.get());
    }
}

// The degree m when x is one of 0, -1, ..., -kMaxExactDegree; otherwise -1.
long exactDegree(mpfr_srcptr x) {
    if (!isNonPositiveInteger(x) || mpfr_cmp_si(x, -kMaxExactDegree) < 0) return -1;
    return -mpfr_get_si(x, MPFR_RNDN);
}

// The degree m when b - a, computed exactly, is one of 0, -1, ..., -kMaxExactDegree; else -1.
long degreeOfDifference(mpfr_srcptr a, mpfr_srcptr b) {
    const ArbNum x(a), y(b);
    ArbNum d;
    arb_sub(d.get(), y.get(), x.get(), ARF_PREC_EXACT);
    arf_srcptr v = arb_midref(d.get());
    if (!arf_is_int(v) || arf_sgn(v) > 0 || arf_cmp_si(v, -kMaxExactDegree) < 0) return -1;
    return -arf_get_si(v, ARF_RND_DOWN);
}

}  // namespace

BigFloat zqExpInt(const BigFloat& n, const BigFloat& x) {
    constexpr const char* op = "zqExpInt";
    mpfr_srcptr vn = need(n, op), vx = need(x, op);
    if (mpfr_sgn(vx) < 0) raiseDomain(op, "no real value at x = " + describe(vx));
    const ArbNum s(vn), z(vx);
    if (mpfr_zero_p(vx)) {
        // E_n(0) = 1 / (n - 1), finite only for n > 1.
        if (mpfr_cmp_ui(vn, 1) <= 0)
            raiseDomain(op, "infinite at x = 0 for order " + describe(vn));
        return arbEvaluate(op, [&](arb_ptr res, slong prec) {
            arb_sub_ui(res, s.get(), 1, prec);
            arb_inv(res, res, prec);
        });
    }
    return arbEvaluate(op, [&](arb_ptr res, slong prec) {
        arb_hypgeom_expint(res, s.get(), z.get(), prec);
    });
}

BigFloat zqKummerM(const BigFloat& a, const BigFloat& b, const BigFloat& x) {
    constexpr const char* op = "zqKummerM";
    mpfr_srcptr va = need(a, op), vb = need(b, op), vx = need(x, op);
    if (isNonPositiveInteger(vb))
        raiseDomain(op, "b = " + describe(vb) + " is a pole of the series");
    if (mpfr_zero_p(va) || mpfr_zero_p(vx)) return exactValue(1);
    if (const long m = exactDegree(va); m >= 0) {
        Rational sum;
        kummerPolynomial(sum.get(), m, vb, vx);
        return arbEvaluate(op, [&](arb_ptr res, slong prec) { arb_set_fmpq(res, sum.get(), prec); });
    }
    if (const long m = degreeOfDifference(va, vb); m >= 0) {
        mpfr_t minusX;
        mpfr_init2(minusX, mpfr_get_prec(vx));
        mpfr_neg(minusX, vx, MPFR_RNDN);  // exact
        Rational sum;
        kummerPolynomial(sum.get(), m, vb, minusX);
        mpfr_clear(minusX);
        if (fmpq_is_zero(sum.get())) return exactValue(0);
        const ArbNum z(vx);
        return arbEvaluate(op, [&](arb_ptr res, slong prec) {
            ArbNum p;
            arb_set_fmpq(p.get(), sum.get(), prec);
            arb_exp(res, z.get(), prec);
            arb_mul(res, res, p.get(), prec);
        });
    }
    const ArbNum pa(va), pb(vb), z(vx);
    return arbEvaluate(op, [&](arb_ptr res, slong prec) {
        arb_hypgeom_1f1(res, pa.get(), pb.get(), z.get(), 0, prec);
    });
}
