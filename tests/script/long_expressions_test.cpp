// Long equations: deep nesting (parentheses, calls, unary operators) up to a thousand levels, and
// chains of one operator of any length, compile and give their values; absurd nesting ends with
// error 5, never with a crash (these tests run under AddressSanitizer).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "handle_host.h"

namespace {

// `inner` wrapped `levels` times as open + ... + close.
std::string nest(int levels, const std::string& open, const std::string& inner, const std::string& close) {
    // For example, nest(2, "(", "v", ")") gives "((v))".
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
}

// `first` then `terms` times each of `steps` in turn.
std::string chain(const std::string& first, int terms, std::initializer_list<const char*> steps) {
    // i counts single steps across the whole list, so a term count that is not a multiple of the
    // list length stops partway through. For example, chain("v", 3, {"a", "b"}) gives "vaba".
    std::string s = first;
    s.reserve(size_t(terms) * 8);
    for (int i = 0; i < terms;)
        for (const char* step : steps)
            if (i++ < terms) s += step;
    return s;
}

struct ScriptRun {
    std::shared_ptr<HandleHost> host = std::make_shared<HandleHost>();
    RbScript engine;
    CompileResult compiled;

    // Compiles in the constructor; host fields are read only when the script runs, so a test may
    // still set them afterwards.
    explicit ScriptRun(const std::string& source) {
        engine.setContext(host);
        engine.setSource(source);
        compiled = compileWith(engine);
    }
    // The output property after one run.
    std::string output() {
        // A compile failure is returned as text, so the EXPECT_EQ in the caller shows the error
        // instead of an output.
        if (compiled.failed) return "line " + std::to_string(compiled.line) + " error " + std::to_string(compiled.number) + ": " + compiled.message;
        engine.Run();
        EXPECT_EQ(engine.liveObjects(), 0u);
        return host->output;
    }
};

// Uses LF line ends. In a chain, C converts to an Integer before E's AddRight, and an Integer
// converts to K before K's AddRight.
const char* const kDecl =
    "Dim v As Integer = 3\nDim d As Double = 1.0000001\nDim h As Double = 0.5\nDim b As Boolean = False\n"
    "Dim s As String = \"ab\"\n"
    "Function Inc(a As Integer) As Integer\nReturn a + 1\nEnd Function\n"
    // Operators of script methods, with conversions between the steps of a chain: an object
    // turned into an Integer (C's Operator_Convert) and an Integer into an object (K's).
    "Class C\nv As Integer\nFunction Operator_Convert() As Integer\nReturn v * 1\nEnd Function\nEnd Class\n"
    "Class E\nw As Integer\nFunction Operator_AddRight(l As Integer) As C\nDim c As New C\nc.v = l + w\nReturn c\n"
    "End Function\nEnd Class\n"
    "Class K\nv As Integer\nSub Operator_Convert(x As Integer)\nv = x\nEnd Sub\n"
    "Function Operator_AddRight(l As K) As Integer\nReturn l.v + v\nEnd Function\nEnd Class\n"
    "Dim c As New C\nc.v = 1\nDim e As New E\ne.w = 2\nDim k As New K\nk.v = 3\n";

struct Case {
    const char* name;
    std::function<std::string()> body;  // statements after kDecl that set output
    const char* output;
};

// Lets gtest print a parameter by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Worked values: each sum level adds v, giving 3 + 1000*3 = 3003; each left-leaning level
// subtracts 1, giving 3 - 1000 = -997. The sum wraps: 2147483647 + 300000 - 2^32 = -2147183649. In
// c + e, each step gives a C holding 1 + 2 per step, so 1 + 2*99999 = 199999. In v + k, each step
// adds 3, so 3 + 100000*3 = 300003.
const Case kCases[] = {
    {"ParenthesesAroundAName1000", [] { return "output = str(" + nest(1000, "(", "v", ")") + ")"; }, "3"},
    {"ParenthesesOfSums1000", [] { return "output = str(" + nest(1000, "(v + ", "v", ")") + ")"; }, "3003"},
    {"ParenthesesLeaningLeft1000", [] { return "output = str(" + nest(1000, "(", "v", " - 1)") + ")"; }, "-997"},
    {"HornerPolynomial1000", [] { return "Dim r As Double = " + nest(1000, "1 + h*(", "1", ")") + "\noutput = str(r)"; }, "2"},
    {"ScriptCalls1000", [] { return "output = str(" + nest(1000, "Inc(", "v", ")") + ")"; }, "1003"},
    {"CallsOfSums1000", [] { return "output = str(" + nest(1000, "Inc(1 + ", "v", ")") + ")"; }, "2003"},
    {"UnaryMinus1000", [] { return "output = str(" + nest(1000, "-", "v", "") + ")"; }, "3"},
    {"NestedIfBlocks1000", [] { return nest(1000, "If v = 3 Then\n", "output = \"in\"\n", "End If\n"); }, "in"},
    {"ParenthesesInsideBlocks",
     [] { return nest(50, "If v = 3 Then\n", "output = str(" + nest(1000, "(", "v", ")") + ")\n", "End If\n"); }, "3"},
    {"IntegerSum100000", [] { return "output = str(" + chain("v", 99999, {" + v"}) + ")"; }, "300000"},
    {"IntegerSumAndDifference100000", [] { return "output = str(" + chain("v", 99999, {" + v", " + v", " - v"}) + ")"; }, "100002"},
    {"IntegerSumWrapsLikeLoopAddition", [] { return "output = str(" + chain("2147483647", 100000, {" + v"}) + ")"; }, "-2147183649"},
    {"DoubleProduct100000",
     [] {
         // p and q take the same 99999 multiplications in the same order, so they are expected to
         // be exactly equal.
         return "Dim p As Double = " + chain("d", 99999, {" * d"}) +
                "\nDim q As Double = d\nFor i As Integer = 2 To 100000\nq = q * d\nNext\n"
                "output = str(p = q) + \" \" + str(p > 1.01 And p < 1.011)";
     },
     "True True"},
    {"ProductAndQuotient100000", [] { return "output = str(" + chain("v", 99999, {" * 4", " / 2", " / 2"}) + ")"; }, "3"},
    {"MixedPrioritiesPerTerm100000", [] { return "output = str(" + chain("0", 100000, {" + v * v - v ^ 2 + 1"}) + ")"; }, "100000"},
    {"IntegerThenDoubleThenInteger",
     [] { return "output = str(" + chain("v", 49999, {" + v"}) + " + h" + chain("", 50000, {" + v"}) + ")"; }, "300000.5"},
    {"PowerChain100000", [] { return "output = str(" + chain("h", 100000, {" ^ 1"}) + ")"; }, "0.5"},
    {"ComparisonChain100000", [] { return "output = str(" + chain("v = 3", 100000, {" = True", " <> False"}) + ")"; }, "True"},
    {"IntegerDivisionAndModulo100000", [] { return "output = str(" + chain("1000000007", 100000, {" Mod 1000000", " \\ 1", " + v"}) + ")"; }, "100006"},
    {"StringConcatenation10000", [] { return "output = str(len(" + chain("s", 9999, {" + s"}) + "))"; }, "20000"},
    {"BooleanOr100000", [] { return "output = str(" + chain("b", 99999, {" Or b"}) + " Or v = 3)"; }, "True"},
    {"BooleanAnd100000", [] { return "output = str(" + chain("v = 3", 99999, {" And v = 3", " And Not b"}) + ")"; }, "True"},
    {"CompoundAssignmentOfAChain", [] { return "Dim t As Integer = 1\nt += " + chain("v", 99999, {" - v", " + v"}) + "\noutput = str(t)"; }, "1"},
    {"ObjectsConvertedToNumbersInAChain", [] { return "Dim r As C = " + chain("c", 99999, {" + e"}) + "\noutput = str(r.v)"; }, "199999"},
    {"NumbersConvertedToObjectsInAChain", [] { return "output = str(" + chain("v", 100000, {" + k"}) + ")"; }, "300003"},
    {"ChainAsAnArgument", [] { return "output = str(Inc(" + chain("v", 99999, {" + v"}) + "))"; }, "300001"},
};

class LongExpression : public testing::TestWithParam<Case> {};

TEST_P(LongExpression, CompilesAndGivesItsValue) {
    const Case& c = GetParam();
    // The source is kDecl, the case's statements and a final LF.
    ScriptRun run(std::string(kDecl) + c.body() + "\n");
    EXPECT_FALSE(run.compiled.failed) << "line " << run.compiled.line << " error " << run.compiled.number << ": " << run.compiled.message;
    EXPECT_EQ(run.output(), c.output);
}

INSTANTIATE_TEST_SUITE_P(Table, LongExpression, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Through the BigFloat library over handles: every operator a forwarding method.
TEST(LongEquation, HundredThousandTermSumOverHandles) {
    // f(0) = 100000*x - 99998*x = 2*1.5 = 3. The multiply and divide pairs leave x(1) = 2. Each
    // Sqrt(r * x(2)) level keeps r at 3.
    ScriptRun run(libraryPrefix() + "\rf(0) = " + chain("x(0)", 99999, {" + x(0)"}) + " - 99998*x(0)\r" +
            "f(1) = " + chain("x(1)", 99998, {" * x(1)", " / x(1)"}) + "\r" +
            "f(2) = " + nest(1000, "Sqrt(", "x(2)", " * x(2))") + "\r" +
            "For iEqs123= 0 to nEqs-1\r\tPutf(f(iEqs123).GetID, iEqs123)\rNext\r");
    // Over a hundred thousand operations, recording would grow calls by one entry per operation.
    run.host->recordCalls = false;
    // Set after compiling; the script reads these fields only when it runs.
    run.host->x = {1.5, 2, 3};
    run.host->nEqs = 3;
    ASSERT_FALSE(run.compiled.failed) << run.compiled.message;
    run.output();
    EXPECT_EQ(run.host->f, (std::vector<double>{3, 2, 3}));
    EXPECT_TRUE(run.host->table.empty()) << "every handle released";
}

// A chain's nodes are let go without recursion, also when compiling fails at its end.
TEST(LongEquation, ErrorAtTheEndOfALongChain) {
    ScriptRun run(std::string(kDecl) + "output = str(" + chain("v", 100000, {" + v"}) + " + s)\n");
    EXPECT_TRUE(run.compiled.failed);
    EXPECT_EQ(run.compiled.number, 2);
    // kDecl ends with LF, so the failing statement follows exactly as many line ends as kDecl
    // contains; the expected line equals that count, its zero-based line index.
    EXPECT_EQ(run.compiled.line, std::count(kDecl, kDecl + std::strlen(kDecl), '\n'));
}

}  // namespace
