// Bessel functions of real order: identities at 1,000 figures (Wronskians, recurrences, the
// closed forms of half-integer order), the rules for negative orders and arguments, and domain
// edges.

#include "test_support.h"

namespace {

// Gives 2/(pi x) at the current precision, with x parsed by bf; used as the Wronskian's right side
// and, under a square root, in the half-order closed forms.
BigFloat twoOverPiX(const char* x) {
    return BigFloat(2.0).Operator_Divide(zqPi().Operator_Multiply(bf(x)));
}

class BesselIdentity : public testing::TestWithParam<IdentityRow> {};

// Each identity is checked at 1,000 figures, which far exceeds Double accuracy, so a term summed
// to too few bits would show up here.
TEST_P(BesselIdentity, HoldsAtOneThousandFigures) { expectIdentity(GetParam(), 1000); }

INSTANTIATE_TEST_SUITE_P(
    Table, BesselIdentity,
    testing::Values(
        // J_(n+1) Y_n - J_n Y_(n+1) = 2 / (pi x)
        IdentityRow{"WronskianJY",
                    [] {
                        // n1 is written out as n + 1; with x = 3.5 the right side is 2/(3.5 pi)
                        // from twoOverPiX("3.5").
                        const BigFloat n = bf("1.25"), n1 = bf("2.25"), x = bf("3.5");
                        return zqBesselJ(n1, x).Operator_Multiply(zqBesselY(n, x)).Operator_Subtract(
                            zqBesselJ(n, x).Operator_Multiply(zqBesselY(n1, x)));
                    },
                    [] { return twoOverPiX("3.5"); }},
        // I_n K_(n+1) + I_(n+1) K_n = 1 / x
        IdentityRow{"WronskianIK",
                    [] {
                        // Order 0.4 and x = 2.5, so the right side is 1/2.5 = 0.4.
                        const BigFloat n = bf("0.4"), n1 = bf("1.4"), x = bf("2.5");
                        return zqBesselI(n, x).Operator_Multiply(zqBesselK(n1, x)).Operator_Add(
                            zqBesselI(n1, x).Operator_Multiply(zqBesselK(n, x)));
                    },
                    [] { return BigFloat(1.0).Operator_Divide(bf("2.5")); }},
        // J_(n-1) + J_(n+1) = (2n / x) J_n
        IdentityRow{"RecurrenceJ",
                    [] { return zqBesselJ(bf("2"), bf("5.5")).Operator_Add(zqBesselJ(bf("4"), bf("5.5"))); },
                    [] { return zqBesselJ(bf("3"), bf("5.5")).Operator_Multiply(6.0).Operator_Divide(bf("5.5")); }},
        IdentityRow{"HalfOrderJ", [] { return zqBesselJ(bf("0.5"), bf("2.3")); },
                    [] { return zqSqrt(twoOverPiX("2.3")).Operator_Multiply(zqSin(bf("2.3"))); }},
        IdentityRow{"MinusHalfOrderJ", [] { return zqBesselJ(bf("-0.5"), bf("2.3")); },
                    [] { return zqSqrt(twoOverPiX("2.3")).Operator_Multiply(zqCos(bf("2.3"))); }},
        IdentityRow{"HalfOrderY", [] { return zqBesselY(bf("0.5"), bf("2.3")); },
                    [] { return zqSqrt(twoOverPiX("2.3")).Operator_Multiply(zqCos(bf("2.3"))).Operator_Negate(); }},
        IdentityRow{"HalfOrderI", [] { return zqBesselI(bf("0.5"), bf("1.7")); },
                    [] { return zqSqrt(twoOverPiX("1.7")).Operator_Multiply(zqSinh(bf("1.7"))); }},
        // K_(1/2)(x) = sqrt(pi / (2x)) e^(-x)
        IdentityRow{"HalfOrderK", [] { return zqBesselK(bf("0.5"), bf("1.7")); },
                    [] {
                        // For x = 1.7, pi/(2x) is pi/3.4, so the literal 3.4 is 2x and e^(-1.7) is
                        // e^(-x).
                        return zqSqrt(zqPi().Operator_Divide(bf("3.4"))).Operator_Multiply(zqExp(bf("-1.7")));
                    }}),
    identityName);

// Reflections of order and argument, each against the value it must equal or negate.
struct ReflectionRow {
    // Used as the label and as the suffix of the generated test name.
    const char* name;
    // Evaluates at a negative order or argument, the case under test.
    std::function<BigFloat()> reflected;
    // Builds the expected value from the positive order and argument, negated where the rule
    // demands it.
    std::function<BigFloat()> direct;
};

class BesselReflection : public testing::TestWithParam<ReflectionRow> {};

// At 40 figures Compare ignores guard-bit differences between the two roads; both values are
// printed on failure.
TEST_P(BesselReflection, FollowsTheStandardDefinitions) {
    PrecisionScope scope(40);
    const BigFloat a = GetParam().reflected(), b = GetParam().direct();
    EXPECT_EQ(a.Operator_Compare(b), 0) << Str(a) << " vs " << Str(b);
}

// For integer n, J_-n = (-1)^n J_n, so order -3 negates and -4 does not; J_n(-x) = (-1)^n J_n(x),
// so when both order and argument are negative the signs cancel. Y follows the same order rule.
// I_-n = I_n for integer n, and I_-3(-1.5) negates through the argument rule. K is even in its
// order for any real order, so -2.7 matches 2.7.
INSTANTIATE_TEST_SUITE_P(
    Table, BesselReflection,
    testing::Values(
        ReflectionRow{"JOddOrderNegated", [] { return zqBesselJ(bf("-3"), bf("2.5")); },
                      [] { return zqBesselJ(bf("3"), bf("2.5")).Operator_Negate(); }},
        ReflectionRow{"JEvenOrder", [] { return zqBesselJ(bf("-4"), bf("2.5")); },
                      [] { return zqBesselJ(bf("4"), bf("2.5")); }},
        ReflectionRow{"JOddOrderNegativeArgument", [] { return zqBesselJ(bf("3"), bf("-2.5")); },
                      [] { return zqBesselJ(bf("3"), bf("2.5")).Operator_Negate(); }},
        ReflectionRow{"JBothNegative", [] { return zqBesselJ(bf("-3"), bf("-2.5")); },
                      [] { return zqBesselJ(bf("3"), bf("2.5")); }},
        ReflectionRow{"YOddOrderNegated", [] { return zqBesselY(bf("-1"), bf("4")); },
                      [] { return zqBesselY(bf("1"), bf("4")).Operator_Negate(); }},
        ReflectionRow{"YEvenOrder", [] { return zqBesselY(bf("-2"), bf("4")); },
                      [] { return zqBesselY(bf("2"), bf("4")); }},
        ReflectionRow{"INegativeOrder", [] { return zqBesselI(bf("-3"), bf("1.5")); },
                      [] { return zqBesselI(bf("3"), bf("1.5")); }},
        ReflectionRow{"IOddOrderNegativeArgument", [] { return zqBesselI(bf("-3"), bf("-1.5")); },
                      [] { return zqBesselI(bf("3"), bf("1.5")).Operator_Negate(); }},
        ReflectionRow{"KNegativeOrder", [] { return zqBesselK(bf("-2.7"), bf("1.5")); },
                      [] { return zqBesselK(bf("2.7"), bf("1.5")); }},
        // J_-n for non-integer n is a different function: J_-1/2 = sqrt(2/(pi x)) cos x.
        ReflectionRow{"JMinusHalfIsNotJHalf", [] { return zqBesselJ(bf("-0.5"), bf("1")); },
                      [] { return zqSqrt(twoOverPiX("1")).Operator_Multiply(zqCos(bf("1"))); }}),
    [](const testing::TestParamInfo<ReflectionRow>& info) { return std::string(info.param.name); });

class BesselDomain : public testing::TestWithParam<RaiseRow> {};

// raisedBy reports the class thrown; rows naming "none" expect the call to return normally.
TEST_P(BesselDomain, RaisesItsClass) {
    PrecisionScope scope(32);
    EXPECT_EQ(raisedBy(GetParam().call), GetParam().exception);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BesselDomain,
    testing::Values(
        RaiseRow{"JNonIntegerOrderNegativeX", [] { (void)zqBesselJ(bf("0.5"), bf("-1")); }, "zqBadInputException"},
        RaiseRow{"JNegativeNonIntegerOrderAtZero", [] { (void)zqBesselJ(bf("-1.5"), bf("0")); }, "zqBadInputException"},
        RaiseRow{"JPositiveNonIntegerOrderAtZero", [] { (void)zqBesselJ(bf("1.5"), bf("0")); }, "none"},
        RaiseRow{"INonIntegerOrderNegativeX", [] { (void)zqBesselI(bf("2.5"), bf("-1e-30")); }, "zqBadInputException"},
        RaiseRow{"INegativeNonIntegerOrderAtZero", [] { (void)zqBesselI(bf("-0.5"), bf("0")); }, "zqBadInputException"},
        RaiseRow{"YAtZero", [] { (void)zqBesselY(bf("1"), bf("0")); }, "zqBadInputException"},
        RaiseRow{"YNegativeX", [] { (void)zqBesselY(bf("0.5"), bf("-2")); }, "zqBadInputException"},
        RaiseRow{"KAtZero", [] { (void)zqBesselK(bf("0"), bf("0")); }, "zqBadInputException"},
        RaiseRow{"KNegativeX", [] { (void)zqBesselK(bf("1"), bf("-1e-40")); }, "zqBadInputException"},
        RaiseRow{"IOverflow", [] { (void)zqBesselI(bf("0"), bf("1e10")); }, "zqOverflowOrNegativeException"},
        RaiseRow{"KUnderflow", [] { (void)zqBesselK(bf("0"), bf("1e10")); }, "zqOverflowOrNegativeException"},
        RaiseRow{"YTinyX", [] { (void)zqBesselY(bf("0"), bf("1e-300")); }, "none"},
        // Beyond 2^3321929 (about 1.9e1000000) the loop's cap no longer grows with the argument.
        RaiseRow{"JBeyondTheBound", [] { (void)zqBesselJ(bf("0"), bf("1e1000001")); }, "zqPrecisionNotMetException"},
        RaiseRow{"YBeyondTheBound", [] { (void)zqBesselY(bf("1"), bf("1e1000001")); }, "zqPrecisionNotMetException"}),
    raiseName);

class BesselExact : public testing::TestWithParam<ExactValueRow> {};

// These values come out exact, so the text must match at 32 figures.
TEST_P(BesselExact, IsExact) {
    PrecisionScope scope(32);
    EXPECT_EQ(Str(GetParam().call()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BesselExact,
    testing::Values(ExactValueRow{"JZeroAtZero", [] { return zqBesselJ(bf("0"), bf("0")); }, "1"},
                    ExactValueRow{"JOneAtZero", [] { return zqBesselJ(bf("-1"), bf("0")); }, "0"},
                    ExactValueRow{"JHalfAtZero", [] { return zqBesselJ(bf("0.5"), bf("0")); }, "0"},
                    ExactValueRow{"IZeroAtZero", [] { return zqBesselI(bf("0"), bf("0")); }, "1"},
                    ExactValueRow{"ITwoAtZero", [] { return zqBesselI(bf("-2"), bf("0")); }, "0"}),
    exactName);

// J and Y where they oscillate: at a huge argument the phase needs about as many bits of pi as
// the argument's exponent, and at an argument near a large order the series cancels about as many
// bits as the order. Both ended in "Unknown error!" while the loop's cap stayed at 8 times the
// target plus 65,536 bits. Values for the arguments as read at 32 figures: at 10^20000 and
// 10^100000 from mpmath's sqrt(2 / (pi x)) cos(x - pi/4) and sin(x - pi/4), whose next terms are
// 10^-20000 smaller; J(1e5, 1e5) from mpmath's series (0.00963694401133786227102878318857428479).
class BesselOscillating : public testing::TestWithParam<ExactValueRow> {};

// Each value is compared as text at 32 figures, so every figure of these hard cases must be right,
// not only the leading ones.
TEST_P(BesselOscillating, HasItsValue) {
    PrecisionScope scope(32);
    EXPECT_EQ(Str(GetParam().call()), GetParam().text);
}

// The expected exponents follow the value's size: at x = 10^20000, sqrt(2/(pi x)) is near
// 10^-10000, which fits the e-10001 values.
INSTANTIATE_TEST_SUITE_P(
    Table, BesselOscillating,
    testing::Values(
        ExactValueRow{"JAtHugeArgument", [] { return zqBesselJ(bf("0"), bf("1e20000")); },
                      "7.9689936124610676904845621270139e-10001"},
        ExactValueRow{"JAtHugerArgument", [] { return zqBesselJ(bf("0"), bf("1e100000")); },
                      "-7.9257565595451562236833749021194e-50001"},
        ExactValueRow{"YAtHugeArgument", [] { return zqBesselY(bf("0"), bf("1e20000")); },
                      "-3.9638118183490598573815286552905e-10002"},
        ExactValueRow{"JAtLargeOrder", [] { return zqBesselJ(bf("1e5"), bf("1e5")); },
                      "0.0096369440113378622710287831885743"}),
    exactName);

class BesselTwoPrecisions : public testing::TestWithParam<TwoPrecisionRow> {};

// expectSameAtTwoPrecisions gets the function and the argument text so it can evaluate f twice at
// different precisions and check that the results agree.
TEST_P(BesselTwoPrecisions, Agree) {
    expectSameAtTwoPrecisions(GetParam().f, GetParam().argument);
}

// Each argument sits where accuracy is hard: near the first zero of J_0, where the value is small
// and relative error grows; a large argument for J; a large order for Y; and a small argument for
// K, where the value is large.
INSTANTIATE_TEST_SUITE_P(
    Table, BesselTwoPrecisions,
    testing::Values(
        TwoPrecisionRow{"JNearZeroOfJ0", [](const BigFloat& x) { return zqBesselJ(bf("0"), x); },
                        "2.4048255576957727686"},
        TwoPrecisionRow{"JLargeArgument", [](const BigFloat& x) { return zqBesselJ(bf("2.5"), x); },
                        "1000.25"},
        TwoPrecisionRow{"YLargeOrder", [](const BigFloat& n) { return zqBesselY(n, bf("3")); }, "30.5"},
        TwoPrecisionRow{"KSmallArgument", [](const BigFloat& x) { return zqBesselK(bf("1.5"), x); },
                        "0.0001"}),
    twoPrecisionName);

}  // namespace
