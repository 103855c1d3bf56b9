// Every row of the independent reference table (computed with mpmath) at 50 significant
// figures: values to a relative error of 1e-49, error rows raising their exception class.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "test_support.h"

namespace {

// One row of the reference file holds its 1-based physical line number, used in messages and
// names, and the function name. It also holds the comma-separated argument texts and the expected
// value text or an "error:" kind.
struct Row {
    int line;
    std::string function;
    std::vector<std::string> args;
    std::string value;
};

// gtest uses this overload to print a parameter; for a type it cannot otherwise print, it shows
// raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << "line " << row.line << ": " << row.function;
}

// An empty string gives no parts rather than one empty part. std::getline yields no trailing empty
// field, so "a,b," splits into "a" and "b".
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    if (s.empty()) return parts;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

std::vector<Row> loadRows() {
    std::vector<Row> rows;
    // If the file cannot be opened, getline fails at once and the list is empty; HasEveryFunction
    // turns that into a failure.
    std::ifstream in(std::string(ZERIFEX_TESTDATA_DIR) + "/special_functions.tsv");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // number counts every physical line, including the header and blank ones, so row.line
        // matches the file's own numbering.
        if (number == 1 || line.empty()) continue;  // header
        const auto cols = split(line, '\t');
        // Columns are function, arguments and value. With only two columns, the second is the
        // value, and the row has no arguments.
        Row row{number, cols.at(0), {}, cols.size() > 2 ? cols[2] : ""};
        if (cols.size() > 2) row.args = split(cols[1], ',');
        else row.value = cols.at(1);  // no arguments: Pi, EulerGamma
        rows.push_back(row);
    }
    return rows;
}

using Args = std::vector<BigFloat>;
using Eval = std::function<BigFloat(const Args&, const Row&)>;

// A function-local static is built once on first use and shared by the parameterised test and by
// HasEveryFunction.
const std::map<std::string, Eval>& functions() {
    static const std::map<std::string, Eval> table = {
        {"Abs", [](const Args& a, const Row&) { return zqAbs(a[0]); }},
        {"Sqr", [](const Args& a, const Row&) { return zqSqr(a[0]); }},
        {"Sqrt", [](const Args& a, const Row&) { return zqSqrt(a[0]); }},
        {"Log", [](const Args& a, const Row&) { return zqLog(a[0]); }},
        {"Exp", [](const Args& a, const Row&) { return zqExp(a[0]); }},
        {"Sin", [](const Args& a, const Row&) { return zqSin(a[0]); }},
        {"Cos", [](const Args& a, const Row&) { return zqCos(a[0]); }},
        {"Tan", [](const Args& a, const Row&) { return zqTan(a[0]); }},
        {"ASin", [](const Args& a, const Row&) { return zqASin(a[0]); }},
        {"ACos", [](const Args& a, const Row&) { return zqACos(a[0]); }},
        {"ATan", [](const Args& a, const Row&) { return zqATan(a[0]); }},
        {"Sinh", [](const Args& a, const Row&) { return zqSinh(a[0]); }},
        {"Cosh", [](const Args& a, const Row&) { return zqCosh(a[0]); }},
        {"Tanh", [](const Args& a, const Row&) { return zqTanh(a[0]); }},
        {"ASinh", [](const Args& a, const Row&) { return zqASinh(a[0]); }},
        {"ACosh", [](const Args& a, const Row&) { return zqACosh(a[0]); }},
        {"ATanh", [](const Args& a, const Row&) { return zqATanh(a[0]); }},
        {"ATan2", [](const Args& a, const Row&) { return zqATan2(a[0], a[1]); }},
        {"Gamma", [](const Args& a, const Row&) { return zqGamma(a[0]); }},
        {"Erf", [](const Args& a, const Row&) { return zqErf(a[0]); }},
        {"Erfc", [](const Args& a, const Row&) { return zqErfc(a[0]); }},
        {"FresnelS", [](const Args& a, const Row&) { return zqFresnelS(a[0]); }},
        {"FresnelC", [](const Args& a, const Row&) { return zqFresnelC(a[0]); }},
        {"BesselJ", [](const Args& a, const Row&) { return zqBesselJ(a[0], a[1]); }},
        {"BesselY", [](const Args& a, const Row&) { return zqBesselY(a[0], a[1]); }},
        {"BesselI", [](const Args& a, const Row&) { return zqBesselI(a[0], a[1]); }},
        {"BesselK", [](const Args& a, const Row&) { return zqBesselK(a[0], a[1]); }},
        {"ExpInt", [](const Args& a, const Row&) { return zqExpInt(a[0], a[1]); }},
        {"Beta", [](const Args& a, const Row&) { return zqBeta(a[0], a[1]); }},
        {"Ibeta", [](const Args& a, const Row&) { return zqIbeta(a[0], a[1], a[2]); }},
        {"KummerM", [](const Args& a, const Row&) { return zqKummerM(a[0], a[1], a[2]); }},
        {"Pi", [](const Args&, const Row&) { return zqPi(); }},
        {"EulerGamma", [](const Args&, const Row&) { return zqEulerGamma(); }},
        {"Power", [](const Args& a, const Row&) { return a[0].Operator_Power(a[1]); }},
        {"PowerDouble",
         [](const Args& a, const Row& r) { return a[0].Operator_Power(std::stod(r.args[1])); }},
        {"PowerInteger",
         [](const Args& a, const Row& r) {
             // PowerDouble and PowerInteger read the exponent again from its text, so the double
             // and int32_t overloads of Operator_Power get a machine number rather than a
             // BigFloat. std::stod and std::stol throw on text they cannot read.
             return a[0].Operator_Power(static_cast<int32_t>(std::stol(r.args[1])));
         }},
    };
    return table;
}

// The exception class each error kind of the table stands for.
const std::map<std::string, std::string> kErrorClass = {
    {"error:divide", "zqDivideByZeroException"},
    {"error:negative", "zqNegativeNumberException"},
    {"error:nonpositive", "zqNegativeOrZeroException"},
    {"error:domain", "zqBadInputException"},
};

class SpecialFunctionTable : public testing::TestWithParam<Row> {};

TEST_P(SpecialFunctionTable, MatchesReferenceAtFiftyFigures) {
    const Row& row = GetParam();
    // The trace shows the line, the function and the first argument, with "..." when there are
    // more.
    SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.function + " " +
                 (row.args.empty() ? "" : row.args[0]) + (row.args.size() > 1 ? ", ..." : ""));
    const auto fn = functions().find(row.function);
    // ASSERT ends the test here, so an unknown name never reaches fn->second.
    ASSERT_NE(fn, functions().end()) << "unknown function " << row.function;

    Args args;
    {
        // The arguments are the exact decimals the texts write: read them far more precisely
        // than the working precision.
        PrecisionScope exact(400);
        for (const auto& text : row.args) args.push_back(bf(text));
    }
    // The inner 400-figure scope has closed, so each function is evaluated at 50 figures.
    PrecisionScope scope(50);
    // rfind with position 0 checks only whether the value starts with "error:".
    if (row.value.rfind("error:", 0) == 0) {
        const auto expected = kErrorClass.find(row.value);
        ASSERT_NE(expected, kErrorClass.end()) << row.value;
        // An error row passes only when the call raises the mapped class. A returned value gives
        // "none" and fails.
        EXPECT_EQ(raisedBy([&] { fn->second(args, row); }), expected->second);
        return;
    }
    const BigFloat result = fn->second(args, row);
    // The reference is parsed, and the relative error computed, at 80 figures. This keeps rounding
    // to 50 figures out of the check, whose tolerance is 1e-49.
    PrecisionScope reference(80);
    const BigFloat expected = bf(row.value);
    EXPECT_TRUE(agreeTo(result, expected, 49))
        << "got " << Str(result) << "\nwant " << row.value;
}

std::string rowName(const testing::TestParamInfo<Row>& info) {
    // The names are unique because each row's line number is, for example Gamma_line17.
    return info.param.function + "_line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(ReferenceTable, SpecialFunctionTable, testing::ValuesIn(loadRows()),
                         rowName);

TEST(SpecialFunctionTableFile, HasEveryFunction) {
    // A missing or unreadable file must not pass as an empty table.
    const auto rows = loadRows();
    // seen[name] creates a zero count for a function with no rows, so a function absent from the
    // file fails under its own name.
    std::map<std::string, int> seen;
    for (const auto& r : rows) ++seen[r.function];
    // Only names in the table are checked; a row with a name the table lacks fails in
    // MatchesReferenceAtFiftyFigures instead.
    for (const auto& [name, fn] : functions()) EXPECT_GT(seen[name], 0) << name;
}

}  // namespace
