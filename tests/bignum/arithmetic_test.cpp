// Arithmetic with BigFloat, Double and Integer operands: exact results as text, every Divide form
// by zero, the power rules, and results beyond the exponent range.

#include <cmath>
#include <functional>
#include <limits>

#include "test_support.h"

namespace {

// One row of the exact-result table: the name becomes the generated test's suffix, op builds the
// result, and text is what Str must render for it.
struct ExactRow {
    const char* name;
    // A thunk rather than a value, so the operands are parsed and combined only when the test runs
    // inside its 32-figure PrecisionScope, not when the static table is built.
    std::function<BigFloat()> op;
    const char* text;  // the exact result at 32 figures
};

class ExactArithmetic : public testing::TestWithParam<ExactRow> {};

// The scope is set before op runs, so operand parsing and the result's rounding both happen at 32
// figures; the rendered text must then match character for character.
TEST_P(ExactArithmetic, GivesTheExactResult) {
    PrecisionScope scope(32);
    EXPECT_EQ(Str(GetParam().op()), GetParam().text);
}

// The last argument names each instance after its row, giving test names such as
// Table/ExactArithmetic.GivesTheExactResult/DivideThird. SubtractRight and DivideRight treat the
// receiver as the right operand, so 3 with 1.0 gives 1 - 3 = -2 and 4 with 1.0 gives 1 / 4 = 0.25.
// DivideThird shows rounding of the last figure upward to 7. FromDoubleIsExact shows that a Double
// converts from its binary value, not from 1/10. (-1.5)^-3 is -8/27, negative because the exponent
// is odd. All three exponent forms define 0^0 as 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ExactArithmetic,
    testing::Values(
        ExactRow{"Negate", [] { return bf("2.5").Operator_Negate(); }, "-2.5"},
        ExactRow{"NegateZero", [] { return bf("0").Operator_Negate(); }, "0"},
        ExactRow{"Add", [] { return bf("0.1").Operator_Add(bf("0.2")); }, "0.3"},
        ExactRow{"AddDouble", [] { return bf("1").Operator_Add(0.25); }, "1.25"},
        ExactRow{"Subtract", [] { return bf("1").Operator_Subtract(bf("1e-31")); },
                 "0.9999999999999999999999999999999"},
        ExactRow{"SubtractDouble", [] { return bf("1").Operator_Subtract(0.5); }, "0.5"},
        ExactRow{"SubtractRight", [] { return bf("3").Operator_SubtractRight(1.0); }, "-2"},
        ExactRow{"Multiply", [] { return bf("12345678.9").Operator_Multiply(bf("12345678.9")); },
                 "152415787501905.21"},
        ExactRow{"MultiplyDouble", [] { return bf("-4").Operator_Multiply(0.5); }, "-2"},
        ExactRow{"Divide", [] { return bf("1").Operator_Divide(bf("8")); }, "0.125"},
        ExactRow{"DivideThird", [] { return bf("2").Operator_Divide(bf("3")); },
                 "0.66666666666666666666666666666667"},
        ExactRow{"DivideDouble", [] { return bf("1").Operator_Divide(-4.0); }, "-0.25"},
        ExactRow{"DivideInteger", [] { return bf("-25").Operator_Divide(int32_t{5}); }, "-5"},
        ExactRow{"DivideRight", [] { return bf("4").Operator_DivideRight(1.0); }, "0.25"},
        ExactRow{"FromDoubleIsExact", [] { return BigFloat::Operator_Convert(0.1); },
                 "0.10000000000000000555111512312578"},
        ExactRow{"PowerInteger", [] { return bf("-1.5").Operator_Power(int32_t{-3}); },
                 "-0.2962962962962962962962962962963"},
        ExactRow{"PowerNegativeBaseIntegralBigFloat",
                 [] { return bf("-2").Operator_Power(bf("3")); }, "-8"},
        ExactRow{"PowerNegativeBaseIntegralDouble", [] { return bf("-2").Operator_Power(2.0); },
                 "4"},
        ExactRow{"ZeroToZeroBigFloat", [] { return bf("0").Operator_Power(bf("0")); }, "1"},
        ExactRow{"ZeroToZeroDouble", [] { return bf("0").Operator_Power(0.0); }, "1"},
        ExactRow{"ZeroToZeroInteger", [] { return bf("0").Operator_Power(int32_t{0}); }, "1"},
        ExactRow{"ZeroToPositive", [] { return bf("0").Operator_Power(0.5); }, "0"},
        ExactRow{"PowerFraction", [] { return bf("6.25").Operator_Power(bf("0.5")); }, "2.5"}),
    [](const testing::TestParamInfo<ExactRow>& info) { return std::string(info.param.name); });

// One row of the error table: a thunk whose result is discarded, and the class name that raisedBy
// must report for it.
struct ErrorRow {
    const char* name;
    std::function<void()> op;
    const char* exception;
};

class ArithmeticErrors : public testing::TestWithParam<ErrorRow> {};

// raisedBy runs the thunk and yields a class name; the test compares that name with the row's, so
// a wrong exception class fails just as a missing one does.
TEST_P(ArithmeticErrors, RaiseTheirClass) {
    PrecisionScope scope(32);
    EXPECT_EQ(raisedBy(GetParam().op), GetParam().exception);
}

// NaN and infinity are only reachable through the Double overloads, so these feed the rows
// checking how non-finite Doubles are refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every Divide form by a zero raises the same class: BigFloat 0 and -0, Double 0.0 and -0.0, and
// Integer 0. DivideRightByZero divides 2.0 by a zero receiver. Zero to a negative power is a
// division by zero, while a negative base with a fractional exponent is bad input, even at
// 0.3333333. Results past either end of the exponent range, such as 1e300000000 squared or 10^2e9,
// raise zqOverflowOrNegativeException.
INSTANTIATE_TEST_SUITE_P(
    Table, ArithmeticErrors,
    testing::Values(
        ErrorRow{"DivideByZeroValue", [] { (void)bf("1").Operator_Divide(bf("0")); },
                 "zqDivideByZeroException"},
        ErrorRow{"DivideZeroByZero", [] { (void)bf("0").Operator_Divide(bf("-0")); },
                 "zqDivideByZeroException"},
        ErrorRow{"DivideByZeroDouble", [] { (void)bf("1").Operator_Divide(0.0); },
                 "zqDivideByZeroException"},
        ErrorRow{"DivideByNegativeZeroDouble", [] { (void)bf("1").Operator_Divide(-0.0); },
                 "zqDivideByZeroException"},
        ErrorRow{"DivideByZeroInteger", [] { (void)bf("1").Operator_Divide(int32_t{0}); },
                 "zqDivideByZeroException"},
        ErrorRow{"DivideRightByZero", [] { (void)bf("0").Operator_DivideRight(2.0); },
                 "zqDivideByZeroException"},
        ErrorRow{"ZeroToNegativeBigFloat", [] { (void)bf("0").Operator_Power(bf("-0.5")); },
                 "zqDivideByZeroException"},
        ErrorRow{"ZeroToNegativeDouble", [] { (void)bf("0").Operator_Power(-1.0); },
                 "zqDivideByZeroException"},
        ErrorRow{"ZeroToNegativeInteger", [] { (void)bf("0").Operator_Power(int32_t{-2}); },
                 "zqDivideByZeroException"},
        ErrorRow{"NegativeBaseFractionalExponent",
                 [] { (void)bf("-8").Operator_Power(bf("0.3333333")); }, "zqBadInputException"},
        ErrorRow{"NegativeBaseFractionalDouble", [] { (void)bf("-2").Operator_Power(0.5); },
                 "zqBadInputException"},
        ErrorRow{"ProductBeyondRange",
                 [] { (void)bf("1e300000000").Operator_Multiply(bf("1e300000000")); },
                 "zqOverflowOrNegativeException"},
        ErrorRow{"ProductBelowRange",
                 [] { (void)bf("1e-300000000").Operator_Multiply(bf("1e-300000000")); },
                 "zqOverflowOrNegativeException"},
        ErrorRow{"PowerBeyondRange", [] { (void)bf("10").Operator_Power(int32_t{2000000000}); },
                 "zqOverflowOrNegativeException"},
        ErrorRow{"PowerBelowRange", [] { (void)bf("10").Operator_Power(-2e9); },
                 "zqOverflowOrNegativeException"},
        ErrorRow{"NaNDouble", [] { (void)BigFloat(kNaN); }, "zqBadInputException"},
        ErrorRow{"InfiniteDouble", [] { (void)bf("1").Operator_Add(kInf); },
                 "zqOverflowOrNegativeException"},
        ErrorRow{"CompareWithNaN", [] { (void)bf("1").Operator_Compare(kNaN); },
                 "zqBadInputException"}),
    [](const testing::TestParamInfo<ErrorRow>& info) { return std::string(info.param.name); });

// Only the divide-by-zero class is caught; any other exception leaves the test and fails it.
TEST(DivideByZero, MessageNamesTheOperation) {
    PrecisionScope scope(32);
    try {
        (void)bf("1").Operator_Divide(int32_t{0});
        // FAIL returns from the test body, so reaching it means Divide returned normally.
        FAIL() << "no exception";
    } catch (const zqDivideByZeroException& e) {
        // The message must name the operation so a user can tell which call divided by zero;
        // e.what() is printed when it does not.
        EXPECT_NE(std::string(e.what()).find("Operator_Divide"), std::string::npos) << e.what();
    }
}

// A power with a large integral exponent is as exact as its rounding allows: the Integer, Double
// and BigFloat exponent forms agree to the working precision.
TEST(Power, ExponentFormsAgree) {
    // 50 figures make rounding differences between the three power paths visible if they go beyond
    // the guard bits.
    PrecisionScope scope(50);
    const BigFloat base = bf("1.0000001");
    // 1.0000001^10000000 multiplies rounding errors over many steps, so agreement among the forms
    // shows each stays exact to the working precision.
    const BigFloat viaInteger = base.Operator_Power(int32_t{10000000});
    // The Double 1e7 is exactly 10000000, so all three calls ask for the same power; Compare at
    // the working precision ignores guard-bit differences.
    EXPECT_EQ(viaInteger.Operator_Compare(base.Operator_Power(1e7)), 0);
    EXPECT_EQ(viaInteger.Operator_Compare(base.Operator_Power(bf("10000000"))), 0);
}

}  // namespace
