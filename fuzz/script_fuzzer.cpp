// libFuzzer harness: compiles and runs arbitrary source against a context with the handle
// methods bound, under a step budget. Any crash, sanitizer report, hang or object left alive
// after a run is a finding.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "handle_host.h"
#include "script/rbscript.h"

// With ZERIFEX_FUZZ_PREFIX naming a file, every input is compiled behind that text (the
// BigFloat library, say), so the mutations work on user lines over handle objects.
static const std::string& prefix() {
    static const std::string text = [] {
        const char* path = std::getenv("ZERIFEX_FUZZ_PREFIX");
        if (!path) return std::string();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream os;
        os << in.rdbuf();
        return os.str() + "\n";
    }();
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    std::string source = prefix() + std::string(reinterpret_cast<const char*>(data), size);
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
