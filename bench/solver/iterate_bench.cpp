// Iterate on every reference system at 32, 100 and 1000 figures: through the script engine,
// context and script library (what the "Iterate" button times), beside the same iteration with
// the equations written by hand in C++ on BigFloat (same Newton step, same Jacobian, same
// matInv). The ratio of the two is the cost of running the equations as a script.
//
// Each benchmark iteration is one press: a new context and compilation (not timed), then the
// timed iterate from the case's starting point.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/hand_equations.h"
#include "timed_script_iterate.h"
#include "solver_cases.h"

namespace {

using bench::Equations;
using bench::handWritten;

void BM_IterateScript(benchmark::State& st, const SolverCase& c, int32_t digits) {
    const int64_t runs = bench::timeScriptIterate(st, c.script, c.n, solver_cases::xColumn(c), digits);
    st.counters["runs"] = static_cast<double>(runs);
}

void BM_IterateHandWritten(benchmark::State& st, const SolverCase& c, int32_t digits) {
    const int64_t runs = bench::timeHandIterate(st, c.n, solver_cases::xColumn(c), digits, handWritten().at(c.name));
    st.counters["runs"] = static_cast<double>(runs);
}

// Registers both forms of every case at each precision, before main runs.
const bool registered = [] {
    static const std::vector<SolverCase> cases =
        solver_cases::load(std::string(ZERIFEX_TESTDATA_DIR) + "/solver_cases.tsv");
    for (int32_t digits : {32, 100, 1000}) {
        for (const SolverCase& c : cases) {
            const std::string suffix = c.name + "/" + std::to_string(digits);
            benchmark::RegisterBenchmark(("Script/" + suffix).c_str(), BM_IterateScript, c, digits)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("HandWritten/" + suffix).c_str(), BM_IterateHandWritten, c, digits)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
