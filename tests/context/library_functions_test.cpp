// Every function the script library offers, called by its library name from a script, against
// the independent reference table, or the named error. Arguments reach the component as decimal
// text rounded to the working precision, and some rows sit next to a zero of their function
// (sin near pi, Bessel zeros) where that rounding is magnified 1e15-fold, so the run uses 80
// figures and asks for 55 correct ones, as the table's generator recommends.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "context/bfscriptcontext.h"
#include "context/script_library.h"
#include "script/rbscript.h"

namespace {

struct Row {
    std::string function;
    std::vector<std::string> args;
    std::string value;
    int line;
};

std::vector<Row> readTable() {
    std::ifstream in(std::string(ZERIFEX_TESTDATA_DIR) + "/special_functions.tsv");
    std::vector<Row> rows;
    std::string line;
    int number = 0;
    std::getline(in, line);  // header
    ++number;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty())
            continue;
        std::stringstream fields(line);
        Row row;
        std::string args;
        std::getline(fields, row.function, '\t');
        std::getline(fields, args, '\t');
        std::getline(fields, row.value, '\t');
        std::stringstream argStream(args);
        for (std::string a; std::getline(argStream, a, ',');)
            row.args.push_back(a);
        row.line = number;
        rows.push_back(row);
    }
    return rows;
}

std::string bigFloatArg(const std::string& text) { return "new BigFloat(\"" + text + "\")"; }

// A script literal of the given kind for the exponent column.
std::string doubleLiteral(const std::string& text) {
    bool isDouble = text.find_first_of(".eE") != std::string::npos;
    return "(" + text + (isDouble ? "" : ".0") + ")";
}

// The script expression that computes the row's value through the library's names.
std::string expressionFor(const Row& row) {
    const std::string& f = row.function;
    if (f == "Pi")
        return "Pi()";
    if (f == "EulerGamma")
        return "Euler()";
    if (f == "Power")
        return bigFloatArg(row.args[0]) + " ^ " + bigFloatArg(row.args[1]);
    if (f == "PowerDouble")
        return bigFloatArg(row.args[0]) + " ^ " + doubleLiteral(row.args[1]);
    if (f == "PowerInteger")
        return bigFloatArg(row.args[0]) + " ^ (" + row.args[1] + ")";
    std::string call = f + "(";  // names ignore case: ASin reaches aSin
    for (size_t i = 0; i < row.args.size(); ++i)
        call += (i ? ", " : "") + bigFloatArg(row.args[i]);
    return call + ")";
}

class LibraryFunctions : public ::testing::TestWithParam<Row> {};

TEST_P(LibraryFunctions, MatchTheReferenceTable) {
    const Row& row = GetParam();
    zqSetPrecision(80);
    zqSetOutputPrecision(80);
    SolverState state;
    state.n = 1;
    redim(state.x, 1);
    redim(state.f, 1);
    auto ctx = std::make_shared<BFScriptContext>(state);
    ctx->nEqs = 1;
    RbScript engine;
    std::string compileError;
    engine.CompilerError = [&](RbScript&, int32_t line, int32_t number, const std::string& msg) {
        compileError = std::to_string(number) + ": " + msg;
    };
    const std::string equation = "f(0) = " + expressionFor(row);
    engine.setContext(ctx);
    engine.setSource(scriptLibraryPrefix() + "\n" + equation + "\n" + scriptLibrarySuffix1());
    engine.Precompile(2);
    ASSERT_NE(engine.State(), 3) << equation << " -> " << compileError;

    SCOPED_TRACE("line " + std::to_string(row.line) + ": " + equation);
    if (row.value.rfind("error:", 0) == 0) {
        if (row.value == "error:divide") {
            EXPECT_THROW(engine.Run(), zqDivideByZeroException);
            return;
        }
        try {
            engine.Run();
            ADD_FAILURE() << "expected " << row.value << ", got " << ctx->output;
        } catch (const zqBadInputException&) {
        } catch (const zqNegativeNumberException&) {
        } catch (const zqNegativeOrZeroException&) {
        } catch (const zqOverflowOrNegativeException&) {
        } catch (const zqDivideByZeroException&) {
        }
        return;
    }
    engine.Run();
    std::string got = ctx->output;
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(got.back(), '\n');
    got.pop_back();

    zqSetPrecision(100);
    BigFloat expected = zqEquateBF_S(row.value);
    BigFloat actual = zqEquateBF_S(got);
    BigFloat error = zqAbs(actual.Operator_Subtract(expected));
    if (expected.Operator_Compare(0) == 0)
        EXPECT_LE(error.Operator_Compare(1e-55), 0) << "got " << got;
    else
        EXPECT_LE(error.Operator_Divide(zqAbs(expected)).Operator_Compare(1e-55), 0)
            << "got " << got << ", expected " << row.value;
}

INSTANTIATE_TEST_SUITE_P(SpecialFunctionsTable, LibraryFunctions, ::testing::ValuesIn(readTable()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return info.param.function + "_line" + std::to_string(info.param.line);
                         });

}  // namespace
