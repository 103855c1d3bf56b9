// The framework's number <-> text conversions and its clock.
#include "framework/runtime.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

struct ValRow {
    const char* text;
    double value;
};

// Lets gtest name a failing row by its quoted text.
void PrintTo(const ValRow& row, std::ostream* os) { *os << '"' << row.text << '"'; }

class ValTest : public ::testing::TestWithParam<ValRow> {};

TEST_P(ValTest, ReadsTheLeadingNumber)
{
    // Val and CDbl are checked against the same value, so the two must agree on every row. For
    // example, "1.2.3" gives 1.2 because reading stops at the second point, and "&hFF" gives 255.
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(GetParam().text)), GetParam().value);
    EXPECT_DOUBLE_EQ(CDbl(QString::fromUtf8(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Rows, ValTest, ::testing::Values(
    ValRow{"32", 32},
    ValRow{"", 0},
    ValRow{"abc", 0},
    ValRow{"12 equations.txt", 12},       // a title's leading number
    ValRow{"3.txt", 3},                   // "Untitled3.txt" without its word
    ValRow{"  42", 42},                   // leading blanks skipped
    ValRow{"-1.5e3x", -1500},
    ValRow{"+7", 7},
    ValRow{".5", 0.5},
    ValRow{"1.2.3", 1.2},
    ValRow{"1e", 1},                      // an exponent without digits is not part of it
    ValRow{"e5", 0},
    ValRow{"-", 0},
    ValRow{"&hFF", 255},
    ValRow{"&b101", 5},
    ValRow{"&o17", 15},
    ValRow{"1e-400", 0},                  // below the Double range
    ValRow{" Help", 0}));

struct Int32Row {
    double value;
    std::int32_t expected;
};

void PrintTo(const Int32Row& row, std::ostream* os) { *os << row.value; }

class Int32FromDoubleTest : public ::testing::TestWithParam<Int32Row> {};

TEST_P(Int32FromDoubleTest, TruncatesAndSaturates)
{
    // The rows show truncation toward zero (3.9 gives 3, -3.9 gives -3). Values beyond the int32
    // range, infinity included, clamp to the nearest limit, and NaN gives 0.
    EXPECT_EQ(Int32FromDouble(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Int32FromDoubleTest, ::testing::Values(
    Int32Row{3.9, 3},
    Int32Row{-3.9, -3},
    Int32Row{0.0, 0},
    Int32Row{2147483647.0, std::numeric_limits<std::int32_t>::max()},
    Int32Row{-2147483648.0, std::numeric_limits<std::int32_t>::min()},
    Int32Row{1e12, std::numeric_limits<std::int32_t>::max()},
    Int32Row{-1e12, std::numeric_limits<std::int32_t>::min()},
    Int32Row{std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
    Int32Row{std::numeric_limits<double>::quiet_NaN(), 0}));

struct StrRow {
    double value;
    const char* text;
};

void PrintTo(const StrRow& row, std::ostream* os) { *os << row.value; }

class StrTest : public ::testing::TestWithParam<StrRow> {};

TEST_P(StrTest, GivesTheDefaultText)
{
    // Examples from the rows: 1/3 gives "0.3333333", 0.000123456789 gives "0.0001234568",
    // 123456789012 prints in full, and 1e20 gives "1e+20".
    EXPECT_EQ(Str(GetParam().value).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rows, StrTest, ::testing::Values(
    StrRow{3, "3"},
    StrRow{-25, "-25"},
    StrRow{0.5, "0.5"},
    StrRow{1.0 / 3.0, "0.3333333"},
    StrRow{0.000123456789, "0.0001234568"},
    StrRow{123456789012.0, "123456789012"},
    StrRow{1e20, "1e+20"}));

TEST(MicrosecondsTest, CountsMicroseconds)
{
    // Measured against Qt's monotonic timer around the same stretch of time.
    const double before = Microseconds();
    QElapsedTimer timer;
    timer.start();
    // Busy-waits about 3 ms on Qt's monotonic timer.
    while (timer.nsecsElapsed() < 3'000'000) {
    }
    const double inner = timer.nsecsElapsed() / 1000.0;
    const double elapsed = Microseconds() - before;
    // Microseconds is read before the timer starts and after it stops, so its span must be at
    // least the timer's; one second of slack bounds it from above.
    EXPECT_GE(elapsed, inner);
    EXPECT_LT(elapsed, inner + 1e6);
}

} // namespace
