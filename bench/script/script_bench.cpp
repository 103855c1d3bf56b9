// Speed of the script engine: compiling library-sized source, and running operator calls on
// handle objects against a context that does no arithmetic (so the engine's own cost shows:
// the handle's creation, the operator method, the host call and the Destructor).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "script/rbscript.h"
#include "script/xojoscript.h"

namespace {

// Hands out ids and forgets them; no numbers are kept.
class NullHost : public XojoScript {
public:
    int32_t lastId = 0;
    int32_t nEqs = 2;
    std::string output;
    NullHost() {
        bindMethod("SC_BFConstructor", static_cast<int32_t (NullHost::*)(double)>(&NullHost::SC_BFConstructor));
        bindMethod("SC_BFConstructor", static_cast<int32_t (NullHost::*)(const std::string&)>(&NullHost::SC_BFConstructor));
        bindMethod("SC_BFDestructor", &NullHost::SC_BFDestructor);
        bindMethod("SC_BFStr", &NullHost::SC_BFStr);
        for (const char* name : {"SC_BFOperatorAdd", "SC_BFOperatorSubtract", "SC_BFOperatorMultiply",
                                 "SC_BFOperatorDivide", "SC_BFOperatorPower", "SC_BFzqBesselJ"})
            bindMethod(name, &NullHost::binary);
        for (const char* name : {"SC_BFOperatorAddDouble", "SC_BFOperatorSubtractDouble", "SC_BFOperatorMultiplyDouble",
                                 "SC_BFOperatorDivideDouble", "SC_BFOperatorPower"})
            bindMethod(name, &NullHost::withDouble);
        for (const char* name : {"SC_BFOperatorSubtractRightDouble", "SC_BFOperatorDivideRightDouble"})
            bindMethod(name, &NullHost::doubleFirst);
        bindMethod("SC_BFOperatorPowerToInteger", &NullHost::binary);
        bindMethod("SC_BFzqFunction", &NullHost::binary);
        bindMethod("SC_BFOperatorCompare", &NullHost::compare);
        bindMethod("SC_BFOperatorCompare", &NullHost::compareDouble);
        bindMethod("SC_BFOperatorNegate", &NullHost::unary);
        bindMethod("SC_BFOperatorConvert", &NullHost::unary);
        bindMethod("SC_BFGetx", &NullHost::unary);
        bindMethod("SC_BFPutf", &NullHost::putf);
        bindProperty("nEqs", &NullHost::nEqs);
        bindProperty("output", &NullHost::output);
    }
    int32_t SC_BFConstructor(double) { return ++lastId; }
    int32_t SC_BFConstructor(const std::string&) { return ++lastId; }
    void SC_BFDestructor(int32_t) {}
    std::string SC_BFStr(int32_t) { return "0"; }
    int32_t binary(int32_t, int32_t) { return ++lastId; }
    int32_t withDouble(int32_t, double) { return ++lastId; }
    int32_t doubleFirst(double, int32_t) { return ++lastId; }
    int32_t unary(int32_t) { return ++lastId; }
    int32_t compare(int32_t, int32_t) { return 0; }
    int32_t compareDouble(int32_t, double) { return 0; }
    void putf(int32_t, int32_t) {}
};

std::string library() {
    std::ifstream in(ZERIFEX_SCRIPT_LIBRARY, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// The library plus user functions, 400 lines or a few more.
std::string fourHundredLines() {
    std::string s = library();
    size_t lines = size_t(std::count(s.begin(), s.end(), '\n'));
    for (int k = 0; lines < 400; ++k) {
        s += "Function userFunction" + std::to_string(k) + "(y As BigFloat, n As Integer) As BigFloat\n"
             "  Dim t As BigFloat = y * y + 2 * y - 1.5\n"
             "  If n > 2 Then t = t / (y + 1) Else t = -t\n"
             "  Return t\n"
             "End Function\n\n";
        lines += 6;
    }
    return s;
}

// 40 operator calls, each making a handle that dies when the statement ends.
const char* const kFortyOperators =
    "f(0) = x(0)*x(1) + x(0)*x(1) - x(0)*x(1) + x(0)*x(1) - x(0)*x(1) + x(0)*x(1) - x(0)*x(1) + x(0)*x(1) + x(0) + 1\n"
    "f(1) = 2*x(0) - x(1)/3 + x(0)*x(1) - x(0)^2 + x(1)^2 - 1.5 + x(0)/x(1) - x(0)*x(0) + 7 - x(1) + x(0)*2\n";

// Compiles `source` once per iteration.
void compileEach(benchmark::State& state, const std::string& source) {
    auto host = std::make_shared<NullHost>();
    RbScript engine;
    engine.setContext(host);
    for (auto _ : state) {
        engine.setSource(source);
        engine.Precompile(2);
        if (engine.State() == RbScript::kStateCompilerError) state.SkipWithError("compile error");
    }
}

void BM_Compile400Lines(benchmark::State& state) {
    std::string source = fourHundredLines();
    compileEach(state, source);
    state.counters["lines"] = double(std::count(source.begin(), source.end(), '\n'));
}
BENCHMARK(BM_Compile400Lines)->Unit(benchmark::kMicrosecond);

// Compiles `source` once against a host that does no arithmetic, then times whole runs of it;
// `calls` operator calls per run give the counter "per_operator_call" (an SI-prefixed time).
void timeRuns(benchmark::State& state, const std::string& source, double calls,
              const char* counter = "per_operator_call") {
    auto host = std::make_shared<NullHost>();
    RbScript engine;
    engine.setContext(host);
    engine.setSource(source);
    engine.Precompile(2);
    if (engine.State() == RbScript::kStateCompilerError) state.SkipWithError("compile error");
    for (auto _ : state) engine.Run();
    state.counters[counter] =
        benchmark::Counter(double(state.iterations()) * calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One Run of the library with 40 operator calls in the user's lines: ns per operator call
// includes the run's own start-up (module variables, x() loading) shared over the 40.
void BM_RunFortyOperatorCalls(benchmark::State& state) {
    timeRuns(state, library() + "\n" + kFortyOperators, 40);
}
BENCHMARK(BM_RunFortyOperatorCalls)->Unit(benchmark::kMicrosecond);

// The same 40 calls repeated in a loop: the cost of an operator call alone.
void BM_OperatorCallsInALoop(benchmark::State& state) {
    timeRuns(state, library() + "\nFor k As Integer = 1 To 1000\n" + kFortyOperators + "Next\n", 40000);
}
BENCHMARK(BM_OperatorCallsInALoop)->Unit(benchmark::kMillisecond);

// Element reads of a module array (the short path without a reference to the array) and of a
// local one, and of a matrix, in loops: the cost of one read with the loop's share.
const char* const kArrayReads =
    "Dim v(99) As Double\nDim s As Double\n"
    "For k As Integer = 1 To 1000\n  For i As Integer = 0 To 99\n    s = s + v(i)\n  Next\nNext\n";
void BM_ArrayReadsInALoop(benchmark::State& state) { timeRuns(state, kArrayReads, 100000, "per_read"); }
BENCHMARK(BM_ArrayReadsInALoop)->Unit(benchmark::kMillisecond);

void BM_LocalArrayReadsInALoop(benchmark::State& state) {
    timeRuns(state, std::string("Sub Go()\n") + kArrayReads + "End Sub\nGo()\n", 100000, "per_read");
}
BENCHMARK(BM_LocalArrayReadsInALoop)->Unit(benchmark::kMillisecond);

void BM_MatrixReadsInALoop(benchmark::State& state) {
    timeRuns(state,
             "Dim m(9, 9) As Double\nDim s As Double\nFor k As Integer = 1 To 1000\n  For i As Integer = 0 To 9\n"
             "    For j As Integer = 0 To 9\n      s = s + m(i, j)\n    Next\n  Next\nNext\n",
             100000, "per_read");
}
BENCHMARK(BM_MatrixReadsInALoop)->Unit(benchmark::kMillisecond);

// An equation of 100,000 terms, as a computer algebra system writes them: compiled, then run once
// (the chain runs in a loop, not down a recursion as deep as it is long).
std::string longSum() {
    std::string s = library() + "\nf(0) = x(0)";
    for (int i = 1; i < 100000; ++i) s += i % 2 ? " + 2*x(1)" : " - x(0)";
    return s + "\nf(1) = x(1)\n";
}

void BM_CompileLongSum(benchmark::State& state) { compileEach(state, longSum()); }
BENCHMARK(BM_CompileLongSum)->Unit(benchmark::kMillisecond);

void BM_RunLongSum(benchmark::State& state) { timeRuns(state, longSum(), 150000); }
BENCHMARK(BM_RunLongSum)->Unit(benchmark::kMillisecond);

// A string grown one character at a time, in a local and in the host's `output` (as the first
// suffix collects f()): time per append stays flat as the strings grow.
void BM_StringGrowth(benchmark::State& state) {
    auto host = std::make_shared<NullHost>();
    RbScript engine;
    engine.setContext(host);
    const std::string count = std::to_string(state.range(0));
    engine.setSource("Dim s As String\nFor i As Integer = 1 To " + count + "\n  s = s + \"x\"\n  output = output + str(i) + \";\"\nNext\n");
    engine.Precompile(2);
    if (engine.State() == RbScript::kStateCompilerError) state.SkipWithError("compile error");
    for (auto _ : state) {
        host->output.clear();
        engine.Run();
    }
    state.counters["per_append"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)) * 2,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StringGrowth)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
