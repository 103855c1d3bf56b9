#pragma once
// The reference systems of solver_cases.tsv written by hand in C++ on BigFloat, operation for
// operation as the script library performs them (an Integer operand goes in as a Double, x^k with
// an Integer k as an integer power). The benchmarks set them beside the same systems run as
// scripts.

#include <functional>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "bignum/bigfloat.h"
#include "context/solver_state.h"
#include "solver/action_rules.h"
#include "solver/newton.h"

namespace bench {

using Equations = std::function<void(const BigFloatArray& x, BigFloatArray& f)>;

// The reference systems' equations by hand, operation for operation as the script library
// performs them (an Integer operand goes in as a Double, x^k with an Integer k as an integer
// power).
inline const std::map<std::string, Equations>& handWritten() {
    static const std::map<std::string, Equations> equations = {
        {"sample_three_equations",
         [](const BigFloatArray& x, BigFloatArray& f) {
             f[0] = x[0].Operator_Power(3).Operator_Subtract(x[1].Operator_Power(2).Operator_Multiply(2.0))
                        .Operator_Add(x[2].Operator_Multiply(3.0)).Operator_Subtract(2.0);
             f[1] = x[1].Operator_Power(3).Operator_Add(x[2].Operator_Power(2).Operator_Multiply(4.0))
                        .Operator_Subtract(x[0].Operator_Multiply(7.0)).Operator_Subtract(23.0);
             f[2] = x[2].Operator_Power(3).Operator_Subtract(x[0].Operator_Power(2).Operator_Multiply(3.0))
                        .Operator_Subtract(x[1].Operator_Multiply(8.0)).Operator_Subtract(76.0);
         }},
        {"help_sin_tan",
         [](const BigFloatArray& x, BigFloatArray& f) {
             f[0] = zqSin(x[0]).Operator_Subtract(zqTan(x[1]));
             f[1] = zqCos(x[1]).Operator_Add(zqTan(x[0]));
         }},
        {"sqrt2",
         [](const BigFloatArray& x, BigFloatArray& f) { f[0] = x[0].Operator_Multiply(x[0]).Operator_Subtract(2.0); }},
        {"sqrt2_100_digits",
         [](const BigFloatArray& x, BigFloatArray& f) { f[0] = x[0].Operator_Multiply(x[0]).Operator_Subtract(2.0); }},
        {"help_myfunc",
         [](const BigFloatArray& x, BigFloatArray& f) {
             f[0] = x[0].Operator_Power(2).Operator_Add(x[0]).Operator_Add(1.0).Operator_Subtract(7.0);
         }},
        {"exp_log_2x2",
         [](const BigFloatArray& x, BigFloatArray& f) {
             f[0] = zqExp(x[0]).Operator_Subtract(x[1].Operator_Multiply(2.0));
             f[1] = zqLog(x[1]).Operator_Add(x[0].Operator_Power(2)).Operator_Subtract(1.0);
         }},
        {"circle_hyperbola",
         [](const BigFloatArray& x, BigFloatArray& f) {
             f[0] = x[0].Operator_Power(2).Operator_Add(x[1].Operator_Power(2)).Operator_Subtract(4.0);
             f[1] = x[0].Operator_Multiply(x[1]).Operator_Subtract(1.0);
         }},
        {"rosenbrock",
         [](const BigFloatArray& x, BigFloatArray& f) {
             f[0] = x[1].Operator_Subtract(x[0].Operator_Power(2)).Operator_Multiply(10.0);
             f[1] = x[0].Operator_SubtractRight(1.0);
         }},
        {"atan2_polar",
         [](const BigFloatArray& x, BigFloatArray& f) {
             f[0] = zqATan2(x[1], x[0]).Operator_Subtract(1.0);
             f[1] = x[0].Operator_Power(2).Operator_Add(x[1].Operator_Power(2)).Operator_Subtract(4.0);
         }},
        {"gamma_equals_10",
         [](const BigFloatArray& x, BigFloatArray& f) { f[0] = zqGamma(x[0]).Operator_Subtract(10.0); }},
        {"besselj0_first_zero",
         [](const BigFloatArray& x, BigFloatArray& f) {
             const BigFloat nu = BigFloat::Operator_Convert(0.0);
             f[0] = zqBesselJ(nu, x[0]);
         }},
        {"erf_inverse_half",
         [](const BigFloatArray& x, BigFloatArray& f) { f[0] = zqErf(x[0]).Operator_Subtract(0.5); }},
        {"broyden_tridiagonal_10",
         [](const BigFloatArray& x, BigFloatArray& f) {
             auto diagonal = [&](int i) { return x[i].Operator_Multiply(2.0).Operator_SubtractRight(3.0).Operator_Multiply(x[i]); };
             f[0] = diagonal(0).Operator_Subtract(x[1].Operator_Multiply(2.0)).Operator_Add(1.0);
             for (int i = 1; i <= 8; ++i)
                 f[i] = diagonal(i).Operator_Subtract(x[i - 1]).Operator_Subtract(x[i + 1].Operator_Multiply(2.0)).Operator_Add(1.0);
             f[9] = diagonal(9).Operator_Subtract(x[8]).Operator_Add(1.0);
         }},
    };
    return equations;
}

// The benchmark loop of iterate with hand-written equations: each iteration a fresh state read
// from the x() column (not timed), then the timed iterate. Returns the script runs of the last.
inline int64_t timeHandIterate(benchmark::State& st, int32_t n, const std::string& column, int32_t digits,
                               const Equations& equations) {
    int64_t runs = 0;
    for (auto _ : st) {
        st.PauseTiming();
        SolverState s;
        s.n = n;
        for (BigFloatArray* a : {&s.x, &s.f, &s.xt, &s.ft, &s.fc})
            redim(*a, n);
        zqSetPrecision(digits);
        zqSetOutputPrecision(digits);
        s.dx = BigFloat::Operator_Convert(kRelativeStep);
        readXColumn(s, column);
        int64_t count = 0;
        st.ResumeTiming();
        iterate(s, maxIterationsFor(digits), [&] {
            ++count;
            equations(s.x, s.f);
        });
        st.PauseTiming();
        if (s.det.Operator_Compare(int32_t{0}) == 0) {
            st.SkipWithError("Newton's Method failed");
            break;
        }
        runs = count;
        st.ResumeTiming();
    }
    return runs;
}

}  // namespace bench
