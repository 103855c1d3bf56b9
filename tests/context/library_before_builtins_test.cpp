// The engine's numeric built-ins (Sqrt, Abs, Pow, Exp, Log, Sin, ATan2, ...) never take a call the
// script library's BigFloat functions take: with the real library in front, equations that call
// them with numbers or with x() give the component's own values, digit for digit, at 16 and at
// 1,000 figures. A Double built-in would show after the 17th figure. Without the library the
// same names reach the Double built-ins.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "bignum/bigfloat.h"
#include "context/bfscriptcontext.h"
#include "context/script_library.h"
#include "script/rbscript.h"

namespace {

struct Row {
    const char* name;
    const char* equation;                 // with x(0) = 0.7
    std::function<BigFloat(const BigFloat&)> value;  // the same from the component, given x(0)
};

BigFloat number(double d) { return BigFloat(d); }

const Row kRows[] = {
    {"SqrtOfTwo", "Sqrt(2)", [](const BigFloat&) { return zqSqrt(number(2)); }},
    {"SqrtOfADouble", "Sqrt(2.0)", [](const BigFloat&) { return zqSqrt(number(2)); }},
    {"SqrtOfX", "Sqrt(x(0))", [](const BigFloat& x) { return zqSqrt(x); }},
    {"AbsOfXLessOne", "Abs(x(0) - 1)", [](const BigFloat& x) { return zqAbs(x.Operator_Subtract(1.0)); }},
    {"AbsOfANumber", "Abs(-3) + x(0)", [](const BigFloat& x) { return zqAbs(number(-3)).Operator_Add(x); }},
    {"PowOfXAndTwo", "Pow(x(0), 2)", [](const BigFloat& x) { return x.Operator_Power(int32_t(2)); }},
    {"PowOfNumbers", "Pow(2, 0.5)", [](const BigFloat&) { return number(2).Operator_Power(0.5); }},
    {"ExpOfOne", "Exp(1)", [](const BigFloat&) { return zqExp(number(1)); }},
    {"LogOfTwo", "Log(2)", [](const BigFloat&) { return zqLog(number(2)); }},
    {"LogOfX", "Log(x(0))", [](const BigFloat& x) { return zqLog(x); }},
    {"SinOfOne", "Sin(1)", [](const BigFloat&) { return zqSin(number(1)); }},
    {"ATan2OfNumbers", "aTan2(1, 2)", [](const BigFloat&) { return zqATan2(number(1), number(2)); }},
};

struct Case {
    Row row;
    int figures;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.row.equation << " at " << c.figures << " figures"; }

std::vector<Case> cases() {
    std::vector<Case> out;
    for (int figures : {16, 1000})
        for (const Row& row : kRows) out.push_back({row, figures});
    return out;
}

class LibraryBeforeBuiltins : public ::testing::TestWithParam<Case> {};

TEST_P(LibraryBeforeBuiltins, GiveTheComponentsValue) {
    const Case& c = GetParam();
    zqSetPrecision(c.figures);
    zqSetOutputPrecision(c.figures);
    SolverState state;
    state.n = 1;
    redim(state.x, 1);
    redim(state.f, 1);
    state.x[0] = zqEquateBF_S("0.7");
    auto ctx = std::make_shared<BFScriptContext>(state);
    ctx->nEqs = 1;
    RbScript engine;
    std::string compileError;
    engine.CompilerError = [&](RbScript&, int32_t, int32_t number, const std::string& msg) {
        compileError = std::to_string(number) + ": " + msg;
    };
    engine.setContext(ctx);
    engine.setSource(scriptLibraryPrefix() + "\r" + "f(0) = " + c.row.equation + "\r" + scriptLibrarySuffix1());
    engine.Precompile(2);
    ASSERT_NE(engine.State(), 3) << compileError;
    engine.Run();
    EXPECT_EQ(ctx->output, Str(c.row.value(state.x[0])) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, LibraryBeforeBuiltins, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.row.name) + "_" + std::to_string(info.param.figures);
                         });

// The same names with no library: the Double built-ins, as the C library computes them.
TEST(WithoutTheLibrary, NumbersReachTheDoubleBuiltins) {
    SolverState state;
    auto ctx = std::make_shared<BFScriptContext>(state);
    RbScript engine;
    engine.setContext(ctx);
    engine.setSource("output = str(Sqrt(2) * Sqrt(2) = 2.0000000000000004) + \" \" + str(Abs(-3)) + \" \" + "
                     "str(Pow(2, 0.5) = Sqrt(2)) + \" \" + str(Exp(Log(2)))\r");
    engine.Precompile(2);
    ASSERT_NE(engine.State(), 3);
    engine.Run();
    EXPECT_EQ(ctx->output, "True 3 True 2");
}

}  // namespace
