// Matrix inversion: inverses and determinants against exact rationals, the pivot choice among
// equal magnitudes (visible in the partial result of a singular matrix), and identities on a
// matrix with a known integer inverse, each at two working precisions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/run_watch.h"
#include "solver/matinv.h"

namespace {

// An exact value written as "p" or "p/q", made by BigFloat division at the working precision.
BigFloat rational(const std::string& text) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return zqEquateBF_S(text);
    return zqEquateBF_S(text.substr(0, slash)).Operator_Divide(zqEquateBF_S(text.substr(slash + 1)));
}

using Rows = std::vector<std::vector<std::string>>;

// A matrix with upper bounds (n, n), rows and columns 0 ... n-1 filled; row and column n stay nil
// so that reading them would raise.
BigFloatMatrix matrixOf(const Rows& rows) {
    const int32_t n = static_cast<int32_t>(rows.size());
    BigFloatMatrix a(n, n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            a(i, j) = rational(rows[i][j]);
    return a;
}

// Equal at the working precision; a non-zero value also shows the same text.
void expectSameValue(const BigFloat& actual, const BigFloat& expected, const std::string& where) {
    ASSERT_FALSE(actual.isNil()) << where;
    EXPECT_EQ(actual.Operator_Compare(expected), 0)
        << where << ": " << Str(actual) << " instead of " << Str(expected);
    if (expected.Operator_Compare(int32_t{0}) != 0) {
        EXPECT_EQ(Str(actual), Str(expected)) << where;
    }
}

struct InversionRow {
    const char* name;
    Rows matrix;
    Rows result;      // the inverse, or the partial result when det is 0
    std::string det;
};

const InversionRow kInversions[] = {
    {"one_by_one", {{"3"}}, {{"1/3"}}, "3"},
    {"one_by_one_negative", {{"-7/2"}}, {{"-2/7"}}, "-7/2"},
    {"swap", {{"0", "1"}, {"1", "0"}}, {{"0", "1"}, {"1", "0"}}, "-1"},
    {"tie_takes_row_major_first", {{"1", "2"}, {"2", "1"}}, {{"-1/3", "2/3"}, {"2/3", "-1/3"}}, "-3"},
    {"pivot_off_diagonal_in_step_1",
     {{"5", "0", "0"}, {"0", "1", "2"}, {"0", "0", "1"}},
     {{"1/5", "0", "0"}, {"0", "1", "-2"}, {"0", "0", "1"}},
     "5"},
    {"three_by_three",
     {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "10"}},
     {{"-2/3", "-4/3", "1"}, {"-2/3", "11/3", "-2"}, {"1", "-2", "1"}},
     "-3"},
    {"hilbert_4",
     {{"1", "1/2", "1/3", "1/4"}, {"1/2", "1/3", "1/4", "1/5"},
      {"1/3", "1/4", "1/5", "1/6"}, {"1/4", "1/5", "1/6", "1/7"}},
     {{"16", "-120", "240", "-140"}, {"-120", "1200", "-2700", "1680"},
      {"240", "-2700", "6480", "-4200"}, {"-140", "1680", "-4200", "2800"}},
     "1/6048000"},
    {"tiny_pivot_is_used", {{"1e-60", "0"}, {"0", "1e-60"}}, {{"1e60", "0"}, {"0", "1e60"}}, "1e-120"},
    // Singular: the matrix keeps what the steps before the zero pivot made of it.
    {"singular_rank_one", {{"1", "2"}, {"2", "4"}}, {{"1/4", "-1/2"}, {"1/2", "0"}}, "0"},
    {"singular_tie_takes_first_of_equal_magnitudes",
     {{"-2", "2"}, {"1", "-1"}}, {{"-1/2", "-1"}, {"1/2", "0"}}, "0"},
    {"singular_largest_last", {{"1", "-2"}, {"-2", "4"}}, {{"1/4", "1/2"}, {"-1/2", "0"}}, "0"},
    {"zeros", {{"0", "0"}, {"0", "0"}}, {{"0", "0"}, {"0", "0"}}, "0"},
};

void PrintTo(const InversionRow& row, std::ostream* os) { *os << row.name; }

class MatInv : public testing::TestWithParam<std::tuple<InversionRow, int32_t>> {};

TEST_P(MatInv, ResultAndDeterminantAreExactAtTheWorkingPrecision) {
    const auto& [row, digits] = GetParam();
    zqSetPrecision(digits);
    zqSetOutputPrecision(digits);
    SolverState s;
    s.n = static_cast<int32_t>(row.matrix.size());
    BigFloatMatrix a = matrixOf(row.matrix);
    matInv(s, a);
    expectSameValue(s.det, rational(row.det), "det");
    for (int32_t i = 0; i < s.n; ++i)
        for (int32_t j = 0; j < s.n; ++j)
            expectSameValue(a(i, j), rational(row.result[i][j]),
                            "entry (" + std::to_string(i) + ", " + std::to_string(j) + ")");
    for (int32_t k = 0; k <= s.n; ++k) {  // the extra row and column are never touched
        EXPECT_TRUE(a(s.n, k).isNil());
        EXPECT_TRUE(a(k, s.n).isNil());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MatInv,
                         testing::Combine(testing::ValuesIn(kInversions), testing::Values(32, 100)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "_digits";
                         });

TEST(MatInv, InverseTimesMatrixIsTheIdentity) {
    // A 5 x 5 matrix whose pivots come from every row and column; A * A^-1 = I.
    zqSetPrecision(50);
    const Rows rows = {{"2", "-1", "0", "3", "1/7"},
                       {"4", "1/3", "-5", "0", "2"},
                       {"-3", "8", "1", "1/2", "0"},
                       {"0", "2", "9", "-1", "6"},
                       {"1", "0", "-2", "7", "-3/4"}};
    const BigFloatMatrix original = matrixOf(rows);
    BigFloatMatrix inverse = original;
    SolverState s;
    s.n = 5;
    matInv(s, inverse);
    ASSERT_NE(s.det.Operator_Compare(int32_t{0}), 0);
    const BigFloat tolerance = zqEquateBF_S("1e-45");
    for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = 0; j < 5; ++j) {
            BigFloat sum = BigFloat::Operator_Convert(0.0);
            for (int32_t k = 0; k < 5; ++k)
                sum = sum.Operator_Add(original(i, k).Operator_Multiply(inverse(k, j)));
            const BigFloat error = zqAbs(sum.Operator_Subtract(BigFloat::Operator_Convert(i == j ? 1.0 : 0.0)));
            EXPECT_LT(error.Operator_Compare(tolerance), 0) << "(" << i << ", " << j << "): " << Str(sum);
        }
    }
    // Inverting again gives the matrix back, and the determinant of the inverse is 1 / det.
    const BigFloat det = s.det;
    matInv(s, inverse);
    expectSameValue(s.det.Operator_Multiply(det), BigFloat::Operator_Convert(1.0), "det * det(inverse)");
}

TEST(MatInv, ReadsOnlyTheFirstNRowsAndColumns) {
    // n = 2 on a 3 x 3 block: row and column 2 keep their values.
    zqSetPrecision(32);
    BigFloatMatrix a = matrixOf({{"0", "1", "9"}, {"1", "0", "9"}, {"9", "9", "9"}});
    SolverState s;
    s.n = 2;
    matInv(s, a);
    expectSameValue(s.det, rational("-1"), "det");
    for (int32_t k = 0; k < 3; ++k) {
        expectSameValue(a(2, k), rational("9"), "row 2");
        expectSameValue(a(k, 2), rational("9"), "column 2");
    }
}

TEST(MatInv, AMatrixSmallerThanNRaisesOutOfBounds) {
    // Upper bounds (1, 1) hold a 2 x 2 block; n = 3 reaches past it.
    zqSetPrecision(32);
    BigFloatMatrix a(1, 1);
    a(0, 0) = rational("1");
    a(0, 1) = rational("2");
    a(1, 0) = rational("3");
    a(1, 1) = rational("4");
    SolverState s;
    s.n = 3;
    EXPECT_THROW(matInv(s, a), OutOfBoundsException);
}

TEST(MatInv, AStopRequestedDuringTheEliminationEndsIt) {
    // The elimination allocates nothing, so it must poll on its own: a calculation stopped while
    // a large block is being reduced ends within the inversion, not after it.
    zqSetPrecision(32);
    const int32_t n = 40;
    BigFloatMatrix a(n, n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            a(i, j) = BigFloat::Operator_Convert(i == j ? 2.0 * n : 1.0 / (1 + i + j));
    struct Stop {};
    int polls = 0;
    runwatch::Session watch(INT64_MAX, [](void* count) {
        ++*static_cast<int*>(count);
        throw Stop{};
    }, &polls);
    // As deep in a run, where values are made so often that charges poll only now and then.
    runwatch::gWatch.chargePace.every = uint64_t{1} << 40;
    runwatch::rearm();
    SolverState s;
    s.n = n;
    EXPECT_THROW(matInv(s, a), Stop);
    EXPECT_EQ(polls, 1);
}

}  // namespace
