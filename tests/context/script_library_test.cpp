// The script library compiled around equations, run by the real engine against a context owned by
// a solver state: the prefix's layout, the sample equations, operator choice, both suffixes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "context/bfscriptcontext.h"
#include "context/script_library.h"
#include "framework/exceptions.h"
#include "script/rbscript.h"

namespace {

// Splits on CR, on LF, or on a CR LF pair taken as one break. It starts with one empty line, so N
// breaks always give N + 1 lines: an empty text gives one empty line, and a trailing break gives a
// final empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // Skips the LF of a CR LF pair so that it does not open a second line. For example,
            // "a\r\nb" gives {"a", "b"} rather than {"a", "", "b"}.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Pins the prefix's size, its CR-only line breaks, its pure ASCII, and the text at fixed lines:
// the declarations, the BigFloat class, and the loop that loads x from the context.
TEST(ScriptLibraryText, PrefixLayout) {
    const std::string& prefix = scriptLibraryPrefix();
    EXPECT_EQ(prefix.size(), 10817u);
    EXPECT_EQ(prefix.find('\n'), std::string::npos);
    EXPECT_EQ(std::count(prefix.begin(), prefix.end(), '\r'), 360);
    for (char c : prefix)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 128) << "non-ASCII character in the prefix";
    auto lines = splitLines(prefix);
    // With its CR count and no LF, the split gives exactly this many lines. The last one is a
    // commented-out statement, so the prefix has no final break, which is why run() puts an LF
    // after it.
    ASSERT_EQ(lines.size(), 361u);
    // Turns a 1-based line number into an index into the split lines.
    auto line = [&](int number) { return lines[static_cast<size_t>(number - 1)]; };
    EXPECT_EQ(line(1), "#if TargetWin32");
    EXPECT_EQ(line(7), "#endif");
    EXPECT_EQ(line(9), "Const kBFFunctionSqr = 0");
    EXPECT_EQ(line(24), "Const kBFFunctionaTanh = 15");
    EXPECT_EQ(line(26), "Class BigFloat");
    EXPECT_EQ(line(28), "// declare private members");
    EXPECT_EQ(line(31), "// declare public methods");
    EXPECT_EQ(line(178), "End Class");
    EXPECT_EQ(line(352), "Dim x(-1), f(-1) As BigFloat");
    EXPECT_EQ(line(353), "Dim iEqs123 As Integer");
    EXPECT_EQ(line(355), "ReDim x(nEqs)");
    EXPECT_EQ(line(356), "ReDim f(nEqs)");
    EXPECT_EQ(line(358), "For iEqs123=0 to nEqs-1");
    EXPECT_EQ(line(359), "\tx(iEqs123) = Getx(iEqs123)");
    EXPECT_EQ(line(360), "Next");
    EXPECT_EQ(line(361), "//x(0) = Getx(0)");
    // Each of these separator lines must be empty.
    for (int empty : {8, 25, 27, 30, 32, 179, 354, 357})
        EXPECT_EQ(line(empty), "") << "line " << empty;
}

// Suffix 1 appends each f value as text, followed by EndOfLine, to output. Suffix 2 hands each f
// value back by its id through Putf. Both loop to nEqs-1 with the counter variable that the prefix
// declares.
TEST(ScriptLibraryText, SuffixesExactly) {
    EXPECT_EQ(scriptLibrarySuffix1(),
              "For iEqs123= 0 to nEqs-1\r\toutput = output + str(f(iEqs123)) + EndOfLine\rNext\r");
    EXPECT_EQ(scriptLibrarySuffix2(),
              "For iEqs123= 0 to nEqs-1\r\tPutf(f(iEqs123).GetID, iEqs123)\rNext\r");
}

// Three cubic equations in three unknowns, separated by CR. At x = (1, 1, 1): f(0) = 1-2+3-2 = 0,
// f(1) = 1+4-7-23 = -25 and f(2) = 1-3-8-76 = -86. At (2, -3, 4): f(0) = 8-18+12-2 = 0, f(1) =
// -27+64-14-23 = 0 and f(2) = 64-12+24-76 = 0, so that point is a root.
const char* kSample =
    "f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\r"
    "f(1) = x(1)^3 + 4*x(2)^2 - 7*x(0) - 23\r"
    "f(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76\r";

// A solver state with its own engine, assembling sources the way the solver actions do.
class LibraryRun : public ::testing::Test {
protected:
    void SetUp() override {
        // 32 digits are what the rows for division by an integer and for aTan2 expect to see
        // printed.
        zqSetPrecision(32);
        zqSetOutputPrecision(32);
        // Keeps every compiler error so that a failed compile reports its first message in run().
        engine.CompilerError = [this](RbScript&, int32_t line, int32_t number, const std::string& msg) {
            errors.push_back("line " + std::to_string(line) + " error " + std::to_string(number) + ": " + msg);
        };
    }

    // Sizes x and f to the number of values and parses each string into a BigFloat. A later test
    // expects ubound 3 for three values, with the extra slot left nil.
    void setX(const std::vector<std::string>& values) {
        state.n = static_cast<int32_t>(values.size());
        redim(state.x, state.n);
        redim(state.f, state.n);
        for (size_t i = 0; i < values.size(); ++i)
            state.x[i] = zqEquateBF_S(values[i]);
    }

    // Compiles prefix + equations + suffix with a new context and runs it once.
    std::shared_ptr<BFScriptContext> run(const std::string& equations, const std::string& suffix,
                                         RbScript::Target target = RbScript::Target::Linux) {
        // A fresh context for each run, bound to the same state, so output starts empty while
        // state.x and state.f carry over.
        auto ctx = std::make_shared<BFScriptContext>(state);
        // nEqs bounds the loops in the prefix and in both suffixes.
        ctx->nEqs = state.n;
        // The target decides the EndOfLine that the script appends (see
        // OutputUsesTheTargetsLineEnd).
        engine.setTarget(target);
        engine.setContext(ctx);
        // Without the LF after the prefix, the first equation would join the prefix's last line,
        // which is a comment.
        engine.setSource(scriptLibraryPrefix() + "\n" + equations + "\n" + suffix + "\n");
        engine.Precompile(2);
        // A compile that ends in state 3 fails the test with the first recorded error, and the
        // script is not run.
        EXPECT_NE(engine.State(), 3) << (errors.empty() ? "" : errors.front());
        if (engine.State() != 3)
            engine.Run();
        return ctx;
    }

    SolverState state;
    RbScript engine;
    std::vector<std::string> errors;
};

TEST_F(LibraryRun, SampleEquationsAtOnes) {
    setX({"1", "1", "1"});
    auto ctx = run(kSample, scriptLibrarySuffix1());
    EXPECT_EQ(ctx->output, "0\n-25\n-86\n");
}

// The same script prints CR on MacOS, CR LF on Win32 and LF on the default Linux target.
TEST_F(LibraryRun, OutputUsesTheTargetsLineEnd) {
    setX({"1", "1", "1"});
    EXPECT_EQ(run(kSample, scriptLibrarySuffix1(), RbScript::Target::MacOS)->output, "0\r-25\r-86\r");
    EXPECT_EQ(run(kSample, scriptLibrarySuffix1(), RbScript::Target::Win32)->output,
              "0\r\n-25\r\n-86\r\n");
}

TEST_F(LibraryRun, SecondSuffixHandsFBackToTheOwner) {
    // (2, -3, 4) is a root of the sample, so each value handed back is 0.
    setX({"2", "-3", "4"});
    auto ctx = run(kSample, scriptLibrarySuffix2());
    ASSERT_EQ(ubound(state.f), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Str(state.f[static_cast<size_t>(i)]), "0") << "f(" << i << ")";
    // The slot past nEqs is never written by Putf.
    EXPECT_TRUE(state.f[3].isNil());
    // Suffix 2 never appends to output.
    EXPECT_TRUE(ctx->output.empty());
}

// After a run the handle table is empty. Running again with the same context issues as many new
// ids as the first run did, so ids are not reused and the last id doubles.
TEST_F(LibraryRun, HandlesLeaveTheTableWhenTheRunEnds) {
    setX({"1", "1", "1"});
    auto ctx = run(kSample, scriptLibrarySuffix2());
    ASSERT_NE(ctx->table(), nullptr);
    EXPECT_EQ(ctx->table()->size(), 0u);
    const int32_t afterFirst = ctx->lastIssuedId();
    engine.Run();  // the same press runs again: ids keep counting up
    EXPECT_EQ(ctx->lastIssuedId(), 2 * afterFirst);
    EXPECT_EQ(ctx->table()->size(), 0u);
}

// One unknown per row, so suffix 1 prints a single line.
struct OneEquation {
    const char* name;
    const char* x0;
    const char* equation;
    const char* expected;  // output for one equation, LF line end
};

class LibraryOperators : public LibraryRun, public ::testing::WithParamInterface<OneEquation> {};

TEST_P(LibraryOperators, ComputesTheValue) {
    setX({GetParam().x0});
    EXPECT_EQ(run(GetParam().equation, scriptLibrarySuffix1())->output,
              std::string(GetParam().expected) + "\n");
}

// Number-on-the-left rows cover each operator. -x(0)^2 at 3 gives -9, so the power applies before
// the negation. aTan2(1, -1) gives 3π/4, so the first argument is y. SetOutputPrecision(5) prints
// π as 3.1416. In StrOfHandle the script writes "[0.5]" to output before the suffix appends "0.5".
// Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Script, LibraryOperators,
    ::testing::Values(
        OneEquation{"SubtractRight", "2.5", "f(0) = 7 - x(0)", "4.5"},
        OneEquation{"DivideRight", "4", "f(0) = 1 / x(0)", "0.25"},
        OneEquation{"DivideRightDouble", "4", "f(0) = 0.5 / x(0)", "0.125"},
        OneEquation{"AddRight", "4", "f(0) = 3 + x(0)", "7"},
        OneEquation{"MultiplyRight", "4", "f(0) = 2.5 * x(0)", "10"},
        OneEquation{"DivideByInteger", "1", "f(0) = x(0) / 3", "0.33333333333333333333333333333333"},
        OneEquation{"PowerInteger", "2", "f(0) = x(0) ^ 10", "1024"},
        OneEquation{"PowerDouble", "4", "f(0) = x(0) ^ 0.5", "2"},
        OneEquation{"PowerOperand", "2", "f(0) = x(0) ^ x(0)", "4"},
        OneEquation{"NegatePowerBindsLast", "3", "f(0) = -x(0)^2", "-9"},
        OneEquation{"CompareWithInteger", "5", "If x(0) = 5 Then\rf(0) = x(0)\rElse\rf(0) = -x(0)\rEnd If", "5"},
        OneEquation{"CompareWithDouble", "5", "If x(0) < 5.5 Then\rf(0) = x(0)\rElse\rf(0) = -x(0)\rEnd If", "5"},
        OneEquation{"CompareTwoValues", "5", "Dim y As BigFloat = x(0) + 1\rIf y > x(0) Then\rf(0) = y\rElse\rf(0) = x(0)\rEnd If", "6"},
        OneEquation{"AssignNumberMakesAnOperand", "5", "Dim y As BigFloat\ry = 2\rf(0) = y * x(0)", "10"},
        OneEquation{"NewHandleHoldsZero", "5", "Dim y As New BigFloat\rf(0) = y + x(0)", "5"},
        OneEquation{"NumberWherePassedForBigFloat", "1.5", "f(0) = BesselJ(0, x(0)) - BesselJ(new BigFloat(0), x(0))", "0"},
        OneEquation{"ATan2Order", "1", "f(0) = aTan2(x(0), -x(0))", "2.3561944901923449288469825374596"},
        OneEquation{"PrecisionSetByTheScript", "1", "SetOutputPrecision(5)\rf(0) = Pi * x(0)", "3.1416"},
        OneEquation{"LookupsReachableAsVariants", "2", "Dim v As Variant = SC_BFOperand(x(0).GetID)\rDim p As Variant = SC_BFOperands(1, 2)\rf(0) = x(0)", "2"},
        OneEquation{"StrOfHandle", "0.5", "output = \"[\" + x(0).Str + \"]\"\rf(0) = x(0)", "[0.5]0.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two unknowns but only f(0) assigned, so both suffixes reach a nil f(1) and throw
// NilObjectException.
TEST_F(LibraryRun, UnassignedFFailsEitherSuffix) {
    for (const std::string* suffix : {&scriptLibrarySuffix1(), &scriptLibrarySuffix2()}) {
        // State is reset inside the loop so that each suffix starts from the same x.
        setX({"1", "2"});
        EXPECT_THROW(run("f(0) = x(0)", *suffix), NilObjectException);
    }
}

// Errors raised by the number component come out of run() as their own exception types. The cases
// are division by zero, the log of zero and a malformed literal.
TEST_F(LibraryRun, ComponentExceptionsLeaveTheRunUnchanged) {
    setX({"0"});
    EXPECT_THROW(run("f(0) = 1 / x(0)", scriptLibrarySuffix1()), zqDivideByZeroException);
    EXPECT_THROW(run("f(0) = Log(x(0))", scriptLibrarySuffix1()), zqNegativeOrZeroException);
    EXPECT_THROW(run("f(0) = new BigFloat(\"1.2.3\")", scriptLibrarySuffix1()),
                 zqBadEntryNumberException);
}

}  // namespace
