// Broken sources, one row each, with the error number and the source line (counted from 0) that
// the engine must report: exactly one CompilerError per compilation, and State() 3 afterwards.

#include <gtest/gtest.h>

#include <algorithm>

#include "handle_host.h"

namespace {

struct Row {
    const char* name;
    std::string source;
    int number;
    int line;
};

const Row kRows[] = {
    {"SyntaxMissingType", "Dim a As Integer\nDim b As\n", 1, 1},
    {"SyntaxStrayOperator", "Dim a As Integer\na = * 2", 1, 1},
    {"StringGivenANumber", "Dim s As String = 5", 2, 0},
    {"IntegerGivenAString", "Dim i As Integer\ni = \"x\"", 2, 1},
    {"ConditionNotBoolean", "If 1 Then\nEnd If", 2, 0},
    {"SelectOnArray", "Dim a(1) As Integer\nSelect Case a\nEnd Select", 3, 1},
    {"NestedTooDeeply", "Dim a As Integer = " + std::string(100000, '(') + "1" + std::string(100000, ')'), 5, 0},
    {"WrongParameterCount", "Function F(a As Integer) As Integer\nReturn a\nEnd Function\nDim x As Integer = F(1, 2)", 8, 3},
    {"NoOverloadForTypes", "Function F(a As Integer) As Integer\nReturn a\nEnd Function\nDim x As Integer = F(\"s\")", 9, 3},
    {"UndefinedVariable", "x = 5", 11, 0},
    {"UndefinedInExpressionCrLf", "Dim a As Integer\r\na = b + 1", 11, 1},
    {"UndefinedAfterCrOnly", "Dim a As Integer\rDim b As Integer\ra = c", 11, 2},
    {"UndefinedAfterMixedLineEnds", "\r\n\r\n\n\rDim a As Integer = q", 11, 4},
    {"UndefinedMember", "Class C\nEnd Class\nDim c As New C\nc.Go", 11, 3},
    {"UndefinedOperator", "Class C\nEnd Class\nDim a As New C\nDim b As C = a + a", 12, 3},
    {"LogicOnNumberAndBoolean", "Dim b As Boolean = 1 And True", 13, 0},
    {"IndexNotInteger", "Dim a(3) As Integer\na(1.5) = 2", 14, 1},
    {"IndexOfNonArray", "Dim a As Integer\na(1) = 2", 16, 1},
    {"DuplicateVariable", "Dim a As Integer\nDim a As Double", 22, 1},
    {"DuplicateClass", "Class C\nEnd Class\nClass C\nEnd Class", 22, 2},
    {"AmbiguousOverload", "Sub F(a As Integer, b As Double)\nEnd Sub\nSub F(a As Double, b As Integer)\nEnd Sub\nF(1, 1)", 24, 4},
    {"IgnoredFunctionResult", "Function F() As Integer\nReturn 1\nEnd Function\nF()", 31, 3},
    {"SelfOutsideClass", "Dim a As Integer = Self.x", 32, 0},
    {"MeOutsideClass", "Dim a As Integer = me.x", 33, 0},
    {"ReturnValueFromSub", "Sub S()\nReturn 1\nEnd Sub", 34, 1},
    {"DestructorWithParameters", "Class C\nSub Destructor(a As Integer)\nEnd Sub\nEnd Class", 40, 1},
    {"ElseWithoutIf", "Dim a As Integer\n#else\n", 43, 1},
    {"EndifWithoutIf", "#endif", 44, 0},
    {"IfConditionNotConstant", "#if TargetNowhere\n#endif", 46, 0},
    {"NextOtherVariable", "Dim i, j As Integer\nFor i = 1 To 2\nNext j", 47, 2},
    {"PrivatePropertyFromOutside", "Class C\nPrivate p As Integer\nEnd Class\nDim c As New C\nc.p = 1", 53, 4},
    {"PrivateMethodFromOutside", "Class C\nPrivate Sub Hidden()\nEnd Sub\nEnd Class\nDim c As New C\nc.Hidden", 54, 5},
    {"UnknownClass", "Dim a As Foo", 63, 0},
    {"EndQuoteMissing", "Dim s As String = \"abc\nDim t As Integer", 68, 0},
    {"IfWithoutCondition", "If Then\nEnd If", 72, 0},
    {"ThenMissing", "Dim a As Integer\nIf a = 1\na = 2\nEnd If", 86, 1},
    {"ConstantFromVariable", "Dim a As Integer\nConst k = a", 88, 1},
    {"CaseAfterCaseElse", "Select Case 1\nCase Else\nCase 2\nEnd Select", 90, 2},
    {"DuplicateMethod", "Sub S()\nEnd Sub\nSub S()\nEnd Sub", 93, 2},
    {"EndIfMissingAtEnd", "Dim a As Integer\nIf True Then\na = 1\n", 1, 1},
    {"NextMissingAtEnd", "Dim i As Integer\nFor i = 1 To 3\n", 1, 1},
    {"CallsNestedTooDeeply", [] {
         std::string s = "Function F(a As Integer) As Integer\nReturn a\nEnd Function\nDim a As Integer = ";
         for (int i = 0; i < 100000; ++i) s += "F(";
         return s + "1" + std::string(100000, ')');
     }(), 5, 3},
    {"UnaryNestedTooDeeply", "Dim b As Boolean = " + [] {
         std::string s;
         for (int i = 0; i < 100000; ++i) s += "Not -";
         return s;
     }() + "1", 5, 0},
    {"BlocksNestedTooDeeply", [] {
         std::string s = "Dim a As Integer\n";
         for (int i = 0; i < 100000; ++i) s += "While a < 1\n";
         for (int i = 0; i < 100000; ++i) s += "Wend\n";
         return s;
     }(), 5, 2002},
    {"OneLineIfsNestedTooDeeply", [] {
         std::string s = "Dim a As Integer\n";
         for (int i = 0; i < 100000; ++i) s += "If a = 0 Then ";
         return s + "a = 1";
     }(), 5, 1},
    {"InactiveBranchIgnored", "#if TargetWin32\nthis is not code\n#else\nDim a As Integer = z\n#endif", 11, 3},
};

// No fixture state: each row builds its own engine inside the test body.
class CompileErrors : public testing::TestWithParam<Row> {};

TEST_P(CompileErrors, ReportsNumberAndLineOnce) {
    const Row& row = GetParam();
    RbScript engine;
    engine.setTarget(RbScript::Target::Linux);
    engine.setContext(std::make_shared<HandleHost>());
    engine.setSource(row.source);
    CompileResult r = compileWith(engine);
    EXPECT_EQ(engine.State(), RbScript::kStateCompilerError);
    EXPECT_EQ(r.events, 1);
    EXPECT_EQ(r.number, row.number) << r.message;
    EXPECT_EQ(r.line, row.line) << r.message;
    EXPECT_FALSE(r.message.empty());
}

// gtest requires each name to be unique and made only of letters, digits and underscores, so every
// row's name must obey that.
INSTANTIATE_TEST_SUITE_P(Table, CompileErrors, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

// An error in the user's lines after the library is reported on its line of the whole source.
TEST(CompileErrorLines, ErrorAfterTheLibraryCountsTheLibrarysLines) {
    std::string prefix = libraryPrefix();
    int prefixLines = int(std::count(prefix.begin(), prefix.end(), '\r')) + 1;
    RbScript engine;
    auto host = std::make_shared<HandleHost>();
    engine.setContext(host);
    // The first user line is valid because f and x are known. y is not known, so the error must
    // come from the second line.
    engine.setSource(prefix + "\rf(0) = x(0)\rf(1) = y(0)\r");
    CompileResult r = compileWith(engine);
    EXPECT_EQ(r.number, 11);
    EXPECT_EQ(r.line, prefixLines + 1);  // the user's second line
}

// A failed compilation does not run; a corrected source compiles and runs.
TEST(CompileErrorLines, RunAfterFailedCompileDoesNothingUntilFixed) {
    RbScript engine;
    auto host = std::make_shared<HandleHost>();
    engine.setContext(host);
    engine.setSource("print(\"a\")\nprint(undefinedName)");
    int events = 0;
    // The handler is installed before Run because Run compiles first, and each CompilerError it
    // raises is counted here.
    engine.CompilerError = [&](RbScript&, int32_t, int32_t, const std::string&) { ++events; };
    engine.Run();
    // A second Run on an unchanged source that already failed must neither compile again nor
    // report again.
    engine.Run();  // the same broken source: no second report
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(host->printed.empty());
    // Setting a new source clears the failed state, so the next Run compiles it and executes it.
    engine.setSource("print(\"a\")");
    engine.Run();
    EXPECT_EQ(host->printed, std::vector<std::string>{"a"});
}

// Limits that keep the compiler's recursion bounded still leave room for real scripts.
TEST(CompileLimits, LongButBoundedExpressionsWork) {
    std::string chain = "1";
    // The chain is "1" followed by 299 repeats of " + 1", which sums to 300, the first printed
    // line.
    for (int i = 1; i < 300; ++i) chain += " + 1";
    // Thirty nested parentheses around 2, multiplied by 2 on the next line, print "4". This shows
    // that moderate nesting stays within the compiler's limits.
    std::string parens = std::string(30, '(') + "2" + std::string(30, ')');
    auto host = std::make_shared<HandleHost>();
    RbScript engine;
    engine.setContext(host);
    engine.setSource("print(str(" + chain + "))\nprint(str(" + parens + " * 2))");
    // ASSERT stops the test here if compiling fails, so Run is never called on a source that did
    // not compile.
    ASSERT_FALSE(compileWith(engine).failed);
    engine.Run();
    EXPECT_EQ(host->printed, (std::vector<std::string>{"300", "4"}));
}

}  // namespace
