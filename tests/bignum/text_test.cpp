// Decimal text: what zqEquateBF_S accepts and rejects, the exact form of Str, and round trips.

#include <functional>

#include "common/comma_locale.h"
#include "test_support.h"

namespace {

struct ReadRow {
    const char* text;
    // Each row holds an input text and the exact text Str must give for it at 32 figures.
    const char* shown;  // Str at 32 figures
};

class ReadsNumberText : public testing::TestWithParam<ReadRow> {};

TEST_P(ReadsNumberText, AndShowsIt) {
    PrecisionScope scope(32);
    // The free reader and the std::string constructor must both accept the text and show it the
    // same way.
    EXPECT_EQ(Str(zqEquateBF_S(GetParam().text)), GetParam().shown);
    EXPECT_EQ(Str(BigFloat(std::string(GetParam().text))), GetParam().shown);
}

// The rows show where Str switches form. 1e31 is written out in full, while 1e32 becomes 1e+32.
// 1.5e-7 prints as 0.00000015, while 1.5e-8 keeps its exponent. Longer inputs round to 32 figures:
// the 39-digit integer rounds down since its 33rd digit is 3, and the run of nines carries up to
// 10. -0 prints without its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadsNumberText,
    testing::Values(ReadRow{"2", "2"}, ReadRow{"-25", "-25"}, ReadRow{"0", "0"},
                    ReadRow{"-0", "0"}, ReadRow{"+0.0", "0"}, ReadRow{"-0.5", "-0.5"},
                    ReadRow{".5", "0.5"}, ReadRow{"2.", "2"}, ReadRow{"007", "7"},
                    ReadRow{"1e-30", "1e-30"}, ReadRow{"1E5", "100000"},
                    ReadRow{"+3.25E+10", "32500000000"}, ReadRow{"-12.5e-1", "-1.25"},
                    ReadRow{"0.000001", "0.000001"}, ReadRow{"1.5e-7", "0.00000015"},
                    ReadRow{"1.5e-8", "1.5e-8"}, ReadRow{"1e31", "10000000000000000000000000000000"},
                    ReadRow{"1e32", "1e+32"}, ReadRow{"-2.5e40", "-2.5e+40"},
                    ReadRow{"123456789012345678901234567890123456789",
                            "1.2345678901234567890123456789012e+38"},
                    ReadRow{"-0.69918516454102377652296770734710312",
                            "-0.6991851645410237765229677073471"},
                    ReadRow{"9.99999999999999999999999999999999999", "10"},
                    ReadRow{"0.1", "0.1"}, ReadRow{"1e-100000", "1e-100000"}));

class RejectsOtherText : public testing::TestWithParam<std::string> {};

TEST_P(RejectsOtherText, WithBadEntryNamingTheText) {
    PrecisionScope scope(32);
    // Any other exception class escapes the catch and fails the test, so only
    // zqBadEntryNumberException is accepted.
    try {
        (void)zqEquateBF_S(GetParam());
        // FAIL() returns from the test body, so the message check below is skipped when the text
        // was accepted.
        FAIL() << "accepted \"" << GetParam() << "\"";
    } catch (const zqBadEntryNumberException& e) {
        // The message must contain the rejected text in double quotes, including an empty or
        // whitespace-only text.
        EXPECT_NE(std::string(e.what()).find("\"" + GetParam() + "\""), std::string::npos)
            << e.what();
    }
    // In gtest, GetParam is static, so a lambda with no captures can call it; this checks the
    // constructor path too.
    EXPECT_EQ(raisedBy([] { (void)BigFloat(std::string(GetParam())); }),
              "zqBadEntryNumberException");
}

// The rejected forms include surrounding whitespace and a lone sign or point. They also include an
// exponent with no digits and a comma as the decimal mark. inf, nan, hex, digit separators,
// non-ASCII characters and exponents too large to hold are rejected as well.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectsOtherText,
    testing::Values("", " ", " 2", "2 ", "\t1", "1\n", "abc", "-", "+", ".", "-.", "e5", "1e",
                    "1e+", "1e-", "1.2.3", "1..2", "--1", "+-1", "1,5", "1e5.5", "1e5e5", "inf",
                    "-inf", "nan", "NaN", "0x10", "1_000", "1 000", "@1", "1@2", "١",
                    "1e99999999999999999999", "1e-99999999999999999999"));

struct FormatRow {
    int32_t figures;
    // The value is read at 200 figures, so only Str's rounding to the output precision is under
    // test.
    const char* value;  // read at a high precision
    const char* shown;
};

class FormatsAtOutputPrecision : public testing::TestWithParam<FormatRow> {};

TEST_P(FormatsAtOutputPrecision, ExactText) {
    BigFloat v;
    {
        PrecisionScope exact(200);
        v = bf(GetParam().value);
    }
    // The working precision is 100 figures and the output precision is the row's figure count.
    PrecisionScope scope(100, GetParam().figures);
    EXPECT_EQ(Str(v), GetParam().shown);
}

// Rounding can carry into a new digit. 99950 at 3 figures rounds to 1.00e+5 and shows as 1e+5 with
// its trailing zeros dropped, while 99949 gives 9.99e+4. 994.9 gives 995, and 0.96 at one figure
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatsAtOutputPrecision,
    testing::Values(FormatRow{5, "3.14159265358979", "3.1416"},
                    FormatRow{1, "0.96", "1"},
                    FormatRow{1, "-0.00000123", "-0.000001"},
                    FormatRow{3, "99950", "1e+5"},
                    FormatRow{3, "99949", "9.99e+4"},
                    FormatRow{3, "994.9", "995"},
                    FormatRow{3, "-0.00012345", "-0.000123"},
                    FormatRow{16, "0.1", "0.1"},
                    FormatRow{40, "1e-40", "1e-40"},
                    FormatRow{40, "123.456", "123.456"}));

// Str then zqEquateBF_S gives a value whose text is the same, and that lies within half a unit
// of the last figure shown.
struct RoundTripRow {
    const char* name;
    std::function<BigFloat()> value;
};

// Combine runs each value at 1, 5, 16, 32, 100 and 1,000 figures.
class TextRoundTrip : public testing::TestWithParam<std::tuple<RoundTripRow, int32_t>> {};

TEST_P(TextRoundTrip, ReadsBackToTheSameValue) {
    const auto& [row, digits] = GetParam();
    PrecisionScope scope(digits);
    const BigFloat x = row.value();
    // Working and output precision are both digits, so Str rounds x to digits figures.
    const std::string text = Str(x);
    const BigFloat back = zqEquateBF_S(text);
    // Reading the text back at the same precision and printing it again must give the identical
    // text.
    EXPECT_EQ(Str(back), text);
    // At 5 figures π prints as 3.1416. That is about 7.3e-6 above π, a relative error near 2.3e-6,
    // within the 5e-5 bound.
    const BigFloat halfUnit = bf("5e-" + std::to_string(digits));
    EXPECT_LE(relativeError(back, x).Operator_Compare(halfUnit), 0) << text;
}

// The values cover a negative, a large value (e^100), a tiny one, an exact power of two, and
// cos(1e-9). The last lies about 5e-19 below 1, so at low figure counts it prints as 1.
INSTANTIATE_TEST_SUITE_P(
    Table, TextRoundTrip,
    testing::Combine(
        testing::Values(RoundTripRow{"Pi", [] { return zqPi(); }},
                        RoundTripRow{"MinusThird",
                                     [] { return BigFloat(-1.0).Operator_Divide(int32_t{3}); }},
                        RoundTripRow{"ExpHundred", [] { return zqExp(BigFloat(100.0)); }},
                        RoundTripRow{"Tiny",
                                     [] { return bf("1e-50").Operator_Divide(int32_t{7}); }},
                        RoundTripRow{"TwoToTwoHundred",
                                     [] { return BigFloat(2.0).Operator_Power(int32_t{200}); }},
                        RoundTripRow{"NearlyOne", [] { return zqCos(bf("1e-9")); }}),
        testing::Values(1, 5, 16, 32, 100, 1000)));

// Under a comma-decimal C locale the point stays the decimal point in and out, also in the
// messages of exceptions (MPFR's own reading and printing follow the locale).
TEST(NumberTextUnderACommaDecimalLocale, KeepsThePoint) {
    PrecisionScope scope(32);
    const CommaDecimalLocale german;
    // The checks below mean something only while the comma locale is in force, so the test stops
    // if active() reports false.
    ASSERT_TRUE(german.active());
    EXPECT_EQ(Str(zqEquateBF_S("0.5")), "0.5");
    EXPECT_EQ(Str(zqEquateBF_S("-1.25e-9")), "-1.25e-9");
    EXPECT_EQ(Str(BigFloat(0.25)), "0.25");
    // A comma is still rejected under this locale, so the reader never takes the locale's decimal
    // mark.
    EXPECT_EQ(raisedBy([] { (void)zqEquateBF_S("1,5"); }), "zqBadEntryNumberException");
    try {
        (void)zqSqrt(bf("-2.5"));
        // ADD_FAILURE records the failure but lets the test go on, unlike FAIL.
        ADD_FAILURE() << "no exception";
    } catch (const zqNegativeNumberException& e) {
        // The message must show the argument with a point, as in -2.5, not with the locale's
        // comma.
        EXPECT_NE(std::string(e.what()).find("-2.5"), std::string::npos) << e.what();
    }
}

}  // namespace
