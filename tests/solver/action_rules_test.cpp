// The rules shared by the solver actions: field numbers, precisions, the iteration limit, the
// x() column, the assembled sources, the displayed columns and the exception messages.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/action_rules.h"

namespace {

struct FieldRow {
    const char* name;
    const char* text;
    int32_t expected;
};

// A field reads the way these rows show. Leading blanks and tabs are skipped, but a line end is
// not, so "\n5" gives 0. Reading stops at the first character that does not fit, and fractions
// truncate toward zero: "-2.9" gives -2 and "-0.5" gives 0. An exponent is applied, so "2.5E+2"
// gives 250. `&h`, `&o` and `&b` read hex, octal and binary. Values past the 32-bit range saturate
// to `INT_MAX` or `INT_MIN`, values that underflow give 0, and text with no number gives 0.
const FieldRow kFields[] = {
    {"integer", "3", 3},
    {"blanks_and_tab_before", "  \t12", 12},
    {"trailing_text_ignored", "7 equations", 7},
    {"plus_sign", "+5", 5},
    {"negative", "-4", -4},
    {"fraction_truncates", "2.9", 2},
    {"negative_fraction_truncates_toward_zero", "-2.9", -2},
    {"small_negative_is_zero", "-0.5", 0},
    {"leading_point", ".5", 0},
    {"trailing_point", "5.", 5},
    {"exponent", "1e3", 1000},
    {"exponent_with_sign", "2.5E+2", 250},
    {"incomplete_exponent_ignored", "4e", 4},
    {"empty", "", 0},
    {"blank", "   ", 0},
    {"letters", "abc", 0},
    {"sign_only", "-", 0},
    {"point_only", ".", 0},
    {"line_end_first", "\n5", 0},
    {"hex", "&h1F", 31},
    {"octal", "&o17", 15},
    {"binary", "&b101", 5},
    {"largest", "2147483647", INT_MAX},
    {"smallest", "-2147483648", INT_MIN},
    {"above_range_saturates", "2147483648", INT_MAX},
    {"below_range_saturates", "-2147483649", INT_MIN},
    {"huge_saturates", "1e12", INT_MAX},
    {"beyond_double_saturates", "1e400", INT_MAX},
    {"beyond_double_negative_saturates", "-1e400", INT_MIN},
    {"long_digit_string_saturates", "123456789012345678901234567890123456789012345678901234567890"
                                    "123456789012345678901234567890123456789012345678901234567890"
                                    "123456789012345678901234567890123456789012345678901234567890"
                                    "123456789012345678901234567890123456789012345678901234567890"
                                    "123456789012345678901234567890123456789012345678901234567890"
                                    "123456789012345678901234567890", INT_MAX},
    {"below_double_is_zero", "1e-400", 0},
    {"below_double_without_exponent_is_zero",
     "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "1", 0},
    {"huge_exponent", "1e99999999999999999999", INT_MAX},
    {"zero_with_huge_exponent", "0e99999999999999999999", 0},
};

// Lets GoogleTest print a row by its name in failure messages.
void PrintTo(const FieldRow& row, std::ostream* os) { *os << row.name; }

class FieldNumber : public testing::TestWithParam<FieldRow> {};

TEST_P(FieldNumber, ReadsAsTheFrameworkReadsANumberField) {
    EXPECT_EQ(fieldTextToInt32(GetParam().text), GetParam().expected);
}

// Each row name becomes part of the test name, so names keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, FieldNumber, testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the integer reading, fractions are kept and overflow gives a signed infinity. "-1e-400"
// underflows to a zero that compares equal to 0.0.
TEST(FieldNumber, DoubleReadingKeepsFractionsAndInfinities) {
    EXPECT_EQ(fieldTextToDouble("0.1"), 0.1);
    EXPECT_EQ(fieldTextToDouble("-1.25e-3x"), -1.25e-3);
    EXPECT_EQ(fieldTextToDouble("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(fieldTextToDouble("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(fieldTextToDouble("-1e-400"), 0.0);
}

TEST(Precision, ZeroOrLessStandsFor32) {
    const std::pair<int32_t, int32_t> rows[] = {{0, 32}, {-5, 32}, {INT_MIN, 32}, {1, 1}, {16, 16}, {1000, 1000}};
    for (const auto& [field, expected] : rows)
        EXPECT_EQ(effectivePrecision(field), expected) << field;
}

// The limit is 50 up to precision 16, then 50 + 4·(p − 16). Worked values: 17 gives 54, 32 gives
// 114, and 1000 gives 50 + 3936 = 3986. At 536870916 the formula gives 2147483650, past `INT_MAX`,
// so the limit saturates; precisions of 16 and below, including `INT_MIN`, give 50.
TEST(Precision, IterationLimitGrowsFourPerFigureAbove16) {
    const std::pair<int32_t, int32_t> rows[] = {
        {INT_MIN, 50}, {1, 50},   {16, 50},   {17, 54},   {32, 114},
        {100, 386},    {1000, 3986},
        {536870915, 2147483646},  // the last precision whose limit fits in 32 bits
        {536870916, INT_MAX},     {INT_MAX, INT_MAX},
    };
    for (const auto& [p, expected] : rows)
        EXPECT_EQ(maxIterationsFor(p), expected) << p;
}

TEST(LineEnds, EveryKindBecomesLF) {
    // "\r\n" is one line end, but "\n\r" is two, giving the empty line before "e".
    EXPECT_EQ(normalizeLineEnds("a\rb\nc\r\nd\n\re"), "a\nb\nc\nd\n\ne");
    EXPECT_EQ(normalizeLineEnds("\r\r\n"), "\n\n");
    EXPECT_EQ(normalizeLineEnds(""), "");
}

struct ColumnRow {
    const char* name;
    const char* column;
    int32_t n;
    std::vector<const char*> expected;  // the decimal text of each x(i)
    bool badEntry = false;              // a line that is no number: raises after the ones before it
};

// Lines split at any line-end kind, and only the first `n` lines are read. A missing line, a blank
// line, or one with a leading space is a bad entry. It raises `zqBadEntryNumberException` after
// the earlier lines have been stored, so `expected` lists only those earlier values.
const ColumnRow kColumns[] = {
    {"one_a_line_lf", "1\n-2.5\n3e2", 3, {"1", "-2.5", "300"}},
    {"cr_line_ends", "1\r2\r3", 3, {"1", "2", "3"}},
    {"crlf_line_ends", "1\r\n2\r\n3", 3, {"1", "2", "3"}},
    {"mixed_line_ends", "1\r2\n3\r\n4", 4, {"1", "2", "3", "4"}},
    {"extra_lines_ignored", "1\n2\n3\nfoo\n", 2, {"1", "2"}},
    {"trailing_line_end_adds_nothing", "1\n2\n", 2, {"1", "2"}},
    {"many_digits_kept", "0.1234567890123456789012345678901", 1, {"0.1234567890123456789012345678901"}},
    {"missing_line_is_empty_text", "1\n2", 3, {"1", "2"}, true},
    {"blank_line_is_empty_text", "1\n\n3", 3, {"1"}, true},
    {"no_trimming", "1\n 2", 2, {"1"}, true},
    {"letters", "x", 1, {}, true},
};

void PrintTo(const ColumnRow& row, std::ostream* os) { *os << row.name; }

class XColumn : public testing::TestWithParam<ColumnRow> {};

TEST_P(XColumn, LineIPlusOneGoesIntoXI) {
    const ColumnRow& row = GetParam();
    // Set to 40 before reading, so the 31-digit value in `many_digits_kept` is kept whole.
    zqSetPrecision(40);
    SolverState s;
    s.n = row.n;
    redim(s.x, s.n);
    if (row.badEntry)
        EXPECT_THROW(readXColumn(s, row.column), zqBadEntryNumberException);
    else
        readXColumn(s, row.column);
    for (size_t i = 0; i < row.expected.size(); ++i) {
        ASSERT_FALSE(s.x[i].isNil()) << i;
        // `Operator_Compare` returning 0 means the stored value equals the value parsed from the
        // expected text.
        EXPECT_EQ(s.x[i].Operator_Compare(zqEquateBF_S(row.expected[i])), 0) << i << ": " << Str(s.x[i]);
    }
    // Entries past the expected ones stay Nil: reading stops at a bad line, and no element is
    // written from any line but its own.
    for (size_t i = row.expected.size(); i < s.x.size(); ++i)
        EXPECT_TRUE(s.x[i].isNil()) << "x(" << i << ") is written only from its own line";
}

INSTANTIATE_TEST_SUITE_P(Rows, XColumn, testing::ValuesIn(kColumns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XColumn, ValuesAreReadAtTheWorkingPrecision) {
    // 1/3 written to 40 digits survives at 40 digits and is rounded at 20.
    const char* third = "0.3333333333333333333333333333333333333333";
    SolverState s;
    s.n = 1;
    redim(s.x, 1);
    zqSetPrecision(20);
    // Output precision 40 shows every stored digit, so rounding at a working precision of 20 shows
    // up as a differing string.
    zqSetOutputPrecision(40);
    readXColumn(s, third);
    EXPECT_NE(Str(s.x[0]), third);
    zqSetPrecision(40);
    readXColumn(s, third);
    EXPECT_EQ(Str(s.x[0]), third);
}

// `compileSource` joins its two parts with one "\n" and adds nothing after. The other two sources
// join three parts with "\n" and end with "\n". The parts' own line ends, such as "\r\n" or a
// trailing "\r", are left as they are.
TEST(Source, EachActionJoinsItsPartsWithTheLineEnd) {
    EXPECT_EQ(compileSource("P1\rP2", "f(0) = x(0)"), "P1\rP2\nf(0) = x(0)");
    EXPECT_EQ(calculateSource("P", "E1\r\nE2", "S1"), "P\nE1\r\nE2\nS1\n");
    EXPECT_EQ(iterateSource("P", "E", "S2\r"), "P\nE\nS2\r\n");
    EXPECT_EQ(iterateSource("", "", ""), "\n\n\n");
}

// A line continuation at the very end of the equations went on to the suffix's first line, so
// Calculate f() and Iterate said "Syntax does not make sense." where Compile said "Good compile!".
// It now goes on to an empty line in every action; one anywhere else changes nothing.
TEST(Source, ContinuationAtTheEndOfTheEquationsGoesOnToAnEmptyLine) {
    // A `_` at the very end, even when followed by a tab or a `//` comment, gets an empty line
    // after the equations in `calculateSource` and `iterateSource`. `compileSource` stays the
    // plain join, since nothing follows the equations there.
    const char* const endings[] = {"f(0) = x(0) _", "f(0) = x(0) _\t", "f(0) = x(0) _ // to be continued",
                                   "a = 1\rf(0) = x(0) + _", "_"};
    for (const char* equations : endings) {
        const std::string e(equations);
        EXPECT_EQ(calculateSource("P", e, "S1"), "P\n" + e + "\n\nS1\n") << e;
        EXPECT_EQ(iterateSource("P", e, "S2"), "P\n" + e + "\n\nS2\n") << e;
        EXPECT_EQ(compileSource("P", e), "P\n" + e) << e;
    }
    // None of these ends the equations with a continuation: the `_` sits before a line end, inside
    // a name, in a `'` comment, in a string, or before letters. The sources stay the plain
    // three-part join.
    const char* const others[] = {"f(0) = x(0) _\n", "f(0) = x(0) _\r\nf(1) = 2", "f(0) = my_x",
                                  "f(0) = x(0) ' _", "s = \"_\"", "f(0) = x(0) _y"};
    for (const char* equations : others) {
        const std::string e(equations);
        EXPECT_EQ(calculateSource("P", e, "S1"), "P\n" + e + "\nS1\n") << e;
        EXPECT_EQ(iterateSource("P", e, "S2"), "P\n" + e + "\nS2\n") << e;
    }
}

// "Internal:" beyond 100,000 figures works at 100,000, the precision the component holds; the
// iteration limit follows that precision, not the typed one, which allowed 2,147,483,647 steps.
TEST(Precision, IterationLimitFollowsThePrecisionInForce) {
    // Precision is global component state, so it is saved here and restored after the rows.
    const int32_t before = zqGetPrecision();
    // 399986 is 50 + 4·(100000 − 16), the limit at the 100,000-figure cap; 99999 gives 4 less. "0"
    // and "-7" stand for 32 and so give 114, and "16" gives the floor of 50.
    const std::pair<const char*, int32_t> rows[] = {
        {"1e9", 399986},       {"2147483648", 399986}, {"&hFFFFFFFF", 399986}, {"1e400", 399986},
        {"100000", 399986},    {"99999", 399982},      {"32", 114},            {"0", 114},
        {"-7", 114},           {"16", 50},
    };
    for (const auto& [field, expected] : rows) {
        zqSetPrecision(effectivePrecision(fieldTextToInt32(field)));
        EXPECT_EQ(maxIterationsInForce(), expected) << field;
    }
    zqSetPrecision(before);
}

// `columnText` writes the first `count` values, each followed by "\n", at the output precision, so
// 1/3 at 10 figures prints as 0.3333333333. A count of 0 gives empty text, and a count past the
// array's end raises `OutOfBoundsException`.
TEST(Display, EachValueFollowedByTheLineEnd) {
    zqSetPrecision(32);
    zqSetOutputPrecision(10);
    BigFloatArray values;
    redim(values, 3);
    values[0] = zqEquateBF_S("2");
    values[1] = zqEquateBF_S("-3.25");
    values[2] = zqEquateBF_S("1").Operator_Divide(zqEquateBF_S("3"));
    EXPECT_EQ(columnText(values, 3), "2\n-3.25\n0.3333333333\n");
    EXPECT_EQ(columnText(values, 1), "2\n");
    EXPECT_EQ(columnText(values, 0), "");
    EXPECT_THROW(columnText(BigFloatArray{values[0]}, 2), OutOfBoundsException);
    zqSetOutputPrecision(32);
}

// `redim` leaves the element Nil, and formatting it raises the component's `zqNilObjectException`.
TEST(Display, ANilValueRaisesNilObject) {
    BigFloatArray values;
    redim(values, 1);
    EXPECT_THROW(columnText(values, 1), zqNilObjectException);
}

TEST(Exceptions, EachClassHasItsMessage) {
    // Only the bad-entry, divide-by-zero and Nil-object component exceptions have their own text.
    // Every other case gives "Unknown error!": the other component exceptions, framework and
    // standard exceptions, a thrown `int`, and an empty `exception_ptr`.
    const std::pair<std::exception_ptr, const char*> rows[] = {
        {std::make_exception_ptr(zqBadEntryNumberException()), "Bad entry number!"},
        {std::make_exception_ptr(zqDivideByZeroException()), "Divide by zero error!"},
        {std::make_exception_ptr(zqNilObjectException()), "Nil object error!"},
        {std::make_exception_ptr(zqNegativeNumberException()), "Unknown error!"},
        {std::make_exception_ptr(zqPrecisionNotMetException()), "Unknown error!"},
        {std::make_exception_ptr(NilObjectException()), "Unknown error!"},
        {std::make_exception_ptr(OutOfBoundsException()), "Unknown error!"},
        {std::make_exception_ptr(std::bad_alloc()), "Unknown error!"},
        {std::make_exception_ptr(42), "Unknown error!"},
        {std::exception_ptr(), "Unknown error!"},
    };
    for (const auto& [exception, message] : rows)
        EXPECT_EQ(exceptionMessage(exception), message);
}

// Whatever the division by a zero `BigFloat` throws is caught as is and must map to the
// divide-by-zero message.
TEST(Exceptions, ADivisionByAZeroBigFloatGivesTheDivideMessage) {
    // The real component's exception, not one made here.
    std::exception_ptr caught;
    try {
        (void)BigFloat::Operator_Convert(1.0).Operator_Divide(BigFloat::Operator_Convert(0.0));
    } catch (...) {
        caught = std::current_exception();
    }
    EXPECT_EQ(exceptionMessage(caught), "Divide by zero error!");
}

}  // namespace
