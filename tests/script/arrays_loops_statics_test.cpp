// Arrays of several dimensions, For Each and Static locals: their compile errors (number and
// line), their run-time faults, the step count of For Each, Statics across runs, and the memory
// budget for large arrays of several dimensions.

#include <gtest/gtest.h>

#include "framework/run_watch.h"
#include "compile_error_table.h"
#include "handle_host.h"

namespace {

const CompileErrorRow kCompileErrors[] = {
    {"TooFewIndices", "Dim a(2, 2) As Double\nDim d As Double = a(1)", 17, 1},
    {"TooManyIndicesStored", "Dim a(2, 2) As Double\na(1, 1, 1) = 2", 18, 1},
    {"IndexNotInteger", "Dim a(2, 2) As Double\na(1, 0.5) = 2", 14, 1},
    {"BoundNotInteger", "Dim a(2, 1.5) As Double", 14, 0},
    {"ReDimTooFewBounds", "Dim a(2, 2) As Double\nReDim a(3)", 17, 1},
    {"ReDimTooManyBounds", "Dim a(2, 2) As Double\nReDim a(3, 3, 3)", 18, 1},
    {"ReDimOneDimensionTwoBounds", "Dim a(2) As Double\nReDim a(3, 3)", 1, 1},
    {"TwoDimensionsForOne", "Sub S(v() As Double)\nEnd Sub\nDim a(1, 1) As Double\nS(a)", 9, 3},
    {"OneDimensionForTwo", "Sub S(v(,) As Double)\nEnd Sub\nDim a(1) As Double\nS(a)", 9, 3},
    {"SharedAcrossShapes", "Dim a(1) As Double\nDim b(,) As Double = a", 2, 1},
    {"AppendToMatrix", "Dim a(1, 1) As Integer\na.Append(1)", 11, 1},
    {"TooManyDimensions", "Dim a(" + std::string(32, ',') + ") As Integer", 18, 0},
    {"PropertyBoundNotConstant", "Dim n As Integer = 2\nClass C\nDim g(1, n) As Double\nEnd Class", 48, 2},
    {"UboundDimensionNotInteger", "Dim a(1, 1) As Double\nDim n As Integer = Ubound(a, \"x\")", 9, 1},
    {"ForEachOverNumber", "Dim x As Double\nFor Each v As Double In x\nNext", 16, 1},
    {"ForEachOverMatrix", "Dim m(1, 1) As Double\nFor Each v As Double In m\nNext", 2, 1},
    {"ForEachWrongType", "Dim s() As String\nFor Each v As Double In s\nNext", 2, 1},
    {"ForEachUndeclared", "Dim a() As Double\nFor Each v In a\nNext", 11, 1},
    {"ForEachConstant", "Const k = 1\nDim a() As Integer\nFor Each k In a\nNext", 88, 2},
    {"ForEachOtherNext", "Dim a() As Double\nFor Each v As Double In a\nNext w", 47, 2},
    {"ForEachWithoutIn", "Dim a() As Double\nFor Each v As Double = a\nNext", 1, 1},
    {"ForEachVariableGoneAfter", "Dim a() As Double\nFor Each v As Double In a\nNext\nv = 1", 11, 3},
    {"StaticAtModuleLevel", "Static k As Integer", 1, 0},
    {"StaticInMainBlock", "If True Then\nStatic k As Integer\nEnd If", 1, 1},
    {"StaticInClassBody", "Class C\nStatic k As Integer\nEnd Class", 1, 1},
    {"StaticOutsideItsMethod", "Sub S()\nStatic k As Integer\nEnd Sub\nk = 1", 11, 3},
    {"StaticInAnotherMethod", "Sub S()\nStatic k As Integer\nEnd Sub\nSub T()\nk = 1\nEnd Sub", 11, 4},
    {"StaticDuplicate", "Sub S()\nDim k As Integer\nStatic k As Integer\nEnd Sub", 22, 2},
    {"StaticWrongValue", "Sub S()\nStatic k As Integer = \"x\"\nEnd Sub", 2, 1},
};

// The fixture exists only so that gtest can hand each table row to the test through GetParam.
class DialectCompileErrors : public testing::TestWithParam<CompileErrorRow> {};

// The shared helper compiles the row's script and compares both the number and the line with the
// row.
TEST_P(DialectCompileErrors, ReportsNumberAndLine) { expectCompileError(GetParam()); }

// rowName names each instance after its row, so a failing case shows by name and not by index.
INSTANTIATE_TEST_SUITE_P(Table, DialectCompileErrors, testing::ValuesIn(kCompileErrors), rowName);

// Compiles a script against a fresh HandleHost and keeps both. A test can then run the engine and
// read what the script printed through host->printed.
struct Compiled {
    // The host is shared with the engine through setContext, so the test and the script see the
    // same printed list.
    std::shared_ptr<HandleHost> host = std::make_shared<HandleHost>();
    RbScript engine;
    // The context, the source and the step budget are all set before compileWith runs. Every test
    // here except stepsNeeded takes the default budget of 0.
    explicit Compiled(const std::string& source, uint64_t budget = 0) {
        engine.setContext(host);
        engine.setSource(source);
        engine.setStepBudget(budget);
        CompileResult r = compileWith(engine);
        // This is EXPECT rather than ASSERT, because a constructor cannot return early. A failed
        // compile is reported with its line, number and message, and the test goes on to fail its
        // own checks too.
        EXPECT_FALSE(r.failed) << "line " << r.line << " error " << r.number << ": " << r.message;
    }
};

// One row of run-time faults. exception holds the label that faultOf returns, not a type.
struct Fault {
    const char* name;
    const char* source;
    const char* exception;
};

// Every script here compiles and faults only when it runs. Ubound takes dimensions 1 and 2 of a
// matrix here, so 0 and 3 fault. A bound of -1 is accepted elsewhere in this file, but -2 faults.
// Dim a(4096, 4096) asks for 4097 × 4097 = 16,785,409 elements. The ReDim asks for 256 × 256 × 257
// = 16,842,752. G has no Return, so a stays nil. The bad ReDim bound on a nil matrix still reports
// Nil, so the nil check comes before the bound check.
const Fault kFaults[] = {
    {"DimensionPastTheLast", "Dim a(1, 1) As Double\nDim n As Integer = Ubound(a, 3)", "OutOfBounds"},
    {"DimensionZero", "Dim a(1, 1) As Double\nDim n As Integer = Ubound(a, 0)", "OutOfBounds"},
    {"SecondDimensionOfAVector", "Dim a(1) As Double\nDim n As Integer = Ubound(a, 2)", "OutOfBounds"},
    {"NegativeFirstIndex", "Dim a(1, 1) As Double\nDim d As Double = a(-1, 0)", "OutOfBounds"},
    {"StorePastTheFirstDimension", "Dim a(1, 1) As Double\na(2, 0) = 1", "OutOfBounds"},
    {"BoundBelowMinusOne", "Dim n As Integer = -2\nDim a(1, n) As Double", "OutOfBounds"},
    {"ReDimBelowMinusOne", "Dim a(1, 1) As Double\nReDim a(-2, 1)", "OutOfBounds"},
    {"TooManyElements", "Dim a(4096, 4096) As Integer", "OutOfMemory"},
    {"ReDimTooManyElements", "Dim a(1, 1, 1) As Integer\nReDim a(255, 255, 256)", "OutOfMemory"},
    {"NilMatrixStored", "Function G() As Double(,)\nEnd Function\nDim a(,) As Double = G()\na(0, 0) = 1", "Nil"},
    {"NilMatrixReDim", "Function G() As Double(,)\nEnd Function\nDim a(,) As Double = G()\nReDim a(1, 1)", "Nil"},
    {"NilMatrixReDimToABadBound", "Function G() As Double(,)\nEnd Function\nDim a(,) As Double = G()\nReDim a(-5, 1)", "Nil"},
    {"NilMatrixUbound", "Function G() As Double(,)\nEnd Function\nDim a(,) As Double = G()\nDim n As Integer = Ubound(a, 2)", "Nil"},
};

// Maps the exception that leaves Run to a label. Any other std::exception comes back as "other: "
// plus its message, so a mismatch shows what was really thrown. A run that ends normally gives
// "none". Anything not derived from std::exception passes on to gtest.
std::string faultOf(RbScript& engine) {
    try {
        engine.Run();
    } catch (const OutOfBoundsException&) {
        return "OutOfBounds";
    } catch (const NilObjectException&) {
        return "Nil";
    } catch (const ScriptOutOfMemoryException&) {
        return "OutOfMemory";
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "none";
}

class DialectFaults : public testing::TestWithParam<Fault> {};

// Besides the exception class, every object made before the fault must be released, which leaves
// liveObjects at 0.
TEST_P(DialectFaults, LeaveRunAsTheirException) {
    Compiled r(GetParam().source);
    EXPECT_EQ(faultOf(r.engine), GetParam().exception);
    EXPECT_EQ(r.engine.liveObjects(), 0u);
}

// The lambda names each instance after the row's name field.
INSTANTIATE_TEST_SUITE_P(Table, DialectFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

// The fewest steps a script needs to finish.
uint64_t stepsNeeded(const std::string& source) {
    // A linear search. Each budget from 1 up to 999 compiles a fresh engine and runs it, and the
    // first budget the run finishes within is returned. Only the step-limit exception is
    // swallowed; any other fault propagates.
    for (uint64_t budget = 1; budget < 1000; ++budget) {
        // A new Compiled for each try, so no run starts from state left by a run that was cut
        // short.
        Compiled r(source, budget);
        try {
            r.engine.Run();
            return budget;
        } catch (const ScriptStepLimitException&) {
        }
    }
    // If no budget below 1000 is enough, 0 comes back. CountsStepsAsForDoes then fails on its
    // EXPECT_GT.
    return 0;
}

// A round of For Each counts as a round of For: one step per round, and one for the test that ends it.
TEST(ForEach, CountsStepsAsForDoes) {
    // a(4) has five elements, indices 0 to 4, so each loop makes five rounds.
    const std::string values = "Dim a(4) As Double\nDim s As Double\n";
    const uint64_t byFor = stepsNeeded(values + "For i As Integer = 0 To Ubound(a)\n  s = s + a(i)\nNext\n");
    const uint64_t byEach = stepsNeeded(values + "For Each v As Double In a\n  s = s + v\nNext\n");
    // This check rules out a false pass where neither script finished and both counts came back as
    // 0.
    EXPECT_GT(byFor, 10u);
    EXPECT_EQ(byEach, byFor);
}

// Each indexed element is evaluated in order: the array, its indices left to right, then the value.
TEST(Matrix, EvaluatesIndicesInOrder) {
    Compiled r("Dim a(3, 3) As Integer\n"
          "Function I(k As Integer) As Integer\n  print(str(k))\n  Return k\nEnd Function\n"
          "a(I(1), I(2)) = I(3)\nprint(str(a(I(1), I(2))))\n");
    r.engine.Run();
    EXPECT_EQ(r.host->printed, (std::vector<std::string>{"1", "2", "3", "1", "2", "3"}));
}

// Matrix indices nested a thousand deep in one another compile and run; past the parser's limit
// they are error 5, never a crash.
TEST(Matrix, IndicesNestedToTheLimit) {
    // For depth 2 the index is "a(0, a(0, 0))". Before the store every a(0, k) is 0, so the index
    // is 0 and the store sets a(0, 0) = 1. Afterwards the levels alternate: 1 at odd depths and 0
    // at even ones. At depth 1000 the index is 0, so a(0, 0) + a(0, 0) prints 2.
    auto nested = [](int depth) {
        std::string s = "Dim a(1, 1) As Integer\na(1, 1) = 7\n";
        std::string index;
        for (int i = 0; i < depth; ++i) index += "a(0, ";
        index += "0" + std::string(size_t(depth), ')');
        return s + "a(0, " + index + ") = 1\nprint(str(a(0, " + index + ") + a(0, 0)))\n";
    };
    Compiled deep(nested(1000));
    deep.engine.Run();
    EXPECT_EQ(deep.host->printed, std::vector<std::string>{"2"});
    // A bare engine is used instead of Compiled, whose constructor would record a failure for this
    // expected compile error.
    RbScript engine;
    engine.setContext(std::make_shared<HandleHost>());
    engine.setSource(nested(5000));
    EXPECT_EQ(compileWith(engine).number, 5);
}

// A Static starts afresh with every run, as module variables do, and keeps its value between calls within one.
TEST(Static, StartsAgainWithEachRun) {
    // Within one run, Count is called twice, giving n = 11 and then 12. seen starts empty with an
    // upper bound of -1 and gains two entries, so its Ubound is 1. Only the second call is
    // printed: 12 × 100 + 1 = 1201. The same value on all three runs shows that n and seen were
    // reset.
    Compiled r("Function Count() As Integer\n  Static n As Integer = 10\n  Static seen(-1) As Integer\n"
          "  n = n + 1\n  seen.Append(n)\n  Return n * 100 + Ubound(seen)\nEnd Function\n"
          "Call Count()\nprint(str(Count()))\n");
    // The one compiled engine is run three times without being recompiled.
    for (int run = 0; run < 3; ++run) r.engine.Run();
    EXPECT_EQ(r.host->printed, (std::vector<std::string>{"1201", "1201", "1201"}));
}

// A matrix larger than the memory budget ends the run where it is made or grown, and every byte
// counted is given back.
TEST(Matrix, TheMemoryBudgetHolds) {
    // The budget is exceeded in three ways. A Dim makes 2001 × 2001 = 4,004,001 Integers at once.
    // A ReDim grows an empty String matrix to the same size. A loop keeps appending instances,
    // each holding 1001 × 1000 Doubles, until the budget stops it.
    const char* const hogs[] = {
        "Dim g(2000, 2000) As Integer\n",
        "Dim g(-1, -1) As String\nReDim g(2000, 2000)\n",
        "Class C\n  Dim m(1000, 999) As Double\nEnd Class\nDim keep() As C\nWhile True\n  keep.Append(New C)\nWend\n",
    };
    for (const char* source : hogs) {
        SCOPED_TRACE(source);
        Compiled r(source);
        // held() is read after compiling, so only what the run itself takes is compared.
        const int64_t before = runwatch::held();
        {
            // The Session lives in its own block, so it has ended before held() is compared. Its
            // cap is 16 << 20 = 16,777,216.
            runwatch::Session watch(16 << 20, nullptr, nullptr);
            EXPECT_THROW(r.engine.Run(), OutOfMemoryException);
        }
        // Everything counted during the run, including every instance kept in keep(), must be
        // given back.
        EXPECT_EQ(runwatch::held(), before);
        EXPECT_EQ(r.engine.liveObjects(), 0u);
    }
}

}  // namespace
