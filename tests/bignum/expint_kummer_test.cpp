// The generalised exponential integral E_n(x) and Kummer's function M(a, b, x): identities at
// 1,000 figures, exact polynomial cases, domain edges and agreement between two precisions.

#include "test_support.h"

namespace {

// Tests the generalised exponential integral zqExpInt(order, x) and Kummer's function zqKummerM(a,
// b, x) through parameterised tables, each TEST_P running one row. Identity rows give two
// expressions to expectIdentity with 1000, and exact rows compare 32-figure Str text with
// literals. Domain rows compare the exception class raisedBy reports with a name or "none".
// Two-precision rows fix the other arguments inside a lambda and vary one through
// expectSameAtTwoPrecisions. The recurrence row shows the order coming first in every zqExpInt
// call.
class ExpIntKummerIdentity : public testing::TestWithParam<IdentityRow> {};

TEST_P(ExpIntKummerIdentity, HoldsAtOneThousandFigures) { expectIdentity(GetParam(), 1000); }

// ExpIntOrderZero uses E_0(x) = e^-x / x, and ExpIntAtZero uses E_n(0) = 1/(n - 1) for n > 1, here
// 1/2.5.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpIntKummerIdentity,
    testing::Values(
        // n E_(n+1)(x) = e^(-x) - x E_n(x)
        IdentityRow{"ExpIntRecurrence",
                    [] { return zqExpInt(bf("2.5"), bf("2")).Operator_Multiply(bf("1.5")); },
                    [] {
                        // With n = 1.5 and x = 2: 1.5 E_2.5(2) = e^-2 - 2 E_1.5(2), so non-integer
                        // orders are exercised.
                        return zqExp(bf("-2")).Operator_Subtract(
                            zqExpInt(bf("1.5"), bf("2")).Operator_Multiply(2.0));
                    }},
        IdentityRow{"ExpIntOrderZero", [] { return zqExpInt(bf("0"), bf("3.5")); },
                    [] { return zqExp(bf("-3.5")).Operator_Divide(bf("3.5")); }},
        IdentityRow{"ExpIntAtZero", [] { return zqExpInt(bf("3.5"), bf("0")); },
                    [] { return BigFloat(1.0).Operator_Divide(bf("2.5")); }},
        // E_(1/2)(x) = sqrt(pi / x) erfc(sqrt x)
        IdentityRow{"ExpIntHalfOrder", [] { return zqExpInt(bf("0.5"), bf("2")); },
                    [] {
                        // With x = 2, sqrt(pi/x) is sqrt(pi/2) and erfc takes sqrt 2.
                        return zqSqrt(zqPi().Operator_Divide(2.0)).Operator_Multiply(zqErfc(zqSqrt(bf("2"))));
                    }},
        // Kummer's transformation M(a, b, x) = e^x M(b - a, b, -x)
        IdentityRow{"KummerTransformation", [] { return zqKummerM(bf("0.5"), bf("2.5"), bf("1.5")); },
                    [] { return zqExp(bf("1.5")).Operator_Multiply(zqKummerM(bf("2"), bf("2.5"), bf("-1.5"))); }},
        IdentityRow{"KummerTransformedPolynomial", [] { return zqKummerM(bf("4.5"), bf("2.5"), bf("0.75")); },
                    [] {
                        // M(4.5, 2.5, x) = e^x (1 + 4x/5 + 4x^2/35) by Kummer's transformation
                        const BigFloat x = bf("0.75");
                        // The polynomial is M(-2, 2.5, -x) = 1 + 0.8x + 4x^2/35; at x = 0.75 it is
                        // 1 + 0.6 + 0.0642857... = 1.6642857...
                        const BigFloat p = BigFloat(1.0)
                                               .Operator_Add(x.Operator_Multiply(4.0).Operator_Divide(int32_t{5}))
                                               .Operator_Add(zqSqr(x).Operator_Multiply(4.0).Operator_Divide(int32_t{35}));
                        return zqExp(x).Operator_Multiply(p);
                    }},
        IdentityRow{"KummerExp", [] { return zqKummerM(bf("3.25"), bf("3.25"), bf("-0.7")); },
                    [] { return zqExp(bf("-0.7")); }},
        IdentityRow{"KummerClosedForm", [] { return zqKummerM(bf("1"), bf("2"), bf("1.3")); },
                    [] { return zqExp(bf("1.3")).Operator_Subtract(1.0).Operator_Divide(bf("1.3")); }},
        // M(-2, 1/2, x) = 1 - 4x + 4x^2/3 (a Hermite polynomial): -0.08 at x = 0.3
        IdentityRow{"KummerPolynomial", [] { return zqKummerM(bf("-2"), bf("0.5"), bf("0.3")); },
                    [] { return bf("-0.08"); }}),
    identityName);

class ExpIntKummerExact : public testing::TestWithParam<ExactValueRow> {};

TEST_P(ExpIntKummerExact, IsExact) {
    PrecisionScope scope(32);
    EXPECT_EQ(Str(GetParam().call()), GetParam().text);
}

// M(-3, 2, x) = 1 - 1.5x + x^2/2 - x^3/24, so at 1.5 it equals 1 - 2.25 + 1.125 - 0.140625 =
// -0.265625, and Str must print it in full. When a = 0 every term past the first vanishes, giving
// 1 even with b negative.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpIntKummerExact,
    testing::Values(
        ExactValueRow{"ExpIntTwoAtZero", [] { return zqExpInt(bf("2"), bf("0")); }, "1"},
        ExactValueRow{"KummerAtZero", [] { return zqKummerM(bf("2.5"), bf("3.5"), bf("0")); }, "1"},
        ExactValueRow{"KummerAZero", [] { return zqKummerM(bf("0"), bf("-2.5"), bf("7")); }, "1"},
        // A zero of a polynomial case is exactly zero: M(-1, 2, x) = 1 - x/2 at x = 2.
        ExactValueRow{"KummerPolynomialRoot", [] { return zqKummerM(bf("-1"), bf("2"), bf("2")); }, "0"},
        // M(-2, 3, x) = 1 - 2x/3 + x^2/12, zero at x = 6
        ExactValueRow{"KummerPolynomialRootDegreeTwo", [] { return zqKummerM(bf("-2"), bf("3"), bf("6")); },
                      "0"},
        // M(2, 1, x) = e^x (1 + x): b - a = -1 makes it e^x times a polynomial, zero at x = -1
        ExactValueRow{"KummerTransformedPolynomialRoot", [] { return zqKummerM(bf("2"), bf("1"), bf("-1")); },
                      "0"},
        ExactValueRow{"KummerPolynomialValue", [] { return zqKummerM(bf("-3"), bf("2"), bf("1.5")); },
                      "-0.265625"}),
    exactName);

class ExpIntKummerDomain : public testing::TestWithParam<RaiseRow> {};

TEST_P(ExpIntKummerDomain, RaisesItsClass) {
    PrecisionScope scope(32);
    EXPECT_EQ(raisedBy(GetParam().call), GetParam().exception);
}

// E_n(0) is finite only for n > 1, so orders 1 and 0.5 at zero raise. When b is 0 or a negative
// integer, a denominator (b)_n of M's series becomes zero, for example (-2)(-1)(0) at n = 3; b =
// -2.5 never does this. e^-1e10 and growth like e^1e10 fall outside the range.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpIntKummerDomain,
    testing::Values(
        RaiseRow{"ExpIntNegativeX", [] { (void)zqExpInt(bf("2"), bf("-1e-30")); }, "zqBadInputException"},
        RaiseRow{"ExpIntOrderOneAtZero", [] { (void)zqExpInt(bf("1"), bf("0")); }, "zqBadInputException"},
        RaiseRow{"ExpIntOrderHalfAtZero", [] { (void)zqExpInt(bf("0.5"), bf("0")); }, "zqBadInputException"},
        RaiseRow{"ExpIntNegativeOrder", [] { (void)zqExpInt(bf("-2.5"), bf("1.5")); }, "none"},
        RaiseRow{"ExpIntUnderflow", [] { (void)zqExpInt(bf("1"), bf("1e10")); }, "zqOverflowOrNegativeException"},
        RaiseRow{"KummerBZero", [] { (void)zqKummerM(bf("1"), bf("0"), bf("1")); }, "zqBadInputException"},
        RaiseRow{"KummerBNegativeInteger", [] { (void)zqKummerM(bf("-3"), bf("-2"), bf("1")); }, "zqBadInputException"},
        RaiseRow{"KummerBNegativeNonInteger", [] { (void)zqKummerM(bf("1"), bf("-2.5"), bf("1")); }, "none"},
        RaiseRow{"KummerOverflow", [] { (void)zqKummerM(bf("1"), bf("2"), bf("1e10")); }, "zqOverflowOrNegativeException"}),
    raiseName);

class ExpIntKummerTwoPrecisions : public testing::TestWithParam<TwoPrecisionRow> {};

TEST_P(ExpIntKummerTwoPrecisions, Agree) {
    expectSameAtTwoPrecisions(GetParam().f, GetParam().argument);
}

// At x = -60, M(2, 3, x) is about 2/60^2 = 5.6e-4 while its series terms reach about 2e23, so some
// 27 figures cancel. With a = -60, M is a polynomial of degree 60.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpIntKummerTwoPrecisions,
    testing::Values(
        TwoPrecisionRow{"ExpIntLargeX", [](const BigFloat& x) { return zqExpInt(bf("3.7"), x); }, "150.5"},
        TwoPrecisionRow{"ExpIntSmallX", [](const BigFloat& x) { return zqExpInt(bf("1"), x); }, "1e-20"},
        TwoPrecisionRow{"KummerCancellation",
                        [](const BigFloat& x) { return zqKummerM(bf("2"), bf("3"), x); }, "-60"},
        TwoPrecisionRow{"KummerLargeDegreePolynomial",
                        [](const BigFloat& x) { return zqKummerM(bf("-60"), bf("1.5"), x); }, "7.25"}),
    twoPrecisionName);

}  // namespace
