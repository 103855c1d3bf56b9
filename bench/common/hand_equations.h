#pragma once
// The reference systems of solver_cases.tsv written by hand in C++ on BigFloat, operation for
// operation as the script library performs them (an Integer operand goes in as a Double, x^k with
// an Integer k as an integer power). The benchmarks set them beside the same systems run as
// scripts.

#include <functional>
#include <map>
#include <string>

#include "bignum/bigfloat.h"
#include "context/solver_state.h"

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

}  // namespace bench
