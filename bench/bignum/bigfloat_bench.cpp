// The BigFloat layer against the bare library call it stands on, operation by operation, at
// 32, 100, 1,000 and 10,000 figures. A bare call that makes a new value includes the result's
// init and clear, as the layer's does; it runs at the precision the layer's values carry
// (working bits plus 32 guard bits). Inputs are full-precision irrationals (sqrt 3, sqrt 5) so
// that no function takes a shortcut for short or exact arguments.
//
// Read the pairs side by side: BM_Layer_Exp/1000 against BM_Bare_Exp/1000, and so on.

#include <arb.h>
#include <arb_hypgeom.h>
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cmath>

#include "bignum/bigfloat.h"

namespace {

// Bits of a value at the given figures: ceil(figures * log2 10) plus the guard bits.
mpfr_prec_t valueBits(int64_t figures) {
    return static_cast<mpfr_prec_t>(std::ceil(static_cast<double>(figures) * 3.3219280948873623)) +
           32;
}

// sqrt(3) and sqrt(5) at the given figures, as BigFloats and as MPFR and Arb values.
struct Inputs {
    explicit Inputs(int64_t figures) : bits(valueBits(figures)) {
        zqSetPrecision(static_cast<int32_t>(figures));
        x = zqSqrt(BigFloat(3.0));
        y = zqSqrt(BigFloat(5.0));
        mpfr_inits2(bits, mx, my, static_cast<mpfr_ptr>(nullptr));
        mpfr_sqrt_ui(mx, 3, MPFR_RNDN);
        mpfr_sqrt_ui(my, 5, MPFR_RNDN);
        arb_init(ax);
        arb_init(ay);
        arb_init(order);
        arf_set_mpfr(arb_midref(ax), mx);
        arf_set_mpfr(arb_midref(ay), my);
        arb_set_si(order, 1);
    }
    ~Inputs() {
        mpfr_clears(mx, my, static_cast<mpfr_ptr>(nullptr));
        arb_clear(ax);
        arb_clear(ay);
        arb_clear(order);
    }
    mpfr_prec_t bits;
    BigFloat x, y;
    mpfr_t mx, my;
    arb_t ax, ay, order;
};

template <class Op>
void layer(benchmark::State& state, Op op) {
    Inputs in(state.range(0));
    for (auto _ : state) {
        BigFloat r = op(in.x, in.y);
        benchmark::DoNotOptimize(r);
    }
}

template <class Op>
void bareMpfr(benchmark::State& state, Op op) {
    Inputs in(state.range(0));
    for (auto _ : state) {
        mpfr_t r;
        mpfr_init2(r, in.bits);
        op(r, in.mx, in.my);
        benchmark::DoNotOptimize(r);
        mpfr_clear(r);
    }
}

template <class Op>
void bareArb(benchmark::State& state, Op op) {
    Inputs in(state.range(0));
    for (auto _ : state) {
        arb_t r;
        arb_init(r);
        op(r, in, static_cast<slong>(in.bits));
        benchmark::DoNotOptimize(r);
        arb_clear(r);
    }
}

void BM_Layer_Add(benchmark::State& s) {
    layer(s, [](const BigFloat& x, const BigFloat& y) { return x.Operator_Add(y); });
}
void BM_Bare_Add(benchmark::State& s) {
    bareMpfr(s, [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y) { mpfr_add(r, x, y, MPFR_RNDN); });
}
void BM_Layer_Multiply(benchmark::State& s) {
    layer(s, [](const BigFloat& x, const BigFloat& y) { return x.Operator_Multiply(y); });
}
void BM_Bare_Multiply(benchmark::State& s) {
    bareMpfr(s, [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y) { mpfr_mul(r, x, y, MPFR_RNDN); });
}
void BM_Layer_Divide(benchmark::State& s) {
    layer(s, [](const BigFloat& x, const BigFloat& y) { return x.Operator_Divide(y); });
}
void BM_Bare_Divide(benchmark::State& s) {
    bareMpfr(s, [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y) { mpfr_div(r, x, y, MPFR_RNDN); });
}
void BM_Layer_Sqrt(benchmark::State& s) {
    layer(s, [](const BigFloat& x, const BigFloat&) { return zqSqrt(x); });
}
void BM_Bare_Sqrt(benchmark::State& s) {
    bareMpfr(s, [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { mpfr_sqrt(r, x, MPFR_RNDN); });
}
void BM_Layer_Exp(benchmark::State& s) {
    layer(s, [](const BigFloat& x, const BigFloat&) { return zqExp(x); });
}
void BM_Bare_Exp(benchmark::State& s) {
    bareArb(s, [](arb_ptr r, const Inputs& in, slong prec) { arb_exp(r, in.ax, prec); });
}
void BM_Layer_Sin(benchmark::State& s) {
    layer(s, [](const BigFloat& x, const BigFloat&) { return zqSin(x); });
}
void BM_Bare_Sin(benchmark::State& s) {
    bareArb(s, [](arb_ptr r, const Inputs& in, slong prec) { arb_sin(r, in.ax, prec); });
}
void BM_Layer_Gamma(benchmark::State& s) {
    layer(s, [](const BigFloat& x, const BigFloat&) { return zqGamma(x); });
}
void BM_Bare_Gamma(benchmark::State& s) {
    bareArb(s, [](arb_ptr r, const Inputs& in, slong prec) { arb_hypgeom_gamma(r, in.ax, prec); });
}
void BM_Layer_BesselJ(benchmark::State& s) {
    static const BigFloat kOrder(1.0);
    layer(s, [](const BigFloat&, const BigFloat& y) { return zqBesselJ(kOrder, y); });
}
void BM_Bare_BesselJ(benchmark::State& s) {
    bareArb(s, [](arb_ptr r, const Inputs& in, slong prec) {
        arb_hypgeom_bessel_j(r, in.order, in.ay, prec);
    });
}

#define ZERIFEX_PAIR(name)                                                            \
    BENCHMARK(BM_Layer_##name)->Arg(32)->Arg(100)->Arg(1000)->Arg(10000)              \
        ->Unit(benchmark::kMicrosecond);                                              \
    BENCHMARK(BM_Bare_##name)->Arg(32)->Arg(100)->Arg(1000)->Arg(10000)               \
        ->Unit(benchmark::kMicrosecond);

ZERIFEX_PAIR(Add)
ZERIFEX_PAIR(Multiply)
ZERIFEX_PAIR(Divide)
ZERIFEX_PAIR(Sqrt)
ZERIFEX_PAIR(Exp)
ZERIFEX_PAIR(Sin)
ZERIFEX_PAIR(Gamma)
ZERIFEX_PAIR(BesselJ)

}  // namespace
