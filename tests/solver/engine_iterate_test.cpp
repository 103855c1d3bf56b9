// Iterate through the real script engine, script context and script library: the iteration's
// endings and run counts with user equations, and every reference system converging to its root
// at its own precision and at 16, 32, 100 and 1000 figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scripted_iterate.h"
#include "solver_cases.h"

namespace {

BigFloat num(const std::string& text) { return zqEquateBF_S(text); }

TEST(EngineIterate, SquareRootOfTwoFromOne) {
    ScriptedIterate press;
    ASSERT_TRUE(press.prepare("f(0) = x(0)*x(0) - 2", 1, "1", 32)) << press.errors.front();
    press.run();
    EXPECT_FALSE(press.failed());
    EXPECT_EQ(Str(press.state.x[0]), "1.4142135623730950488016887242097");
    EXPECT_EQ(press.runs % 3, 0);
    EXPECT_GE(press.runs, 3 * 5);
}

TEST(EngineIterate, AnExactStartReturnsAfterOneStep) {
    ScriptedIterate press;
    ASSERT_TRUE(press.prepare("f(0) = x(0) + x(1) - 3\rf(1) = x(0) - x(1) + 1", 2, "1\r2", 32));
    press.run();
    EXPECT_EQ(press.runs, 5);
    EXPECT_FALSE(press.failed());
    EXPECT_EQ(Str(press.state.x[0]), "1");
    EXPECT_EQ(Str(press.state.x[1]), "2");
}

TEST(EngineIterate, AZeroStartRaisesDivideByZero) {
    ScriptedIterate press;
    ASSERT_TRUE(press.prepare("f(0) = x(0)*x(0) - 2", 1, "0", 32));
    EXPECT_THROW(press.run(), zqDivideByZeroException);
    EXPECT_EQ(press.runs, 3);
}

TEST(EngineIterate, ALimitBelowOneRunsNothing) {
    ScriptedIterate press;
    ASSERT_TRUE(press.prepare("f(0) = x(0)*x(0) - 2", 1, "1", 32));
    press.maxIterations = 0;
    press.run();
    EXPECT_EQ(press.runs, 0);
    EXPECT_TRUE(press.failed());
}

TEST(EngineIterate, TwoIdenticalEquationsFailAfterTheFirstStep) {
    ScriptedIterate press;
    ASSERT_TRUE(press.prepare("f(0) = x(0)*x(1) - 1\rf(1) = x(0)*x(1) - 1", 2, "1\r2", 32));
    press.run();
    EXPECT_EQ(press.runs, 5);
    EXPECT_TRUE(press.failed());
}

TEST(EngineIterate, HelpExampleShowsItsPrintedDigits) {
    ScriptedIterate press;
    ASSERT_TRUE(press.prepare("f(0) = sin(x(0)) - tan(x(1))\rf(1) = cos(x(1)) + tan(x(0))", 2, ".5\r.5", 32));
    press.run();
    EXPECT_FALSE(press.failed());
    EXPECT_EQ(Str(press.state.x[0]), "-0.6991851645410237765229677073471");
    EXPECT_EQ(Str(press.state.x[1]), "-0.5718588702012102468753374041604");
}

TEST(EngineIterate, AnExceptionInTheScriptLeavesIterate) {
    // Log of a negative number partway: the component's exception reaches the caller.
    ScriptedIterate press;
    ASSERT_TRUE(press.prepare("f(0) = Log(x(0))", 1, "-1", 32));
    EXPECT_ANY_THROW(press.run());
    EXPECT_EQ(press.runs, 1);
}

// One reference system at one working precision.
struct CaseRow {
    SolverCase c;
    int32_t digits;
};

void PrintTo(const CaseRow& row, std::ostream* os) { *os << row.c.name << " at " << row.digits; }

std::vector<CaseRow> caseRows() {
    std::vector<CaseRow> rows;
    const std::vector<int32_t> extra = {16, 32, 100, 1000};
    for (const SolverCase& c : solver_cases::load(std::string(ZERIFEX_TESTDATA_DIR) + "/solver_cases.tsv")) {
        rows.push_back({c, c.digits});
        for (int32_t d : extra)
            if (d != c.digits)
                rows.push_back({c, d});
    }
    return rows;
}

class ReferenceSystem : public testing::TestWithParam<CaseRow> {};

TEST_P(ReferenceSystem, ConvergesToItsRoot) {
    const auto& [c, digits] = GetParam();
    ScriptedIterate press;
    ASSERT_TRUE(press.prepare(c.script, c.n, solver_cases::xColumn(c), digits))
        << (press.errors.empty() ? "" : press.errors.front());
    press.run();
    ASSERT_FALSE(press.failed()) << "the iteration failed after " << press.runs << " runs";
    EXPECT_EQ(press.runs % (2 * c.n + 1), 0);
    // The root is known to max(40, case digits) figures: compare to the smaller of that and the
    // working precision, less one figure for the last rounding.
    const int32_t known = std::max(40, c.digits);
    const int32_t figures = std::min(known, digits) - 1;
    for (int32_t i = 0; i < c.n; ++i) {
        const BigFloat root = num(c.solution[i]);
        const BigFloat error = zqAbs(press.state.x[i].Operator_Subtract(root));
        const BigFloat scale = root.Operator_Compare(int32_t{0}) == 0 ? num("1") : zqAbs(root);
        const BigFloat tolerance = scale.Operator_Multiply(num("1e-" + std::to_string(figures)));
        EXPECT_LE(error.Operator_Compare(tolerance), 0)
            << "x(" << i << ") = " << Str(press.state.x[i]) << ", root " << c.solution[i];
    }
    // Beyond the figures the root is known to, the residual at the last base point vouches for
    // the rest: rounding noise of terms of moderate size, far below 10^(20 - digits).
    const BigFloat noise = num("1e" + std::to_string(20 - digits));
    for (int32_t i = 0; i < c.n; ++i)
        EXPECT_LE(zqAbs(press.state.fc[i]).Operator_Compare(noise), 0) << "f(" << i << ") = " << Str(press.state.fc[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceSystem, testing::ValuesIn(caseRows()), [](const auto& info) {
    return info.param.c.name + "_" + std::to_string(info.param.digits) + "_digits";
});

}  // namespace
