// Error functions and normalised Fresnel integrals: identities at 1,000 figures, symmetry, tails
// and agreement between two precisions.

#include "test_support.h"

namespace {

// Tests error functions and normalised Fresnel integrals through parameterised tables, each TEST_P
// running one row. Identity rows go to expectIdentity with 1000. Tail rows compare Str text at 20
// figures with literals. Two-precision rows pass a function and an argument text to
// expectSameAtTwoPrecisions.
class ErfFresnelIdentity : public testing::TestWithParam<IdentityRow> {};

TEST_P(ErfFresnelIdentity, HoldsAtOneThousandFigures) { expectIdentity(GetParam(), 1000); }

INSTANTIATE_TEST_SUITE_P(
    Table, ErfFresnelIdentity,
    testing::Values(
        IdentityRow{"ErfPlusErfc", [] { return zqErf(bf("0.8")).Operator_Add(zqErfc(bf("0.8"))); },
                    [] { return BigFloat(1.0); }},
        IdentityRow{"ErfIsOdd", [] { return zqErf(bf("-1.7")); },
                    [] { return zqErf(bf("1.7")).Operator_Negate(); }},
        IdentityRow{"ErfcReflection", [] { return zqErfc(bf("-2.2")); },
                    [] { return BigFloat(2.0).Operator_Subtract(zqErfc(bf("2.2"))); }},
        // erf(x) = (2x / sqrt(pi)) M(1/2, 3/2, -x^2)
        IdentityRow{"ErfAsKummer", [] { return zqErf(bf("1.25")); },
                    [] {
                        // With x = 1.25, 2x = 2.5 and -x^2 = -1.5625.
                        return bf("2.5").Operator_Divide(zqSqrt(zqPi())).Operator_Multiply(
                            zqKummerM(bf("0.5"), bf("1.5"), bf("-1.5625")));
                    }},
        IdentityRow{"FresnelSIsOdd", [] { return zqFresnelS(bf("-1.3")); },
                    [] { return zqFresnelS(bf("1.3")).Operator_Negate(); }},
        IdentityRow{"FresnelCIsOdd", [] { return zqFresnelC(bf("-0.9")); },
                    [] { return zqFresnelC(bf("0.9")).Operator_Negate(); }}),
    identityName);

// Expected values are kept as text because, for example, erfc(100), near 6.4e-4346, has an
// exponent no double can hold.
struct TailRow {
    const char* name;
    std::function<BigFloat()> call;
    const char* text;  // at 20 figures
};

class ErfFresnelTails : public testing::TestWithParam<TailRow> {};

TEST_P(ErfFresnelTails, KeepTheirFigures) {
    PrecisionScope scope(20);
    // Leading terms confirm the rows: erf x ≈ 2x/sqrt(pi) gives 1.1283791670955e-100 at 1e-100,
    // S(x) ≈ pi x^3/6 gives 5.236e-31 at 1e-10, and C(x) ≈ x is 1e-10 to 20 figures. erfc(-100) =
    // 2 - erfc(100) rounds to 2.
    EXPECT_EQ(Str(GetParam().call()), GetParam().text);
}

// Tails where a value near 1 or near 0 must keep its relative accuracy, against mpmath values.
INSTANTIATE_TEST_SUITE_P(
    Table, ErfFresnelTails,
    testing::Values(
        TailRow{"ErfcFarTail", [] { return zqErfc(bf("100")); }, "6.405961424921732039e-4346"},
        TailRow{"ErfcNegativeFar", [] { return zqErfc(bf("-100")); }, "2"},
        TailRow{"ErfTiny", [] { return zqErf(bf("1e-100")); }, "1.1283791670955125739e-100"},
        TailRow{"FresnelSTiny", [] { return zqFresnelS(bf("1e-10")); }, "5.2359877559829887308e-31"},
        TailRow{"FresnelCTiny", [] { return zqFresnelC(bf("1e-10")); }, "1e-10"}),
    [](const testing::TestParamInfo<TailRow>& info) { return std::string(info.param.name); });

class ErfFresnelTwoPrecisions : public testing::TestWithParam<TwoPrecisionRow> {};

TEST_P(ErfFresnelTwoPrecisions, Agree) {
    expectSameAtTwoPrecisions(GetParam().f, GetParam().argument);
}

// erfc(26.5) is about 2e-307, and at 123.456 both Fresnel integrals oscillate close to 1/2.
INSTANTIATE_TEST_SUITE_P(
    Table, ErfFresnelTwoPrecisions,
    testing::Values(TwoPrecisionRow{"ErfcLarge", zqErfc, "26.5"},
                    TwoPrecisionRow{"ErfNearZero", zqErf, "0.000123"},
                    TwoPrecisionRow{"FresnelSLarge", zqFresnelS, "123.456"},
                    TwoPrecisionRow{"FresnelCLarge", zqFresnelC, "123.456"}),
    twoPrecisionName);

}  // namespace
