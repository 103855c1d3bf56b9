#pragma once
// One timed press of Iterate through the script engine, shared by the solver benchmarks: each
// benchmark iteration makes a new context and compiles (not timed), then times the iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "scripted_iterate.h"

namespace bench {

// Returns the script runs of the last press, or 0 after reporting a compile error or a failed
// iteration through `st`.
inline int64_t timeScriptIterate(benchmark::State& st, const std::string& script, int32_t n,
                                 const std::string& column, int32_t digits) {
    int64_t runs = 0;
    for (auto _ : st) {
        st.PauseTiming();
        ScriptedIterate press;
        if (!press.prepare(script, n, column, digits)) {
            st.SkipWithError(("compile error " + press.errors.front()).c_str());
            break;
        }
        st.ResumeTiming();
        press.run();
        st.PauseTiming();
        if (press.failed()) {
            st.SkipWithError("Newton's Method failed");
            break;
        }
        runs = press.runs;
        st.ResumeTiming();
    }
    return runs;
}

}  // namespace bench
