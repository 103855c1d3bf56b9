// Why values carry guard bits and compare at the working precision: a Newton iteration that
// stops only when a step leaves every unknown exactly unchanged must stop on ordinary problems.
// A small Newton solver (central differences with relative step 1e-7, Gauss-Jordan elimination)
// runs systems from the project's solver reference cases at several precisions; each must stop
// by the unchanged rule before its iteration limit, at the root the reference gives. (With values
// rounded to exactly the working precision the last figure hops between neighbours instead.)

#include <fstream>
#include <sstream>
#include <vector>

#include "test_support.h"

namespace {

using Vec = std::vector<BigFloat>;
using System = std::function<Vec(const Vec&)>;

// x - J^-1 f, with J by central differences, solved by Gauss-Jordan with partial pivoting.
Vec newtonStep(const System& f, const Vec& x) {
    const size_t n = x.size();
    const Vec fx = f(x);
    std::vector<Vec> a(n, Vec(n + 1));
    for (size_t j = 0; j < n; ++j) {
        const BigFloat h = x[j].Operator_Compare(int32_t{0}) == 0 ? BigFloat(1e-7)
                                                                   : zqAbs(x[j]).Operator_Multiply(1e-7);
        Vec up = x, down = x;
        up[j] = x[j].Operator_Add(h);
        down[j] = x[j].Operator_Subtract(h);
        const Vec fu = f(up), fd = f(down);
        const BigFloat twoH = up[j].Operator_Subtract(down[j]);
        for (size_t i = 0; i < n; ++i) a[i][j] = fu[i].Operator_Subtract(fd[i]).Operator_Divide(twoH);
    }
    for (size_t i = 0; i < n; ++i) a[i][n] = fx[i];
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (zqAbs(a[r][c]).Operator_Compare(zqAbs(a[pivot][c])) > 0) pivot = r;
        std::swap(a[c], a[pivot]);
        for (size_t r = 0; r < n; ++r) {
            if (r == c) continue;
            const BigFloat m = a[r][c].Operator_Divide(a[c][c]);
            for (size_t k = c; k <= n; ++k) a[r][k] = a[r][k].Operator_Subtract(m.Operator_Multiply(a[c][k]));
        }
    }
    Vec next(n);
    for (size_t i = 0; i < n; ++i) next[i] = x[i].Operator_Subtract(a[i][n].Operator_Divide(a[i][i]));
    return next;
}

struct NewtonRun {
    Vec x;
    int steps;
    bool stopped;  // by the unchanged rule, not by the limit
};

NewtonRun solve(const System& f, Vec x, int digits) {
    const int limit = digits > 16 ? 50 + 4 * (digits - 16) : 50;
    for (int step = 1; step <= limit; ++step) {
        const Vec next = newtonStep(f, x);
        bool unchanged = true;
        for (size_t i = 0; i < x.size(); ++i) unchanged = unchanged && next[i].Operator_Compare(x[i]) == 0;
        x = next;
        if (unchanged) return {x, step, true};
    }
    return {x, limit, false};
}

// The solution column of a case in the solver reference table.
std::vector<std::string> referenceSolution(const std::string& name) {
    std::ifstream in(std::string(ZERIFEX_TESTDATA_DIR) + "/solver_cases.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cols;
        std::stringstream row(line);
        std::string col;
        while (std::getline(row, col, '\t')) cols.push_back(col);
        if (cols.size() > 5 && cols[0] == name) {
            std::vector<std::string> values;
            std::stringstream list(cols[5]);
            while (std::getline(list, col, ',')) values.push_back(col);
            return values;
        }
    }
    return {};
}

struct CaseRow {
    const char* name;  // as in the reference table
    System f;
    std::vector<const char*> x0;
};

BigFloat I(int32_t n) { return BigFloat(static_cast<double>(n)); }

const CaseRow kCases[] = {
    {"help_sin_tan",
     [](const Vec& x) -> Vec {
         return {zqSin(x[0]).Operator_Subtract(zqTan(x[1])), zqCos(x[1]).Operator_Add(zqTan(x[0]))};
     },
     {".5", ".5"}},
    {"sqrt2", [](const Vec& x) -> Vec { return {x[0].Operator_Multiply(x[0]).Operator_Subtract(I(2))}; },
     {"1"}},
    {"exp_log_2x2",
     [](const Vec& x) -> Vec {
         return {zqExp(x[0]).Operator_Subtract(x[1].Operator_Multiply(I(2))),
                 zqLog(x[1]).Operator_Add(x[0].Operator_Power(int32_t{2})).Operator_Subtract(I(1))};
     },
     {"0.5", "1"}},
    {"gamma_equals_10", [](const Vec& x) -> Vec { return {zqGamma(x[0]).Operator_Subtract(I(10))}; }, {"4"}},
    {"besselj0_first_zero", [](const Vec& x) -> Vec { return {zqBesselJ(I(0), x[0])}; }, {"2.5"}},
    {"broyden_tridiagonal_10",
     [](const Vec& x) -> Vec {
         Vec f(10);
         for (size_t i = 0; i < 10; ++i) {
             BigFloat t = x[i].Operator_Multiply(2.0).Operator_SubtractRight(3.0).Operator_Multiply(x[i]).Operator_Add(1.0);
             if (i > 0) t = t.Operator_Subtract(x[i - 1]);
             if (i < 9) t = t.Operator_Subtract(x[i + 1].Operator_Multiply(2.0));
             f[i] = t;
         }
         return f;
     },
     std::vector<const char*>(10, "-1")},
};

class NewtonStops : public testing::TestWithParam<std::tuple<CaseRow, int>> {};

TEST_P(NewtonStops, ByTheUnchangedRuleAtTheRoot) {
    const auto& [c, digits] = GetParam();
    PrecisionScope scope(digits);
    Vec x0;
    for (const char* t : c.x0) x0.push_back(bf(t));
    const NewtonRun run = solve(c.f, x0, digits);
    EXPECT_TRUE(run.stopped) << c.name << " ran to the limit at " << digits << " figures";
    const auto solution = referenceSolution(c.name);
    ASSERT_EQ(solution.size(), run.x.size()) << c.name;
    const int compared = std::min<int>(digits, 40) - 2;  // the reference has at least 40 figures
    for (size_t i = 0; i < run.x.size(); ++i) {
        PrecisionScope reference(std::max(digits, 60));
        EXPECT_TRUE(agreeTo(run.x[i], bf(solution[i]), compared)) << Str(run.x[i]) << " vs " << solution[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NewtonStops,
                         testing::Combine(testing::ValuesIn(kCases), testing::Values(16, 32, 100, 1000)),
                         [](const testing::TestParamInfo<std::tuple<CaseRow, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
