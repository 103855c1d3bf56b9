// Gamma, Beta and the regularised incomplete Beta: identities at 1,000 figures, poles and
// domain edges, and agreement between two precisions.

#include "test_support.h"

namespace {

// Each row holds both sides as lambdas, so they run inside the 1,000-figure scope that
// expectIdentity opens, not when the suite is instantiated.
class GammaBetaIdentity : public testing::TestWithParam<IdentityRow> {};

// A row passes only if the two sides compare equal, print the same text at 1,000 figures, and
// differ relatively by at most 10^-1003. An identity that holds only to the shown digits therefore
// fails.
TEST_P(GammaBetaIdentity, HoldsAtOneThousandFigures) { expectIdentity(GetParam(), 1000); }

// The left and right sides use standard identities. GammaRecurrence is Γ(x+1) = xΓ(x) with x =
// 2.7. The negative row rearranges it as Γ(-0.3) = Γ(0.7)/(-0.3). Reflection is Γ(x)Γ(1-x) =
// π/sin(πx) at x = 0.3. Γ(21) = 20!. B(a,1) = 1/a. I_x(a,1) = x^a. I_x(a,b) = 1 - I_{1-x}(b,a).
INSTANTIATE_TEST_SUITE_P(
    Table, GammaBetaIdentity,
    testing::Values(
        IdentityRow{"GammaRecurrence", [] { return zqGamma(bf("3.7")); },
                    [] { return zqGamma(bf("2.7")).Operator_Multiply(bf("2.7")); }},
        IdentityRow{"GammaRecurrenceNegative", [] { return zqGamma(bf("-0.3")); },
                    [] { return zqGamma(bf("0.7")).Operator_Divide(bf("-0.3")); }},
        IdentityRow{"GammaOfHalfSquaredIsPi", [] { return zqSqr(zqGamma(bf("0.5"))); },
                    [] { return zqPi(); }},
        IdentityRow{"GammaReflection",
                    [] { return zqGamma(bf("0.3")).Operator_Multiply(zqGamma(bf("0.7"))); },
                    [] { return zqPi().Operator_Divide(zqSin(zqPi().Operator_Multiply(bf("0.3")))); }},
        IdentityRow{"GammaFactorial", [] { return zqGamma(bf("21")); },
                    [] { return bf("2432902008176640000"); }},
        IdentityRow{"BetaSymmetric", [] { return zqBeta(bf("2.5"), bf("0.75")); },
                    [] { return zqBeta(bf("0.75"), bf("2.5")); }},
        IdentityRow{"BetaIsGammaRatio", [] { return zqBeta(bf("1.25"), bf("3.5")); },
                    [] {
                        // The denominator's argument 4.75 is the sum 1.25 + 3.5, as B(a,b) =
                        // Γ(a)Γ(b)/Γ(a+b) requires.
                        return zqGamma(bf("1.25")).Operator_Multiply(zqGamma(bf("3.5"))).Operator_Divide(
                            zqGamma(bf("4.75")));
                    }},
        IdentityRow{"BetaWithOne", [] { return zqBeta(bf("7.5"), bf("1")); },
                    [] { return BigFloat(1.0).Operator_Divide(bf("7.5")); }},
        IdentityRow{"IbetaReflection",
                    [] { return zqIbeta(bf("2.5"), bf("1.5"), bf("0.3")); },
                    [] { return BigFloat(1.0).Operator_Subtract(zqIbeta(bf("1.5"), bf("2.5"), bf("0.7"))); }},
        IdentityRow{"IbetaWithBOne", [] { return zqIbeta(bf("3.5"), bf("1"), bf("0.4")); },
                    [] { return bf("0.4").Operator_Power(bf("3.5")); }},
        IdentityRow{"IbetaHalfHalfIsArcsine", [] { return zqIbeta(bf("0.5"), bf("0.5"), bf("0.25")); },
                    [] {
                        // I_x(1/2,1/2) = (2/π)·arcsin(√x). With x = 0.25, √x = 0.5, so the right
                        // side is 2·asin(0.5)/π.
                        return zqASin(bf("0.5")).Operator_Multiply(2.0).Operator_Divide(zqPi());
                    }}),
    identityName);

// Each row pairs a call with the class name raisedBy must report; "none" means the call must
// return normally.
class GammaBetaDomain : public testing::TestWithParam<RaiseRow> {};

TEST_P(GammaBetaDomain, RaisesItsClass) {
    // Only the exception class is checked here, so a low 32-figure precision is enough.
    PrecisionScope scope(32);
    // raisedBy reports an unlisted std::exception as "other: ..." with its type and message, so a
    // wrong class shows up as a readable mismatch instead of an escaping exception.
    EXPECT_EQ(raisedBy(GetParam().call), GetParam().exception);
}

// Zero and the negative integers are poles of Gamma and must raise. A point just beyond -3 must
// still give a value. Γ(1e12) raises overflow, while Γ(1e-300), which is about 1e300, must not.
// For Ibeta, an x outside [0, 1] is rejected, and so are a = 0 and a negative b.
INSTANTIATE_TEST_SUITE_P(
    Table, GammaBetaDomain,
    testing::Values(
        RaiseRow{"GammaPoleZero", [] { (void)zqGamma(bf("0")); }, "zqBadInputException"},
        RaiseRow{"GammaPoleMinusThree", [] { (void)zqGamma(bf("-3")); }, "zqBadInputException"},
        RaiseRow{"GammaNearPole", [] { (void)zqGamma(bf("-3.0000000000000000000000000000000000001")); },
                 "none"},
        RaiseRow{"GammaOverflow", [] { (void)zqGamma(bf("1e12")); }, "zqOverflowOrNegativeException"},
        RaiseRow{"GammaTinyPositive", [] { (void)zqGamma(bf("1e-300")); }, "none"},
        RaiseRow{"BetaPoleInA", [] { (void)zqBeta(bf("-2"), bf("0.5")); }, "zqBadInputException"},
        RaiseRow{"BetaPoleInB", [] { (void)zqBeta(bf("1.5"), bf("0")); }, "zqBadInputException"},
        RaiseRow{"IbetaXAboveOne", [] { (void)zqIbeta(bf("2"), bf("3"), bf("1.0000000001")); },
                 "zqBadInputException"},
        RaiseRow{"IbetaXNegative", [] { (void)zqIbeta(bf("2"), bf("3"), bf("-1e-50")); },
                 "zqBadInputException"},
        RaiseRow{"IbetaANotPositive", [] { (void)zqIbeta(bf("0"), bf("3"), bf("0.5")); },
                 "zqBadInputException"},
        RaiseRow{"IbetaBNegative", [] { (void)zqIbeta(bf("2"), bf("-0.5"), bf("0.5")); },
                 "zqBadInputException"}),
    raiseName);

class GammaBetaExact : public testing::TestWithParam<ExactValueRow> {};

TEST_P(GammaBetaExact, IsExact) {
    // The exact results must print with no trailing digits. For example, Γ(6) = 5! must show as
    // "120" at 32 figures.
    PrecisionScope scope(32);
    EXPECT_EQ(Str(GetParam().call()), GetParam().text);
}

// B(-0.5, 2) = Γ(-0.5)Γ(2)/Γ(1.5) = (-2√π)(1)/(√π/2) = -4. For integer a = 2, b = 3, I_x is a
// binomial tail: at x = 0.5 it is (C(4,2) + C(4,3) + C(4,4))/16 = 11/16 = 0.6875.
INSTANTIATE_TEST_SUITE_P(
    Table, GammaBetaExact,
    testing::Values(
        ExactValueRow{"GammaOne", [] { return zqGamma(bf("1")); }, "1"},
        ExactValueRow{"GammaSix", [] { return zqGamma(bf("6")); }, "120"},
        // a + b a pole of Gamma while a and b are not: B(a, b) = 0
        ExactValueRow{"BetaSumAtPole", [] { return zqBeta(bf("-0.5"), bf("-0.5")); }, "0"},
        ExactValueRow{"BetaNegativeNonInteger", [] { return zqBeta(bf("-0.5"), bf("2")); }, "-4"},
        ExactValueRow{"IbetaAtZero", [] { return zqIbeta(bf("2"), bf("3"), bf("0")); }, "0"},
        ExactValueRow{"IbetaAtOne", [] { return zqIbeta(bf("2"), bf("3"), bf("1")); }, "1"},
        ExactValueRow{"IbetaPolynomial", [] { return zqIbeta(bf("2"), bf("3"), bf("0.5")); }, "0.6875"}),
    exactName);

class GammaBetaTwoPrecisions : public testing::TestWithParam<TwoPrecisionRow> {};

// The argument is read once at 200 figures and evaluated at 60 and at 40 figures. The two results
// must then compare equal at 40 figures.
TEST_P(GammaBetaTwoPrecisions, Agree) {
    expectSameAtTwoPrecisions(GetParam().f, GetParam().argument);
}

// Beta and Ibeta fix their other parameters inside one-argument lambdas, so only the varied
// argument passes through the helper. For example, Ibeta(100, 200, x) is taken at x = 0.31.
INSTANTIATE_TEST_SUITE_P(
    Table, GammaBetaTwoPrecisions,
    testing::Values(TwoPrecisionRow{"GammaLarge", zqGamma, "1234.5678"},
                    TwoPrecisionRow{"GammaNearPole", zqGamma, "-2.00000000001"},
                    TwoPrecisionRow{"BetaLarge",
                                    [](const BigFloat& a) { return zqBeta(a, bf("30.25")); }, "40.5"},
                    TwoPrecisionRow{"IbetaSkewed",
                                    [](const BigFloat& x) { return zqIbeta(bf("100"), bf("200"), x); },
                                    "0.31"}),
    twoPrecisionName);

}  // namespace
