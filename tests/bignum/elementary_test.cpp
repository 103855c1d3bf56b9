// Elementary functions: identities at 1,000 figures, exact values, domain edges, and agreement
// between two precisions.

#include "test_support.h"

namespace {

// Tests the library's elementary functions through parameterised tables, where each row pairs a
// test name with capture-free lambdas and each TEST_P runs one row. Identity rows hand two
// expressions to expectIdentity with 1000. Exact-value and reduced-argument rows compare the Str
// text of a result, computed at 32 figures, with a literal. Domain rows compare what raisedBy
// reports with an exception class name or "none". Two-precision rows pass a function and an
// argument text to expectSameAtTwoPrecisions, and one supplies the right side of both Pythagoras
// rows.
BigFloat one() { return BigFloat(1.0); }

class ElementaryIdentity : public testing::TestWithParam<IdentityRow> {};

// Both lambdas of every row denote the same number exactly, so any difference comes from the
// functions and not from the identity.
TEST_P(ElementaryIdentity, HoldsAtOneThousandFigures) { expectIdentity(GetParam(), 1000); }

// Worked cases: sin 1.8 = 2 sin 0.9 cos 0.9; (-1, -1) lies in the third quadrant, so atan2 gives
// -3pi/4; with x = 4 > 0, atan2(3, 4) = atan(3/4) = atan(0.75); asin 0.5 = pi/6, so six times it
// is pi.
INSTANTIATE_TEST_SUITE_P(
    Table, ElementaryIdentity,
    testing::Values(
        IdentityRow{"ExpOfLog", [] { return zqExp(zqLog(bf("2.5"))); }, [] { return bf("2.5"); }},
        IdentityRow{"LogOfExp", [] { return zqLog(zqExp(bf("-0.3"))); }, [] { return bf("-0.3"); }},
        IdentityRow{"LogOfProduct", [] { return zqLog(bf("6")); },
                    [] { return zqLog(bf("2")).Operator_Add(zqLog(bf("3"))); }},
        IdentityRow{"SqrtSquared", [] { return zqSqr(zqSqrt(bf("7"))); }, [] { return bf("7"); }},
        IdentityRow{"PythagorasTrig",
                    [] { return zqSqr(zqSin(bf("0.7"))).Operator_Add(zqSqr(zqCos(bf("0.7")))); },
                    one},
        IdentityRow{"TanIsSinOverCos", [] { return zqTan(bf("1.2")); },
                    [] { return zqSin(bf("1.2")).Operator_Divide(zqCos(bf("1.2"))); }},
        IdentityRow{"DoubleAngle", [] { return zqSin(bf("1.8")); },
                    [] { return zqSin(bf("0.9")).Operator_Multiply(zqCos(bf("0.9"))).Operator_Multiply(2.0); }},
        IdentityRow{"ASinOfSin", [] { return zqASin(zqSin(bf("0.3"))); }, [] { return bf("0.3"); }},
        IdentityRow{"ACosOfCos", [] { return zqACos(zqCos(bf("2.1"))); }, [] { return bf("2.1"); }},
        IdentityRow{"ATanOfTan", [] { return zqATan(zqTan(bf("-1.1"))); }, [] { return bf("-1.1"); }},
        IdentityRow{"ASinPlusACos",
                    [] { return zqASin(bf("0.4")).Operator_Add(zqACos(bf("0.4"))); },
                    [] { return zqPi().Operator_Divide(int32_t{2}); }},
        IdentityRow{"PythagorasHyperbolic",
                    [] { return zqSqr(zqCosh(bf("1.3"))).Operator_Subtract(zqSqr(zqSinh(bf("1.3")))); },
                    one},
        IdentityRow{"TanhIsSinhOverCosh", [] { return zqTanh(bf("0.6")); },
                    [] { return zqSinh(bf("0.6")).Operator_Divide(zqCosh(bf("0.6"))); }},
        IdentityRow{"ASinhOfSinh", [] { return zqASinh(zqSinh(bf("-2.5"))); }, [] { return bf("-2.5"); }},
        IdentityRow{"ACoshOfCosh", [] { return zqACosh(zqCosh(bf("1.5"))); }, [] { return bf("1.5"); }},
        IdentityRow{"ATanhOfTanh", [] { return zqATanh(zqTanh(bf("0.45"))); }, [] { return bf("0.45"); }},
        IdentityRow{"ATan2Diagonal", [] { return zqATan2(bf("-1"), bf("-1")); },
                    [] { return zqPi().Operator_Multiply(-0.75); }},
        IdentityRow{"ATan2IsATanOfRatio", [] { return zqATan2(bf("3"), bf("4")); },
                    [] { return zqATan(bf("0.75")); }},
        IdentityRow{"PiFromASin", [] { return zqASin(bf("0.5")).Operator_Multiply(6.0); },
                    [] { return zqPi(); }},
        IdentityRow{"PowerIsExpOfLog", [] { return bf("2.5").Operator_Power(bf("-1.5")); },
                    [] { return zqExp(zqLog(bf("2.5")).Operator_Multiply(-1.5)); }},
        IdentityRow{"IntegerPowerIsRepeatedProduct",
                    [] { return bf("1.1").Operator_Power(int32_t{5}); },
                    [] {
                        // 1.1^5 = 1.61051 here comes from four explicit multiplications, set
                        // against the int32_t power overload.
                        const BigFloat x = bf("1.1");
                        return x.Operator_Multiply(x).Operator_Multiply(x).Operator_Multiply(x).Operator_Multiply(x);
                    }}),
    identityName);

class ElementaryExactValue : public testing::TestWithParam<ExactValueRow> {};

TEST_P(ElementaryExactValue, IsExact) {
    // The scope lives for the whole body, so both the call and Str run with 32; the pi rows below
    // are written to exactly 32 significant figures, 3 and then 31 decimals.
    PrecisionScope scope(32);
    EXPECT_EQ(Str(GetParam().call()), GetParam().text);
}

// SqrtExact uses 111111111^2 = 12345678987654321, so the root must print as a bare integer.
// ATan2NegativeAxisIsPlusPi passes y = -0 with x = -2 and still expects +pi, and ExpZero also
// takes -0.
INSTANTIATE_TEST_SUITE_P(
    Table, ElementaryExactValue,
    testing::Values(
        ExactValueRow{"SinZero", [] { return zqSin(bf("0")); }, "0"},
        ExactValueRow{"CosZero", [] { return zqCos(bf("0")); }, "1"},
        ExactValueRow{"ExpZero", [] { return zqExp(bf("-0")); }, "1"},
        ExactValueRow{"LogOne", [] { return zqLog(bf("1")); }, "0"},
        ExactValueRow{"ACosOne", [] { return zqACos(bf("1")); }, "0"},
        ExactValueRow{"ACoshOne", [] { return zqACosh(bf("1")); }, "0"},
        ExactValueRow{"ATanhZero", [] { return zqATanh(bf("0")); }, "0"},
        ExactValueRow{"ATan2PositiveAxis", [] { return zqATan2(bf("0"), bf("5")); }, "0"},
        ExactValueRow{"ATan2Origin", [] { return zqATan2(bf("0"), bf("0")); }, "0"},
        ExactValueRow{"ATan2NegativeAxisIsPlusPi", [] { return zqATan2(bf("-0"), bf("-2")); },
                      "3.1415926535897932384626433832795"},
        ExactValueRow{"ATan2Up", [] { return zqATan2(bf("3"), bf("0")); },
                      "1.5707963267948966192313216916398"},
        ExactValueRow{"ATan2Down", [] { return zqATan2(bf("-3"), bf("0")); },
                      "-1.5707963267948966192313216916398"},
        ExactValueRow{"SqrtExact", [] { return zqSqrt(bf("12345678987654321")); }, "111111111"},
        ExactValueRow{"AbsNegative", [] { return zqAbs(bf("-1e-40")); }, "1e-40"},
        ExactValueRow{"SqrOfTiny", [] { return zqSqr(bf("-1e-30")); }, "1e-60"},
        // Tiny arguments keep their leading behaviour (no cancellation to zero).
        ExactValueRow{"SinTiny", [] { return zqSin(bf("1e-50")); }, "1e-50"},
        ExactValueRow{"ATanhTiny", [] { return zqATanh(bf("-1e-300")); }, "-1e-300"}),
    exactName);

class ElementaryDomain : public testing::TestWithParam<RaiseRow> {};

TEST_P(ElementaryDomain, RaisesItsClass) {
    // Rows use "none" for calls that must return normally, so both sides of an edge are checked,
    // e.g. ASinMinusOne returns while ASinJustAboveOne raises.
    PrecisionScope scope(32);
    EXPECT_EQ(raisedBy(GetParam().call), GetParam().exception);
}

// ASinJustAboveOne is 1 + 1e-38, which has 39 significant figures under a precision of 32, and it
// must still raise. The exp rows bracket the exponent limit: exp(1e8), about 10^43429448, returns,
// while exp(1e9) raises. Gamma(1e8), near 10^756570000, raises. tanh(1e13) must return because it
// is 1 to every figure, although sinh and cosh at the same size raise.
INSTANTIATE_TEST_SUITE_P(
    Table, ElementaryDomain,
    testing::Values(
        RaiseRow{"SqrtOfTinyNegative", [] { (void)zqSqrt(bf("-1e-100")); }, "zqNegativeNumberException"},
        RaiseRow{"SqrtOfZero", [] { (void)zqSqrt(bf("0")); }, "none"},
        RaiseRow{"LogOfZero", [] { (void)zqLog(bf("0")); }, "zqNegativeOrZeroException"},
        RaiseRow{"LogOfTinyNegative", [] { (void)zqLog(bf("-1e-100")); }, "zqNegativeOrZeroException"},
        RaiseRow{"LogOfTinyPositive", [] { (void)zqLog(bf("1e-100000")); }, "none"},
        // Just outside the domain, even by less than the working precision, is outside.
        RaiseRow{"ASinJustAboveOne", [] { (void)zqASin(bf("1.00000000000000000000000000000000000001")); },
                 "zqBadInputException"},
        RaiseRow{"ASinMinusOne", [] { (void)zqASin(bf("-1")); }, "none"},
        RaiseRow{"ACosJustBelowMinusOne", [] { (void)zqACos(bf("-1.0000000001")); }, "zqBadInputException"},
        RaiseRow{"ACoshJustBelowOne", [] { (void)zqACosh(bf("0.9999999999")); }, "zqBadInputException"},
        RaiseRow{"ATanhOne", [] { (void)zqATanh(bf("1")); }, "zqBadInputException"},
        RaiseRow{"ATanhMinusOne", [] { (void)zqATanh(bf("-1")); }, "zqBadInputException"},
        RaiseRow{"ExpOverflow", [] { (void)zqExp(bf("1e12")); }, "zqOverflowOrNegativeException"},
        // Beyond the exponent range, though small enough to compute (exp(1e9) ~ 10^434294481).
        RaiseRow{"ExpOverflowNearTheEdge", [] { (void)zqExp(bf("1e9")); }, "zqOverflowOrNegativeException"},
        RaiseRow{"ExpUnderflow", [] { (void)zqExp(bf("-1e9")); }, "zqOverflowOrNegativeException"},
        RaiseRow{"GammaOverflow", [] { (void)zqGamma(bf("1e8")); }, "zqOverflowOrNegativeException"},
        RaiseRow{"ExpLargeButInRange", [] { (void)zqExp(bf("1e8")); }, "none"},
        RaiseRow{"SinhOverflow", [] { (void)zqSinh(bf("-1e13")); }, "zqOverflowOrNegativeException"},
        RaiseRow{"CoshOverflow", [] { (void)zqCosh(bf("1e13")); }, "zqOverflowOrNegativeException"},
        RaiseRow{"TanhOfHuge", [] { (void)zqTanh(bf("1e13")); }, "none"},
        // Beyond 2^3321929 (about 1.9e1000000) the loop's cap no longer grows with the argument.
        RaiseRow{"SinBeyondTheBound", [] { (void)zqSin(bf("1e1000001")); }, "zqPrecisionNotMetException"},
        RaiseRow{"TanBeyondTheBound", [] { (void)zqTan(bf("-2e1000000")); }, "zqPrecisionNotMetException"},
        RaiseRow{"SinOfLarge", [] { (void)zqSin(bf("1e1000")); }, "none"}),
    raiseName);

// Huge arguments, which need about as many bits of pi as their exponent to be reduced: they ended
// in "Unknown error!" while the loop's cap stayed at 8 times the target plus 65,536 bits. The
// values are mpmath's at 340,000 bits for the argument as read at 32 figures (10^100000 rounded
// to 139 bits).
class ReducedArgument : public testing::TestWithParam<ExactValueRow> {};

TEST_P(ReducedArgument, HasItsValue) {
    PrecisionScope scope(32);
    EXPECT_EQ(Str(GetParam().call()), GetParam().text);
}

// The rows check one another: tan = sin/cos gives -0.62097 / -0.78384 = 0.79222, and because sin
// is odd, SinOfMinus is the Sin text negated.
INSTANTIATE_TEST_SUITE_P(
    Table, ReducedArgument,
    testing::Values(
        ExactValueRow{"Sin", [] { return zqSin(bf("1e100000")); }, "-0.62096731506145585003187732349014"},
        ExactValueRow{"Cos", [] { return zqCos(bf("1e100000")); }, "-0.78383645846909074903320074690517"},
        ExactValueRow{"Tan", [] { return zqTan(bf("1e100000")); }, "0.79221540201672391934621398610815"},
        ExactValueRow{"SinOfMinus", [] { return zqSin(bf("-1e100000")); }, "0.62096731506145585003187732349014"}),
    exactName);

class ElementaryTwoPrecisions : public testing::TestWithParam<TwoPrecisionRow> {};

TEST_P(ElementaryTwoPrecisions, Agree) {
    expectSameAtTwoPrecisions(GetParam().f, GetParam().argument);
}

// Arguments sit where the result is tiny or steep. 1.5707963267949 exceeds pi/2 by about 3.4e-15,
// so its cosine is about -3.4e-15. 1.5707963267948966 is below pi/2 by about 1.9e-17, so tan there
// is near 5e16. log(1 + 1e-22) is about 1e-22. The acos and atanh arguments lie 1e-14 and 1e-17
// below 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ElementaryTwoPrecisions,
    testing::Values(TwoPrecisionRow{"SinOfLarge", zqSin, "1e22"},
                    TwoPrecisionRow{"TanNearPole", zqTan, "1.5707963267948966"},
                    TwoPrecisionRow{"CosNearPiOverTwo", zqCos, "1.5707963267949"},
                    TwoPrecisionRow{"LogNearOne", zqLog, "1.0000000000000000000001"},
                    TwoPrecisionRow{"ACosNearOne", zqACos, "0.99999999999999"},
                    TwoPrecisionRow{"ATanhNearOne", zqATanh, "0.99999999999999999"},
                    TwoPrecisionRow{"ExpLarge", zqExp, "12345.678"},
                    TwoPrecisionRow{"PowerFractionalExponent",
                                    [](const BigFloat& y) { return bf("1.5").Operator_Power(y); },
                                    "12345.6789"}),
    twoPrecisionName);

}  // namespace
