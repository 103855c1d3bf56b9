// The engine running a library-shaped script: a BigFloat handle class over a context that keeps
// operands under ids, free functions over it, the x and f arrays and the ReDim/For main part,
// with the user's equations and a suffix that hands f() back.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "handle_host.h"

namespace {

// For each of the nEqs equations, passes the id of f(i) and the index i to Putf, which copies the
// value into host->f[i].
const char* const kSuffixPutf = "For iEqs123= 0 to nEqs-1\r\tPutf(f(iEqs123).GetID, iEqs123)\rNext\r";
// Builds output from each f(i) followed by EndOfLine, whose characters depend on the engine's
// target.
const char* const kSuffixOutput = "For iEqs123= 0 to nEqs-1\r\toutput = output + str(f(iEqs123)) + EndOfLine\rNext\r";

struct Solver {
    // Held by shared_ptr because setContext takes shared ownership, and the test still reads the
    // fields after runs.
    std::shared_ptr<HandleHost> host = std::make_shared<HandleHost>();
    RbScript engine;

    // Compiles prefix + equations + suffix; fails the test on a compile error.
    void load(const std::string& equations, std::vector<double> x, const char* suffix = kSuffixPutf) {
        host->x = std::move(x);
        // nEqs follows the input count, so the equations must assign f(0) through f(n-1), or the
        // suffix reaches an unassigned f.
        host->nEqs = int32_t(host->x.size());
        engine.setContext(host);
        // Joined with CR because libraryPrefix removes its final line end.
        engine.setSource(libraryPrefix() + "\r" + equations + "\r" + suffix);
        CompileResult r = compileWith(engine);
        ASSERT_FALSE(r.failed) << "line " << r.line << " error " << r.number << ": " << r.message;
    }
};

TEST(Library, SampleEquationsGiveTheirValuesAndSolution) {
    struct Row {
        std::vector<double> x;
        std::vector<double> f;
    };
    // With x = (1,1,1): f0 = 1-2+3-2 = 0, f1 = 1+4-7-23 = -25, f2 = 1-3-8-76 = -86. With x =
    // (2,-3,4): f0 = 8-18+12-2 = 0, f1 = -27+64-14-23 = 0, f2 = 64-12+24-76 = 0, so that row is a
    // root.
    const Row rows[] = {
        {{1, 1, 1}, {0, -25, -86}},
        {{2, -3, 4}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        Solver s;
        s.load("f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\r"
               "f(1) = x(1)^3 + 4*x(2)^2 -7*x(0) - 23\r"
               "f(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76",
               row.x);
        s.engine.Run();
        ASSERT_EQ(s.host->f.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(s.host->f[i], row.f[i]) << "f(" << i << ")";
    }
}

TEST(Library, EachOperatorPicksItsOverloadOrRightForm) {
    struct Row {
        const char* expression;  // assigned to f(0); x(0) = 4, x(1) = 2
        const char* call;        // the context method the chosen member calls
        double value;
    };
    // An Integer literal on either side of + still expects AddDouble, and there is no Right form
    // for + or *. An integer exponent expects PowerToInteger, while 0.5 or 2.0 expects the Double
    // overload. Power binds tighter than unary minus, so -x(0)^2 = -(16).
    const Row rows[] = {
        {"x(0) + x(1)", "SC_BFOperatorAdd", 6},
        {"x(0) + 1.5", "SC_BFOperatorAddDouble", 5.5},
        {"x(0) + 3", "SC_BFOperatorAddDouble", 7},
        {"2.5 + x(0)", "SC_BFOperatorAddDouble", 6.5},
        {"7 - x(0)", "SC_BFOperatorSubtractRightDouble", 3},
        {"x(0) - 1", "SC_BFOperatorSubtractDouble", 3},
        {"x(0) - x(1)", "SC_BFOperatorSubtract", 2},
        {"3 * x(0)", "SC_BFOperatorMultiplyDouble", 12},
        {"x(0) * x(1)", "SC_BFOperatorMultiply", 8},
        {"1 / x(0)", "SC_BFOperatorDivideRightDouble", 0.25},
        {"x(0) / 8", "SC_BFOperatorDivideDouble", 0.5},
        {"x(0) / x(1)", "SC_BFOperatorDivide", 2},
        {"x(0) ^ 3", "SC_BFOperatorPowerToInteger", 64},
        {"x(0) ^ 0.5", "SC_BFOperatorPower(Double)", 2},
        {"x(0) ^ x(1)", "SC_BFOperatorPower(id)", 16},
        {"-x(0) ^ 2", "SC_BFOperatorNegate", -16},  // -(x^2)
        {"Pow(x(0), 2)", "SC_BFOperatorPowerToInteger", 16},
        {"Pow(x(0), 2.0)", "SC_BFOperatorPower(Double)", 16},
        {"Sqrt(x(0))", "SC_BFzqFunction", 2},
        {"BesselJ(0, x(0) - x(0))", "SC_BFzqBesselJ", 1},  // a number where a BigFloat is expected
    };
    for (const Row& row : rows) {
        Solver s;
        // f(1) is assigned too, because nEqs is 2 and the suffix reads both entries.
        s.load(std::string("f(0) = ") + row.expression + "\rf(1) = x(1)", {4, 2});
        // Cleared after load, so only calls made during Run are searched.
        s.host->calls.clear();
        s.engine.Run();
        const auto& calls = s.host->calls;
        // Uses find rather than an exact sequence, because Getx, Convert and other calls also
        // appear in the list.
        EXPECT_NE(std::find(calls.begin(), calls.end(), row.call), calls.end())
            << row.expression << " did not call " << row.call;
        ASSERT_GE(s.host->f.size(), 1u) << row.expression;
        EXPECT_DOUBLE_EQ(s.host->f[0], row.value) << row.expression;
    }
}

TEST(Library, ComparisonsGoThroughOperatorCompare) {
    struct Row {
        const char* condition;  // x(0) = 4, x(1) = 2
        const char* call;
        bool expected;
    };
    // "x(0) = 4.0" expects the same Double overload as "= 4". With the number on the left the
    // operands are swapped, so 3 >= 4 is expected to be false.
    const Row rows[] = {
        {"x(0) > 5", "SC_BFOperatorCompare(Double)", false},
        {"x(0) = 4", "SC_BFOperatorCompare(Double)", true},
        {"x(0) = 4.0", "SC_BFOperatorCompare(Double)", true},
        {"x(0) > x(1)", "SC_BFOperatorCompare(id)", true},
        {"x(0) <= x(1)", "SC_BFOperatorCompare(id)", false},
        {"5 > x(0)", "SC_BFOperatorCompare(Double)", true},  // number on the left: swapped
        {"3 >= x(0)", "SC_BFOperatorCompare(Double)", false},
        {"x(0) <> x(0)", "SC_BFOperatorCompare(id)", false},
    };
    for (const Row& row : rows) {
        Solver s;
        // x(0) - x(0) + 1 is 1 and x(0) - x(0) is 0, so f(0) shows which branch ran.
        s.load(std::string("If ") + row.condition + " Then\rf(0) = x(0) - x(0) + 1\rElse\rf(0) = x(0) - x(0)\rEnd If\rf(1) = x(1)", {4, 2});
        s.host->calls.clear();
        s.engine.Run();
        const auto& calls = s.host->calls;
        EXPECT_NE(std::find(calls.begin(), calls.end(), row.call), calls.end()) << row.condition;
        EXPECT_DOUBLE_EQ(s.host->f.at(0), row.expected ? 1 : 0) << row.condition;
    }
}

TEST(Library, HelpTextUserFunctionAndSeries) {
    struct Row {
        const char* equations;
        std::vector<double> x;
        double f0;
        double tolerance;
    };
    // First row: 2^2+2+1 = 7. Second row: 3^2+3+1 = 13, with the parameter x hiding the global
    // array. Third row: the series stops when a term no longer changes the sum, so it is checked
    // against cos only within 1e-15.
    const Row rows[] = {
        {"Function myFunc(y As BigFloat) As BigFloat\r"
         "  Return y^2 + y + 1\r"
         "End Function\r"
         "f(0) = myFunc(x(0))",
         {2}, 7, 0},
        {"Function myFunc(x As BigFloat) As BigFloat\r"  // x is only a parameter name here
         "  Return x^2 + x + 1\r"
         "End Function\r"
         "f(0) = myFunc(x(0))",
         {3}, 13, 0},
        {"Function myCos(x As BigFloat) As BigFloat\r"
         "  Dim sum, term, oldSum As BigFloat\r"
         "  Dim i As Integer\r"
         "  sum = 1\r"
         "  term = 1\r"
         "  i = 1\r"
         "  Do\r"
         "    oldSum = sum\r"
         "    term = -term*x*x/(i*(i+1))\r"
         "    sum = sum + term\r"
         "    i = i + 2\r"
         "  Loop Until sum = oldSum\r"
         "  Return sum\r"
         "End Function\r"
         "f(0) = myCos(x(0)) - cos(x(0))",
         {.5}, 0, 1e-15},
    };
    for (const Row& row : rows) {
        Solver s;
        s.load(row.equations, row.x);
        s.engine.Run();
        ASSERT_EQ(s.host->f.size(), 1u);
        EXPECT_NEAR(s.host->f[0], row.f0, row.tolerance) << row.equations;
    }
}

// Every handle's Destructor hands its id back, so after each run the operand table holds nothing,
// ids keep rising across runs and none is issued twice.
TEST(Library, RunsReleaseEveryOperandAndNeverReuseIds) {
    Solver s;
    // At x = (1,2,3): f0 = 1 - 8 + 9 - 2 = 0, f1 = 6 and f2 = 1/1 = 1.
    s.load("f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\rf(1) = x(1) * x(2)\rf(2) = 1 / x(0)", {1, 2, 3});
    int32_t lastAfterFirst = 0;
    for (int run = 0; run < 7; ++run) {
        s.host->released.clear();
        s.engine.Run();
        // Any handle left unreleased would stay in the table across runs.
        EXPECT_TRUE(s.host->table.empty()) << "run " << run << " left " << s.host->table.size() << " operands";
        EXPECT_EQ(s.engine.liveObjects(), 0u);
        std::set<int32_t> unique(s.host->released.begin(), s.host->released.end());
        EXPECT_EQ(unique.size(), s.host->released.size()) << "an id was released twice";
        if (run == 0) lastAfterFirst = s.host->lastId;
        else EXPECT_EQ(s.host->lastId, lastAfterFirst * (run + 1)) << "each run issues the same number of ids";
    }
    EXPECT_DOUBLE_EQ(s.host->f[0], 1 - 8 + 9 - 2);
}

TEST(Library, OutputSuffixUsesTheTargetsLineEnd) {
    struct Row {
        RbScript::Target target;
        const char* eol;
    };
    const Row rows[] = {
        {RbScript::Target::Win32, "\r\n"},
        {RbScript::Target::MacOS, "\r"},
        {RbScript::Target::Linux, "\n"},
    };
    for (const Row& row : rows) {
        Solver s;
        s.engine.setTarget(row.target);
        s.load("f(0) = x(0) + 1\rf(1) = x(1) * 2\rf(2) = x(2) - 0.5", {1, 2, 3}, kSuffixOutput);
        s.engine.Run();
        std::string eol = row.eol;
        // The values are 1+1 = 2, 2*2 = 4 and 3-0.5 = 2.5, each followed by the target's line end.
        EXPECT_EQ(s.host->output, "2" + eol + "4" + eol + "2.5" + eol);
    }
}

TEST(Library, NumberAssignedToBigFloatMakesANewOperand) {
    Solver s;
    // b starts Nil, so b = 2 builds an operand from the number. New BigFloat also creates one,
    // which the test expects to hold 0 and to come from the Double constructor.
    s.load("Dim b As BigFloat\rDim c As New BigFloat\rIf b Is Nil Then b = 2\rf(0) = b + c", {0});
    s.host->calls.clear();
    s.engine.Run();
    EXPECT_DOUBLE_EQ(s.host->f.at(0), 2);  // c holds 0
    EXPECT_EQ(std::count(s.host->calls.begin(), s.host->calls.end(), "SC_BFConstructor(Double)"), 2);
}

TEST(Library, UnassignedFIsANilObjectAtTheSuffix) {
    Solver s;
    // Two inputs set nEqs to 2, but only f(0) is assigned, so the suffix reaches f(1).GetID on
    // Nil.
    s.load("f(0) = x(0)", {1, 2});
    EXPECT_THROW(s.engine.Run(), NilObjectException);
    EXPECT_TRUE(s.host->table.empty());
    EXPECT_EQ(s.engine.liveObjects(), 0u);
}

TEST(Library, HostExceptionLeavesRunUnchangedAfterReleasingHandles) {
    Solver s;
    // zero holds 3 - 3 = 0, so 1 / zero goes through quotient and throws.
    s.load("Dim zero As BigFloat = x(0) - x(0)\rf(0) = 1 / zero", {3});
    EXPECT_THROW(s.engine.Run(), HostDivideByZero);
    EXPECT_TRUE(s.host->table.empty()) << "handles on the unwound frames were released";
    EXPECT_EQ(s.engine.State(), RbScript::kStateRuntimeError);
    s.host->x = {5};
    // A fresh source on the same engine and host runs normally after the error, giving 1/5 = 0.2.
    s.engine.setSource(libraryPrefix() + "\rf(0) = 1 / x(0)\r" + kSuffixPutf);
    s.engine.Run();
    EXPECT_DOUBLE_EQ(s.host->f.at(0), 0.2);
}

}  // namespace
