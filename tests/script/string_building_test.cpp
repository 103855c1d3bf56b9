// Strings built up piece by piece ("s = s + a + b", "s += a") on local, module and host variables
// are appended where the variable keeps its text. What the script sees must not change: the left
// operand is the value from before the parts ran, a copy held elsewhere keeps its text, and a
// string past the size limit still raises ScriptOutOfMemoryException.

#include <gtest/gtest.h>

#include "handle_host.h"

namespace {

struct Built {
    std::vector<std::string> printed;
    std::string output;
};

Built run(const std::string& source, std::string output = "") {
    auto host = std::make_shared<HandleHost>();
    host->output = std::move(output);
    RbScript engine;
    engine.setContext(host);
    engine.setSource(source);
    CompileResult r = compileWith(engine);
    EXPECT_FALSE(r.failed) << "line " << r.line << " error " << r.number << ": " << r.message;
    engine.Run();
    return {host->printed, host->output};
}

struct Case {
    const char* name;
    const char* source;
    std::vector<std::string> printed;
    const char* output;
};

class StringBuilding : public testing::TestWithParam<Case> {};

TEST_P(StringBuilding, GivesWhatTheChainGave) {
    const Case& c = GetParam();
    Built b = run(c.source, "start");
    EXPECT_EQ(b.printed, c.printed);
    EXPECT_EQ(b.output, c.output);
}

const Case kCases[] = {
    {"LocalOneCharacterAtATime",
     "Dim s As String\nFor i As Integer = 1 To 5\n  s = s + chr(64 + i)\nNext\nprint(s)\n", {"ABCDE"}, "start"},
    {"LocalCompound", "Dim s As String = \"a\"\ns += \"b\"\ns += \"\"\ns += str(3)\nprint(s)\n", {"ab3"}, "start"},
    {"ModuleVariableWithSeveralParts",
     "Dim g As String\nSub Add(i As Integer)\n  g = g + str(i) + \";\" + \"\"\nEnd Sub\n"
     "For i As Integer = 1 To 3\n  Add(i)\nNext\nprint(g)\n",
     {"1;2;3;"}, "start"},
    {"CopyKeepsItsText",
     "Dim s As String = \"ab\"\ns = s + \"c\"\nDim t As String = s\ns = s + \"d\"\nt = t + \"e\"\nprint(s)\nprint(t)\n",
     {"abcd", "abce"}, "start"},
    {"PartThatAssignsTheVariableSeesTheLeftOperandFromBefore",
     "Dim g As String = \"old\"\nFunction Change() As String\n  g = \"new\"\n  Return \"+\"\nEnd Function\n"
     "g = g + Change() + g\nprint(g)\n",
     {"old+new"}, "start"},
    {"PartThatReadsTheVariable",
     "Dim g As String = \"x\"\nFunction Twice() As String\n  Return g + g\nEnd Function\ng = g + Twice()\nprint(g)\n",
     {"xxx"}, "start"},
    {"TemporaryGrownInPlaceLeavesOperandsAlone",
     "Dim a As String = \"a\"\nDim b As String = a + \"b\" + \"c\" + a\nprint(a)\nprint(b)\n", {"a", "abca"}, "start"},
    {"NotTheSameName", "Dim s As String = \"s\"\nDim t As String = \"t\"\ns = t + s\nprint(s)\n", {"ts"}, "start"},
    {"NumbersStillAdd", "Dim i As Integer = 1\ni = i + 2 + 3\ni += 4\nprint(str(i))\n", {"10"}, "start"},
    {"ArrayElementAndProperty",
     "Class C\n  p As String\nEnd Class\nDim a(1) As String\na(0) = a(0) + \"x\" + \"y\"\nDim c As New C\n"
     "c.p = c.p + \"q\"\nprint(a(0) + c.p)\n",
     {"xyq"}, "start"},
    {"HostProperty",
     "For i As Integer = 1 To 3\n  output = output + str(i) + \";\"\nNext\noutput += \"!\"\n", {}, "start1;2;3;!"},
    {"HostPropertyWrittenByAPart",
     "Function Change() As String\n  output = \"new\"\n  Return \"+\"\nEnd Function\noutput = output + Change() + output\n",
     {}, "start+new"},
    {"HostPropertyAppendedByAPart",
     "Function Inner() As String\n  output = output + \"[inner]\"\n  Return \"+\"\nEnd Function\n"
     "output = output + Inner() + output\n",
     {}, "start+start[inner]"},
    {"HostPropertyReadByAPart", "output = output + output + \"!\"\n", {}, "startstart!"},
};

INSTANTIATE_TEST_SUITE_P(Script, StringBuilding, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Each script below runs twice: with appends ("s = s + a", done in place) and with the same
// statements written as chains that start from an empty string ("s = "" + s + a"), which build a
// new string each time. @name@ marks where the variable goes. Both must print and output the same.
TEST(StringBuildingDifferential, AppendsGiveWhatNewStringsGive) {
    const char* const scripts[] = {
        "Dim s As String\nFor i As Integer = 1 To 40\n  s = @s@ + str(i) + chr(59)\nNext\nprint(s)\n",
        "Dim g As String = \"old\"\nFunction Change() As String\n  g = \"new\" + g\n  Return \"+\"\nEnd Function\n"
        "For i As Integer = 1 To 3\n  g = @g@ + Change() + g\nNext\nprint(g)\n",
        "Dim s As String = \"ab\"\nDim t As String\nFor i As Integer = 1 To 4\n  t = s\n  s = @s@ + str(i)\n"
        "  t = @t@ + \"x\"\n  print(t)\nNext\nprint(s)\n",
        "Dim a(1) As String\nClass C\n  p As String\nEnd Class\nDim c As New C\nFor i As Integer = 1 To 3\n"
        "  a(0) = @a(0)@ + str(i)\n  c.p = @c.p@ + a(0)\nNext\nprint(a(0) + c.p)\n",
        "For i As Integer = 1 To 5\n  output = @output@ + str(i) + \";\"\nNext\n",
        "Function Change() As String\n  output = output + \"[in]\"\n  Return \"+\"\nEnd Function\n"
        "For i As Integer = 1 To 3\n  output = @output@ + Change() + output\nNext\n",
    };
    auto form = [](std::string text, bool chain) {
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
            const size_t end = text.find('@', at + 1);
            const std::string name = text.substr(at + 1, end - at - 1);
            const std::string put = chain ? "\"\" + " + name : name;
            text.replace(at, end - at + 1, put);
            at += put.size();
        }
        return text;
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        Built appended = run(form(script, false), "start");
        Built chained = run(form(script, true), "start");
        EXPECT_EQ(appended.printed, chained.printed);
        EXPECT_EQ(appended.output, chained.output);
        EXPECT_TRUE(!appended.printed.empty() || appended.output != "start");
    }
}

// Two hundred thousand appends make a string of two million characters: with a copy per append
// that is some 10^11 bytes moved, with appends in place about the string's length.
TEST(StringBuildingScale, LongStringsGrowByAppending) {
    Built b = run("Dim s As String\nFor i As Integer = 1 To 200000\n  s = s + \"0123456789\"\n"
                  "  output = output + \"0123456789\"\nNext\nprint(str(len(s)))\n");
    EXPECT_EQ(b.printed, std::vector<std::string>{"2000000"});
    EXPECT_EQ(b.output.size(), 2000000u);
}

TEST(StringBuildingScale, GrowthPastTheLimitStillRaises) {
    for (const char* statement : {"s = s + s", "s += s", "s = s + \"\" + s", "output = output + output"}) {
        auto host = std::make_shared<HandleHost>();
        RbScript engine;
        engine.setContext(host);
        engine.setSource(std::string("Dim s As String = \"0123456789abcdef\"\noutput = s\n"
                                     "For i As Integer = 1 To 30\n  ") +
                         statement + "\nNext\n");
        EXPECT_THROW(engine.Run(), ScriptOutOfMemoryException) << statement;
        EXPECT_LE(host->output.size(), size_t(1) << 26) << statement;
    }
}

}  // namespace
