// The numeric and string built-ins, Array(...) and the inline If beyond the golden scripts: the
// Double functions bit for bit against the C library over awkward inputs, the Integer ones at
// the ends of the range, compile errors with their numbers and lines, run-time faults, and the
// rule that a function of the script or of the library always wins over a built-in.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "framework/exceptions.h"
#include "compile_error_table.h"
#include "handle_host.h"
#include "script/script_exceptions.h"

namespace {

// A host that hands the script its inputs and keeps what the script hands back.
class Probe : public XojoScript {
public:
    // The script reads inputs through arg(i) and integers through the name "whole", which is bound
    // to member integer. The three kept lists record what the script passes back, in call order.
    std::vector<double> inputs;
    std::vector<int32_t> integers;
    std::vector<double> kept;
    std::vector<int32_t> keptIntegers;
    std::vector<std::string> keptTexts;
    Probe() {
        bindMethod("arg", &Probe::arg);
        bindMethod("whole", &Probe::integer);
        bindMethod("keep", &Probe::keep);
        bindMethod("keepInt", &Probe::keepInt);
        bindMethod("keepText", &Probe::keepText);
    }
    // at() throws std::out_of_range when the script asks for an index past the vector, instead of
    // reading past it.
    double arg(int32_t i) { return inputs.at(size_t(i)); }
    int32_t integer(int32_t i) { return integers.at(size_t(i)); }
    void keep(double d) { kept.push_back(d); }
    void keepInt(int32_t i) { keptIntegers.push_back(i); }
    void keepText(const std::string& s) { keptTexts.push_back(s); }
};

// ASSERT inside a void helper only returns from the helper. Errors print line + 1 because the
// compiler counts lines from zero. Every object must be released once the run ends.
void runOn(const std::shared_ptr<XojoScript>& host, const std::string& source) {
    RbScript engine;
    engine.setContext(host);
    engine.setSource(source);
    CompileResult c = compileWith(engine);
    ASSERT_FALSE(c.failed) << "line " << c.line + 1 << ": error " << c.number << ": " << c.message;
    engine.Run();
    EXPECT_EQ(engine.liveObjects(), 0u);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The inputs are signed zeros; the halves 0.5, 2.5 and -2.5 where rounding has to pick a side; the
// largest Double below 0.5; the subnormal 1e-310; and 4503599627370497 = 2^52 + 1, an odd value
// where Doubles are spaced 1 apart. Infinities and NaN complete the nineteen values.
const std::vector<double> kDoubles = {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, -2.5, 0.49999999999999994, 1e-310, 1e300,
                                      -1e300, 4503599627370497.0, 1.0, -1.0, 2.0, 3.141592653589793, kInf, -kInf, kNaN};

// Pairs a script built-in's name with the C library call its result must match.
struct Unary {
    const char* name;
    std::function<double(double)> c;
};

// Each Double function of one argument on every input: the same bits as the C library's.
TEST(DoubleBuiltins, OneArgumentGivesTheCLibrarysBits) {
    const Unary functions[] = {
        {"Floor", [](double x) { return std::floor(x); }}, {"Ceiling", [](double x) { return std::ceil(x); }},
        {"Round", [](double x) { return std::round(x); }}, {"Abs", [](double x) { return std::fabs(x); }},
        {"Sqrt", [](double x) { return std::sqrt(x); }},   {"Exp", [](double x) { return std::exp(x); }},
        {"Log", [](double x) { return std::log(x); }},     {"Sin", [](double x) { return std::sin(x); }},
        {"Cos", [](double x) { return std::cos(x); }},     {"Tan", [](double x) { return std::tan(x); }},
        {"ASin", [](double x) { return std::asin(x); }},   {"ACos", [](double x) { return std::acos(x); }},
        {"ATan", [](double x) { return std::atan(x); }},
    };
    // The loop bound is kDoubles.size() - 1, which is 18, so each function sees all nineteen
    // inputs once, in order.
    for (const Unary& fn : functions) {
        auto host = std::make_shared<Probe>();
        host->inputs = kDoubles;
        runOn(host, "For i As Integer = 0 To " + std::to_string(kDoubles.size() - 1) + "\nkeep(" + fn.name + "(arg(i)))\nNext");
        ASSERT_EQ(host->kept.size(), kDoubles.size()) << fn.name;
        // Bit patterns are compared, so -0.0 and 0.0 count as different, and a NaN passes only
        // with the same bits, where == would always fail.
        for (size_t i = 0; i < kDoubles.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint64_t>(host->kept[i]), std::bit_cast<uint64_t>(fn.c(kDoubles[i])))
                << fn.name << "(" << kDoubles[i] << ") gave " << host->kept[i];
    }
}

// Pow, ATan2, Max and Min on every pair of inputs (Max and Min pass over a NaN).
TEST(DoubleBuiltins, TwoArgumentsGiveTheCLibrarysBits) {
    // The Max and Min references return x when the two compare equal. For 0.0 and -0.0 that keeps
    // the first zero, while fmax and fmin return the number when the other argument is NaN.
    const struct {
        const char* name;
        std::function<double(double, double)> c;
    } functions[] = {
        {"Pow", [](double x, double y) { return std::pow(x, y); }},
        {"ATan2", [](double y, double x) { return std::atan2(y, x); }},
        // fmax and fmin, with the first of two equal zeros
        {"Max", [](double x, double y) { return x == y ? x : std::fmax(x, y); }},
        {"Min", [](double x, double y) { return x == y ? x : std::fmin(x, y); }},
    };
    const std::string last = std::to_string(kDoubles.size() - 1);
    for (const auto& fn : functions) {
        auto host = std::make_shared<Probe>();
        host->inputs = kDoubles;
        runOn(host, "For i As Integer = 0 To " + last + "\nFor j As Integer = 0 To " + last + "\nkeep(" + fn.name +
                        "(arg(i), arg(j)))\nNext\nNext");
        // 19 × 19 = 361 results. Because j is the inner loop, pair (i, j) lands at index i × 19 +
        // j.
        ASSERT_EQ(host->kept.size(), kDoubles.size() * kDoubles.size()) << fn.name;
        for (size_t i = 0; i < kDoubles.size(); ++i)
            for (size_t j = 0; j < kDoubles.size(); ++j) {
                const double want = fn.c(kDoubles[i], kDoubles[j]), got = host->kept[i * kDoubles.size() + j];
                EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want))
                    << fn.name << "(" << kDoubles[i] << ", " << kDoubles[j] << ") gave " << got;
            }
    }
}

// Abs, Max and Min of Integers stay Integers (wrapping as Integer arithmetic does); Sign of
// anything is -1, 0 or 1, and 0 for NaN.
TEST(IntegerBuiltins, StayIntegersToTheEndsOfTheRange) {
    // Abs(INT32_MIN) wraps to INT32_MIN, and its Sign is -1. Max(INT32_MIN, INT32_MAX, -7) is
    // INT32_MAX; Min(INT32_MAX, INT32_MIN) is INT32_MIN; Max(-7, -7) is -7. Sign gives 0 for NaN
    // and for -0.0, -1 for -1e-310 and 1 for infinity. Max with 0.5 gives the Double 2147483647.0.
    auto host = std::make_shared<Probe>();
    host->integers = {INT32_MIN, -7, 0, 7, INT32_MAX};
    host->inputs = {kNaN, -0.0, -1e-310, kInf};
    runOn(host,
          "For i As Integer = 0 To 4\nkeepInt(Abs(whole(i)))\nkeepInt(Sign(whole(i)))\nNext\n"
          "keepInt(Max(whole(0), whole(4), whole(1)))\nkeepInt(Min(whole(4), whole(0)))\nkeepInt(Max(whole(1), -7))\n"
          "For i As Integer = 0 To 3\nkeepInt(Sign(arg(i)))\nNext\n"
          "keep(Max(whole(4), 0.5))\nkeep(Abs(whole(0)))");
    const std::vector<int32_t> want = {INT32_MIN, -1, 7, -1, 0, 0, 7, 1, INT32_MAX, 1, INT32_MAX, INT32_MIN, -7,
                                       0,         0,  -1, 1};
    EXPECT_EQ(host->keptIntegers, want);
    EXPECT_EQ(host->kept, (std::vector<double>{double(INT32_MAX), double(INT32_MIN)}));  // Abs(Integer) wrapped
}

const CompileErrorRow kErrors[] = {
    {"FloorOfAString", "Dim a As Integer\nDim d As Double = Floor(\"x\")", 9, 1},
    {"FloorOfTwoValues", "Dim d As Double = Floor(1, 2)", 8, 0},
    {"MaxOfOneValue", "Dim d As Double = Max(1)", 8, 0},
    {"LeftOfANumber", "Dim s As String = Left(1, 2)", 9, 0},
    {"JoinOfIntegers", "Dim s As String = Join(Array(1, 2), \",\")", 9, 0},
    {"BuiltinResultIgnored", "Dim a As Integer\nFloor(2.5)", 31, 1},
    {"BuiltinNameWithoutArguments", "Dim d As Double = Floor", 11, 0},
    {"BuiltinNameAssigned", "Floor = 2", 11, 0},
    {"ClassOfABuiltinsName", "Class Floor\nEnd Class\nDim d As Double = Floor(1.5)", 1, 2},
    {"ScriptFunctionTakesNeither", "Function Abs(s As String) As String\nReturn s\nEnd Function\nDim b As Boolean = Abs(True)\n", 9, 3},
    {"ScriptFunctionNotAFit", "Function Abs(s As String) As String\nReturn s\nEnd Function\nDim d As Double = Abs(\"x\")\n", 2, 3},
    {"IfConditionNotBoolean", "Dim x As Integer = If(1, 2, 3)", 2, 0},
    {"IfWithTwoValues", "Dim x As Integer\nx = If(True, 2)", 8, 1},
    {"IfWithoutCommonType", "Dim x As Integer = If(True, 2, \"a\")", 2, 0},
    {"IfAsAStatement", "Dim x As Integer\nIf(True, 1, 2)", 1, 1},
    {"IfWithoutParentheses", "Dim x As Integer = If", 1, 0},
    {"ArrayOfNothing", "Dim a() As Integer = Array()", 8, 0},
    {"ArrayWithoutCommonType", "Dim a() As Integer = Array(1, \"a\")", 2, 0},
    {"ArrayOfNilOnly", "Dim a() As Integer\n\na = Array(Nil)", 2, 2},
    {"IntegerArrayAsDoubles", "Dim a() As Double = Array(1, 2)", 2, 0},
    {"ArrayOfArrays", "Dim a() As Integer\nDim b() As Integer = Array(a)", 2, 1},
};

// Parameterised like the other compile-error tables, so that gtest passes each row through
// GetParam.
class BuiltinErrors : public testing::TestWithParam<CompileErrorRow> {};

TEST_P(BuiltinErrors, ReportTheirNumberAndLine) { expectCompileError(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, BuiltinErrors, testing::ValuesIn(kErrors), rowName);

// Text big enough to pass the engine's limits: 17,121,805 characters of "a", made in three steps.
const char* const kHugeText =
    "Dim s As String = \"aaaaaaaaaaaaaaaaa\"\n"
    "s = ReplaceAll(s, \"a\", s)\n"
    "s = ReplaceAll(s, \"a\", s)\n"
    "s = ReplaceAll(Left(s, 205), \"a\", s)\n";

// expect receives both the engine and the host, so a row can check a run that must finish as well
// as one that must throw.
struct FaultRow {
    const char* name;
    std::string source;
    std::function<void(RbScript&, HandleHost&)> expect;
};

// Builds an expect callback that fails unless Run throws E.
template <class E>
std::function<void(RbScript&, HandleHost&)> raises() {
    return [](RbScript& engine, HandleHost&) { EXPECT_THROW(engine.Run(), E); };
}

// In ReplaceAllPastTheStringLimit, 10 characters become 100, then 10,000, then 100,000,000 on the
// third ReplaceAll. In kHugeText, 17 becomes 289, then 83,521, and 205 × 83,521 gives its length.
// Join of four copies would be 68,487,220 characters. A start of 0 makes both Mid and InStr fault.
const FaultRow kFaults[] = {
    {"MidStartZero", "Dim s As String = Mid(\"abc\", 0)", raises<OutOfBoundsException>()},
    {"MidNegativeLength", "Dim s As String = Mid(\"abc\", 2, -1)", raises<OutOfBoundsException>()},
    {"LeftNegativeCount", "Dim s As String = Left(\"abc\", -1)", raises<OutOfBoundsException>()},
    {"RightNegativeCount", "Dim s As String = Right(\"abc\", -1)", raises<OutOfBoundsException>()},
    {"InStrStartZero", "Dim i As Integer = InStr(0, \"abc\", \"a\")", raises<OutOfBoundsException>()},
    {"ArrayElementPastTheEnd", "Dim a() As Integer = Array(1, 2)\nDim i As Integer = a(2)", raises<OutOfBoundsException>()},
    {"ReplaceAllPastTheStringLimit",
     "Dim s As String = \"aaaaaaaaaa\"\ns = ReplaceAll(s, \"a\", s)\ns = ReplaceAll(s, \"a\", s)\ns = ReplaceAll(s, \"a\", s)",
     raises<ScriptOutOfMemoryException>()},
    {"JoinPastTheStringLimit", std::string(kHugeText) + "Dim t As String = Join(Array(s, s, s, s), \"\")",
     raises<ScriptOutOfMemoryException>()},
    {"SplitPastTheArrayLimit", std::string(kHugeText) + "Dim parts() As String = Split(s, \"\")",
     raises<ScriptOutOfMemoryException>()},
    {"CountFieldsOfHugeTextMakesNoArray", std::string(kHugeText) + "print(str(CountFields(s, \"\")))",
     [](RbScript& engine, HandleHost& host) {
         // The count equals the text's length, and it is reached without building an array, so the
         // run must finish.
         EXPECT_NO_THROW(engine.Run());
         EXPECT_EQ(host.printed, std::vector<std::string>{"17121805"});
     }},
};

class BuiltinFaults : public testing::TestWithParam<FaultRow> {};

// A new host and engine for each row. After the callback, objects must be released whether or not
// the run threw.
TEST_P(BuiltinFaults, EndTheRunWithTheirException) {
    const FaultRow& row = GetParam();
    auto host = std::make_shared<HandleHost>();
    RbScript engine;
    engine.setContext(host);
    engine.setSource(row.source);
    CompileResult c = compileWith(engine);
    ASSERT_FALSE(c.failed) << "line " << c.line + 1 << ": error " << c.number << ": " << c.message;
    row.expect(engine, *host);
    EXPECT_EQ(engine.liveObjects(), 0u);
}

// gtest needs a std::string name, so the char pointer is wrapped.
INSTANTIATE_TEST_SUITE_P(Table, BuiltinFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

// With the BigFloat library in front, the library's functions keep every call they take: numbers
// reach them through BigFloat's Operator_Convert as before, and only names or arguments the
// library has nothing for reach a built-in.
struct RuleRow {
    // The equation is one line appended after the library text. calls are the expected host calls
    // recorded while it runs.
    const char* name;
    std::string equation;
    std::vector<std::string> calls;  // the host calls of the equation, in order
};

// Max has no function in the library, so the built-in yields the Double 2 and only the
// multiplication reaches the host. These equations separate lines with \r, as the prefix is
// joined.
const RuleRow kRules[] = {
    {"SqrtOfAnInteger", "f(0) = Sqrt(2)", {"SC_BFConstructor(Double)", "SC_BFzqFunction"}},
    {"SqrtOfADouble", "f(0) = Sqrt(2.0)", {"SC_BFConstructor(Double)", "SC_BFzqFunction"}},
    {"CosOfADifference", "f(0) = Cos(x(0) - 1)", {"SC_BFOperatorSubtractDouble", "SC_BFzqFunction"}},
    {"PowOfNumbers", "f(0) = Pow(2, 3)", {"SC_BFConstructor(Double)", "SC_BFOperatorPowerToInteger"}},
    {"PowOfAnUnknown", "f(0) = Pow(x(0), 0.5)", {"SC_BFOperatorPower(Double)"}},
    {"SinOfAnInteger", "f(0) = Sin(1)", {"SC_BFConstructor(Double)", "SC_BFzqFunction"}},
    {"MaxHasNoLibraryFunction", "f(0) = Max(0.5, 2) * x(0)", {"SC_BFOperatorMultiplyDouble"}},
    {"IntegerMaxTimesAnUnknown", "Dim k As Integer = Floor(nEqs / 2)\rf(k) = x(0) * Max(1, 2)",
     {"SC_BFOperatorMultiplyDouble"}},
};

class LibraryRule : public testing::TestWithParam<RuleRow> {};

// x(0) is 3 and nEqs is 1, so Floor(nEqs / 2) puts k at 0 in the last row.
TEST_P(LibraryRule, LibraryFunctionsKeepTheirCalls) {
    const RuleRow& row = GetParam();
    auto host = std::make_shared<HandleHost>();
    host->x = {3};
    host->nEqs = 1;
    RbScript engine;
    engine.setContext(host);
    engine.setSource(libraryPrefix() + "\r" + row.equation + "\r");
    CompileResult c = compileWith(engine);
    ASSERT_FALSE(c.failed) << "line " << c.line + 1 << ": error " << c.number << ": " << c.message;
    engine.Run();
    // begin() + 1 assumes at least one call was recorded before the equation's own calls.
    std::vector<std::string> calls(host->calls.begin() + 1, host->calls.end());  // after loading x(0)
    EXPECT_EQ(calls, row.calls);
}

INSTANTIATE_TEST_SUITE_P(Table, LibraryRule, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<RuleRow>& info) { return std::string(info.param.name); });

// The library's Sqrt takes a Double (through BigFloat) and gives a BigFloat, so a Double variable
// cannot hold its result: the built-in is not chosen behind its back.
TEST(LibraryRule, LibraryResultKeepsItsType) {
    // Compiling must fail, because a Double variable cannot take the library's result; the
    // built-in is not substituted to make the assignment fit.
    RbScript engine;
    engine.setContext(std::make_shared<HandleHost>());
    engine.setSource(libraryPrefix() + "\rDim d As Double = Sqrt(2.0)\r");
    CompileResult c = compileWith(engine);
    ASSERT_TRUE(c.failed);
    EXPECT_EQ(c.number, 2) << c.message;
}

}  // namespace
