// libFuzzer harness: compiles and runs arbitrary source against a context with the handle
// methods bound, under a step budget. Any crash, sanitizer report, hang or object left alive
// after a run is a finding.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "handle_host.h"
#include "script/rbscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    std::string source(reinterpret_cast<const char*>(data), size);
    auto host = std::make_shared<HandleHost>();
    host->recordCalls = false;
    host->x = {1.5, -2, 3};
    host->nEqs = 3;
    RbScript engine;
    engine.setContext(host);
    engine.setSource(source);
    engine.setStepBudget(20000);
    int errors = 0;
    engine.CompilerError = [&errors](RbScript&, int32_t, int32_t, const std::string&) { ++errors; };
    engine.Precompile(2);
    if (errors > 1) __builtin_trap();  // one report per compilation
    if (engine.State() == RbScript::kStateCompilerError) return 0;
    for (int run = 0; run < 2; ++run) {
        try {
            engine.Run();
        } catch (const std::exception&) {
        }
        if (engine.liveObjects() != 0) __builtin_trap();  // every object released after a run
    }
    return 0;
}
