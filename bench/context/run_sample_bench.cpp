// One Run of the sample equations through the script library and the context, beside the same
// expressions written by hand on BigFloat: the cost of the script layer per evaluation.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "context/bfscriptcontext.h"
#include "context/script_library.h"
#include "script/rbscript.h"

namespace {

// The sample system written as script lines ended by CR; BM_HandWritten and BM_ContextCalls
// compute these same three expressions.
const char* kSample =
    "f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\r"
    "f(1) = x(1)^3 + 4*x(2)^2 - 7*x(0) - 23\r"
    "f(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76\r";

// Precision and output precision are set before the estimates are made from strings, so x(0..2)
// are created at the requested figures; x and f are sized for the three equations.
void setUp(SolverState& state, int digits) {
    zqSetPrecision(digits);
    zqSetOutputPrecision(digits);
    state.n = 3;
    redim(state.x, 3);
    redim(state.f, 3);
    state.x[0] = zqEquateBF_S("1.1");
    state.x[1] = zqEquateBF_S("-2.7");
    state.x[2] = zqEquateBF_S("3.3");
}

void runScript(benchmark::State& st, const char* equations) {
    SolverState state;
    setUp(state, static_cast<int>(st.range(0)));
    // The context is built on `state`, so each Run reads x from it and writes f(0..2) back into
    // state.f, which the loop then reads.
    auto ctx = std::make_shared<BFScriptContext>(state);
    ctx->nEqs = 3;
    RbScript engine;
    engine.setContext(ctx);
    // The script is the library prefix, then the equations, then the second suffix, each piece
    // ended by LF.
    engine.setSource(scriptLibraryPrefix() + "\n" + equations + "\n" + scriptLibrarySuffix2() + "\n");
    // Compiling happens once, outside the loop, so each iteration times only Run.
    engine.Precompile(2);
    for (auto _ : st) {
        engine.Run();
        benchmark::DoNotOptimize(state.f[2]);
    }
}

void BM_ScriptRun(benchmark::State& st) { runScript(st, kSample); }

// What every run costs besides the equations: the prefix's set-up, loading x(), handing f() back.
void BM_ScriptRunFixedCost(benchmark::State& st) {
    // Each f(i) only copies x(i): subtracting this from BM_ScriptRun leaves what the equations'
    // arithmetic costs in the script.
    runScript(st, "f(0) = x(0)\rf(1) = x(1)\rf(2) = x(2)\r");
}

void BM_HandWritten(benchmark::State& st) {
    SolverState state;
    setUp(state, static_cast<int>(st.range(0)));
    const auto& x = state.x;
    for (auto _ : st) {
        // Integer constants go in as Doubles and x^k as integer powers, as in the script library.
        state.f[0] = x[0].Operator_Power(3).Operator_Subtract(x[1].Operator_Power(2).Operator_Multiply(2.0))
                         .Operator_Add(x[2].Operator_Multiply(3.0)).Operator_Subtract(2.0);
        state.f[1] = x[1].Operator_Power(3).Operator_Add(x[2].Operator_Power(2).Operator_Multiply(4.0))
                         .Operator_Subtract(x[0].Operator_Multiply(7.0)).Operator_Subtract(23.0);
        state.f[2] = x[2].Operator_Power(3).Operator_Subtract(x[0].Operator_Power(2).Operator_Multiply(3.0))
                         .Operator_Subtract(x[1].Operator_Multiply(8.0)).Operator_Subtract(76.0);
        benchmark::DoNotOptimize(state.f[2]);
    }
}

BENCHMARK(BM_ScriptRun)->Arg(32)->Arg(1000);
BENCHMARK(BM_ScriptRunFixedCost)->Arg(32)->Arg(1000);
BENCHMARK(BM_HandWritten)->Arg(32)->Arg(1000);

}  // namespace

namespace {

// The same evaluation through the context's methods called from C++: the context's own share.
void BM_ContextCalls(benchmark::State& st) {
    SolverState state;
    setUp(state, static_cast<int>(st.range(0)));
    BFScriptContext c(state);
    for (auto _ : st) {
        // Every SC_ call returns an id for a value the context keeps; each id must be passed to
        // SC_BFDestructor once.
        int32_t x0 = c.SC_BFGetx(0), x1 = c.SC_BFGetx(1), x2 = c.SC_BFGetx(2);
        // Computes cube^3 ± k*sq^2 - m*lin - d. The linear term is always subtracted, so f(0)'s
        // +3*x(2) is passed as m = -3.
        auto term = [&](int32_t cube, int32_t sq, double k, int32_t lin, double m, double d, bool plus) {
            int32_t a = c.SC_BFOperatorPowerToInteger(cube, 3);
            int32_t b = c.SC_BFOperatorPowerToInteger(sq, 2);
            int32_t bk = c.SC_BFOperatorMultiplyDouble(b, k);
            int32_t s1 = plus ? c.SC_BFOperatorAdd(a, bk) : c.SC_BFOperatorSubtract(a, bk);
            int32_t l = c.SC_BFOperatorMultiplyDouble(lin, m);
            int32_t s2 = c.SC_BFOperatorSubtract(s1, l);
            int32_t r = c.SC_BFOperatorSubtractDouble(s2, d);
            // Only intermediates die here; r lives until it is handed to SC_BFPutf.
            for (int32_t id : {a, b, bk, s1, l, s2})
                c.SC_BFDestructor(id);
            return r;
        };
        int32_t f0 = term(x0, x1, 2.0, x2, -3.0, 2.0, false);
        int32_t f1 = term(x1, x2, 4.0, x0, 7.0, 23.0, true);
        int32_t f2 = term(x2, x0, 3.0, x1, 8.0, 76.0, false);
        c.SC_BFPutf(f0, 0);
        c.SC_BFPutf(f1, 1);
        c.SC_BFPutf(f2, 2);
        // The three x handles and the three results are released last, after f() has been set.
        for (int32_t id : {x0, x1, x2, f0, f1, f2})
            c.SC_BFDestructor(id);
    }
}

BENCHMARK(BM_ContextCalls)->Arg(32)->Arg(1000);

}  // namespace
