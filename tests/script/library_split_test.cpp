// A source compiled with its first part as a shared library gives what the whole text gives, also
// where the split falls badly: a library that does not compile alone, that ends in a line
// continuation or inside #if, a CR before the split and an LF after it, a second program on the
// same library, and names the rest declares that change what the library's own names mean.

#include <gtest/gtest.h>

#include "handle_host.h"

namespace {

struct Result {
    std::string error;
    std::vector<std::string> printed;
    std::string exception;
};

Result compileAndRun(const std::string& library, const std::string& rest, bool split) {
    auto host = std::make_shared<HandleHost>();
    host->nEqs = 5;
    RbScript engine;
    Result r;
    engine.CompilerError = [&](RbScript&, int32_t line, int32_t number, const std::string& message) {
        r.error = std::to_string(line) + ":" + std::to_string(number) + ":" + message;
    };
    engine.setContext(host);
    engine.setSource(library + rest, split ? library.size() : 0);
    for (int run = 0; run < 2; ++run) {
        try {
            engine.Run();
        } catch (const std::exception& e) {
            r.exception = e.what();
        }
    }
    r.printed = host->printed;
    return r;
}

struct Split {
    const char* name;
    const char* library;
    const char* rest;
};

class LibrarySplit : public testing::TestWithParam<Split> {};

TEST_P(LibrarySplit, SameAsTheWholeText) {
    const Split& s = GetParam();
    Result whole = compileAndRun(s.library, s.rest, false);
    for (int again = 0; again < 2; ++again) {  // the second time the library is reused
        Result split = compileAndRun(s.library, s.rest, true);
        EXPECT_EQ(split.error, whole.error);
        EXPECT_EQ(split.printed, whole.printed);
        EXPECT_EQ(split.exception, whole.exception);
    }
}

const Split kSplits[] = {
    {"Plain", "Dim g As Integer = 2\rFunction Twice(i As Integer) As Integer\r  Return 2 * i\rEnd Function\r",
     "print(str(Twice(g)))\rDim s As String = \"a\"\rFor i As Integer = 1 To 3\r  s = s + str(i)\rNext\rprint(s)\r"},
    {"LibraryModuleCodeRunsFirst", "print(\"lib\")\rDim k As Integer\rFor j As Integer = 1 To 2\r  k = k + j\rNext\r",
     "print(str(k))\rDim j As Integer = 9\rprint(str(j))\r"},
    {"ErrorInTheLibrary", "Dim g As Integer = \"x\"\r", "print(\"rest\")\r"},
    {"ErrorInTheRest", "Dim g As Integer\r", "print(\"a\")\rg = \"x\"\r"},
    {"ErrorAtTheEnd", "Dim g As Integer\r", "If g = 0 Then\r"},
    {"ContinuationAtTheSplit", "Dim g As Integer = 1 + _\r", "2\rprint(str(g))\r"},
    {"IfOpenAtTheSplit", "#if TargetLinux\rDim g As Integer = 1\r", "#else\rDim g As Integer = 2\r#endif\rprint(str(g))\r"},
    {"CrBeforeLfAfter", "Dim g As Integer = 1\r", "\nprint(str(g))\rprint(q)\r"},
    {"SplitInsideALine", "Dim g As Integer = 1\rprint(str(", "g))\r"},
    {"GlobalHidesAHostProperty", "Sub Show()\r  print(str(nEqs))\rEnd Sub\r", "Dim nEqs As Integer = 7\rShow\r"},
    {"FunctionBeatsAHostMethod", "Sub Show()\r  print(\"x\")\rEnd Sub\r",
     "Sub print(s As String)\r  nEqs = 1\rEnd Sub\rShow\rprint(str(nEqs))\r"},
    {"DuplicateOfALibraryName", "Dim g As Integer\r", "Dim g As String\r"},
    {"ClassConstantSeenByTheLibrary", "Dim g As Integer = k\r", "Class C\r  Const k = 3\rEnd Class\rprint(str(g))\r"},
    {"ReturnInTheLibraryEndsTheRun", "print(\"a\")\rReturn\r", "print(\"b\")\r"},
    {"StepsAndFaults", "Dim a(2) As Integer\r", "a(5) = 1\r"},
};

INSTANTIATE_TEST_SUITE_P(Script, LibrarySplit, testing::ValuesIn(kSplits),
                         [](const testing::TestParamInfo<Split>& i) { return std::string(i.param.name); });

}  // namespace
