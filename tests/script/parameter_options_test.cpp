// Parameter options (ByRef, ByVal, Optional) and sized numbers: the compile errors each misuse
// gives, with its line (from 0), and what ByRef writes back to the places the golden scripts
// cannot reach (host properties, Constructors, a call left by an exception).

#include <gtest/gtest.h>

#include "compile_error_table.h"
#include "handle_host.h"

namespace {

const CompileErrorRow kErrors[] = {
    {"ByRefTwice", "Sub S(ByRef ByRef a As Integer)\nEnd Sub", 75, 0},
    {"OptionalTwice", "Sub S(Optional Optional a As Integer)\nEnd Sub", 75, 0},
    {"ByRefAndByVal", "Sub S(ByRef ByVal a As Integer)\nEnd Sub", 74, 0},
    {"ByValTwiceStaysASyntaxError", "Sub S(ByVal ByVal a As Integer)\nEnd Sub", 1, 0},
    {"OptionalByRef", "Sub S(x As Integer)\nEnd Sub\nSub S(Optional ByRef a As Integer)\nEnd Sub", 76, 2},
    {"ByRefInAnOperatorMethod", "Class C\nFunction Operator_Add(ByRef c As C) As C\nReturn c\nEnd Function\nEnd Class", 1, 1},
    {"ConstantPassedByRef", "Sub S(ByRef a As Integer)\nEnd Sub\nConst k = 1\nS(k)", 21, 3},
    {"LiteralPassedByRef", "Sub S(ByRef a As Integer)\nEnd Sub\nS(1)", 21, 2},
    {"CallPassedByRef", "Function F() As Integer\nReturn 1\nEnd Function\nSub S(ByRef a As Integer)\nEnd Sub\nS(F())", 21, 5},
    {"ArrayMemberPassedByRef", "Sub S(ByRef a As Integer)\nEnd Sub\nDim v(2) As Integer\nS(v.Ubound)", 21, 3},
    {"SizedVariableForAnIntegerByRef", "Sub S(ByRef a As Integer)\nEnd Sub\nDim b As Int8\nS(b)", 9, 3},
    {"TooManyArgumentsWithOptional", "Sub S(Optional a As Integer)\nEnd Sub\nS(1, 2)", 8, 2},
    {"DefaultOfTheWrongType", "Sub S(Optional a As Integer = \"x\")\nEnd Sub", 2, 0},
    {"Int64ForLoopVariable", "Dim i As Int64\nFor i = 1 To 3\nNext", 2, 1},
    {"Int64AndBoolean", "Dim i As Int64\nDim b As Boolean = i And True", 13, 1},
    {"UnknownSizedSpelling", "Dim i As Int128", 63, 0},
};

class ParameterOptionErrors : public testing::TestWithParam<CompileErrorRow> {};

TEST_P(ParameterOptionErrors, ReportNumberAndLine) { expectCompileError(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, ParameterOptionErrors, testing::ValuesIn(kErrors), rowName);

// Runs `source`; `raised` tells whether Run ended by an exception.
std::shared_ptr<HandleHost> run(const std::string& source, bool* raised = nullptr) {
    RbScript engine;
    auto host = std::make_shared<HandleHost>();
    host->recordCalls = false;
    engine.setContext(host);
    engine.setSource(source);
    CompileResult r = compileWith(engine);
    EXPECT_FALSE(r.failed) << r.message << " at line " << r.line;
    bool thrown = false;
    try {
        engine.Run();
    } catch (const ScriptDivideByZeroException&) {
        thrown = true;
    }
    EXPECT_EQ(thrown, raised != nullptr);
    if (raised) *raised = thrown;
    return host;
}

TEST(ByRef, WritesBackToHostProperties) {
    auto host = run(
        "Sub Grow(ByRef n As Integer, ByRef s As String)\n"
        "  n = n * 10 + 1\n"
        "  s = s + \"!\"\n"
        "End Sub\n"
        "nEqs = 4\n"
        "output = \"hi\"\n"
        "Grow(nEqs, output)\n");
    EXPECT_EQ(host->nEqs, 41);
    EXPECT_EQ(host->output, "hi!");
}

TEST(ByRef, ConstructorWritesBackAndMakesItsObject) {
    auto host = run(
        "Class Taker\n"
        "  Held As Integer\n"
        "  Sub Constructor(ByRef source As Integer)\n"
        "    Held = source\n"
        "    source = 0\n"
        "  End Sub\n"
        "End Class\n"
        "Dim budget As Integer = 12\n"
        "Dim t As New Taker(budget)\n"
        "Dim u As Taker = New Taker(budget)\n"
        "print(Str(t.Held) + \" \" + Str(u.Held) + \" \" + Str(budget))\n");
    EXPECT_EQ(host->printed, std::vector<std::string>{"12 0 0"});
}

// The place's object and index are evaluated once, before the call, in argument order; a call
// left by an exception writes nothing back.
TEST(ByRef, PlacePartsOnceAndNoWriteBackAfterAnException) {
    bool raised = false;
    auto host = run(
        "Dim a(3) As Integer\n"
        "Dim calls As Integer\n"
        "Function Next1() As Integer\n"
        "  calls = calls + 1\n"
        "  Return calls\n"
        "End Function\n"
        "Sub Set(ByRef v As Integer, ByRef w As Integer)\n"
        "  v = 7\n"
        "  w = 8\n"
        "End Sub\n"
        "Set(a(Next1), a(Next1))\n"
        "print(Str(a(1)) + Str(a(2)) + Str(calls))\n"
        "Sub Fail(ByRef v As Integer)\n"
        "  v = 99\n"
        "  Dim z As Integer\n"
        "  v = 1 \\ z\n"
        "End Sub\n"
        "nEqs = 5\n"
        "Fail(nEqs)\n",
        &raised);
    EXPECT_EQ(host->printed, std::vector<std::string>{"782"});
    EXPECT_EQ(host->nEqs, 5);
}

// A forwarding body with a left-out argument hands its default on, as its framed run would.
TEST(Optional, DefaultsReachAForwardingBody) {
    auto host = run(
        "Sub Say(Optional s As String = \"hi\")\n"
        "  print(s)\n"
        "End Sub\n"
        "Sub Show(ByRef s As String)\n"
        "  print(s)\n"
        "End Sub\n"
        "Dim t As String = \"there\"\n"
        "Say\n"
        "Say(\"x\")\n"
        "Show(t)\n"
        "Function Named(optional As Integer) As Integer\n"  // still a name where no name follows
        "  Return optional * 2\n"
        "End Function\n"
        "print(Str(Named(4)))\n");
    EXPECT_EQ(host->printed, (std::vector<std::string>{"hi", "x", "there", "8"}));
}

}  // namespace
