// The C syntax's reading of numbers (the script engine's literals and Val): the same Double as the
// C library's strtod in the "C" locale, bit for bit, and still that under a comma-decimal locale,
// where strtod itself stops at the '.'.

#include "framework/numbertext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/comma_locale.h"

namespace {

// Texts covering every branch: blanks and signs, points and exponents, hexadecimal, infinities
// and NaN, no number, and both ends of the Double range.
const char* const kTexts[] = {
    "0.5", "-0.5", "+0.25", ".5", "5.", "1.5e3", "1.5E-3", "1e", "1e+", "2.5e-8x", "  \t\n\v\f\r7.25",
    "12 apples", "1.2.3", "-0", "0", "00012", "1,5", "- 5", "+-5", "--5", "", "-", "abc", "e5",
    "0x10", "0X1.8p1", "-0x.8", "0x", "-0x", "0xg", "0x-1", "0x1p", "0x.p1", "0x1p-1074", "0x1p99999",
    "0x1p-99999", "inf", "-Infinity", "nan", "NAN(123)", "1e308", "1.8e308", "-1e999", "1e-320",
    "4.9e-324", "2e-324", "1e-400", "123456789012345678901234567890", "0.1", "3.14159265358979323846",
};

// Equal as Doubles are stored: the sign of zero counts and NaN equals NaN.
bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

class CDoubleFromTextTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CDoubleFromTextTest, ReadsAsStrtodInTheCLocale) {
    const char* text = GetParam();
    const ScopedLocale c("C", ".");
    ASSERT_TRUE(c.active());
    EXPECT_TRUE(sameDouble(CDoubleFromText(text), std::strtod(text, nullptr)))
        << CDoubleFromText(text) << " against strtod's " << std::strtod(text, nullptr);
}

TEST_P(CDoubleFromTextTest, ReadsTheSameUnderACommaDecimalLocale) {
    const char* text = GetParam();
    double inC = 0;
    {
        const ScopedLocale c("C", ".");
        ASSERT_TRUE(c.active());
        inC = std::strtod(text, nullptr);
    }
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.active());
    EXPECT_TRUE(sameDouble(CDoubleFromText(text), inC)) << CDoubleFromText(text) << " against " << inC;
}

INSTANTIATE_TEST_SUITE_P(Texts, CDoubleFromTextTest, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return "Text" + std::to_string(info.index);
                         });

// The fault itself: strtod under the comma locale reads "0.5" as 0, the framework's readers do not.
TEST(NumberTextUnderACommaDecimalLocale, PointStaysTheDecimalPoint) {
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.active());
    EXPECT_EQ(std::strtod("0.5", nullptr), 0.0) << "the locale in force reads ',' as its point";
    EXPECT_EQ(CDoubleFromText("0.5"), 0.5);
    EXPECT_EQ(CDoubleFromText("1,5"), 1.0);
    EXPECT_EQ(ValText("0.5"), 0.5);
    EXPECT_EQ(ValText("-2.5e1"), -25.0);
}

}  // namespace
