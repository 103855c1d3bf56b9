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
#include <vector>

#include "handle_host.h"
#include "script/rbscript.h"

// With ZERIFEX_FUZZ_PREFIX naming a file, every input is compiled behind that text (the
// BigFloat library, say), so the mutations work on user lines over handle objects; each input then
// also runs with that text compiled once as a shared library, and the two must agree in every
// compile error and in everything the host sees.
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

namespace {

struct Outcome {
    int32_t errorLine = -1, errorNumber = 0;
    std::string errorMessage;
    std::vector<std::string> exceptions;
    std::vector<std::string> printed;
    std::string output;
    std::vector<double> f;
    std::vector<int32_t> released;

    bool operator==(const Outcome& o) const {
        auto sameF = [&] {  // NaN equals NaN here: the same computation
            if (f.size() != o.f.size()) return false;
            for (size_t i = 0; i < f.size(); ++i)
                if (!(f[i] == o.f[i] || (f[i] != f[i] && o.f[i] != o.f[i]))) return false;
            return true;
        };
        return errorLine == o.errorLine && errorNumber == o.errorNumber && errorMessage == o.errorMessage &&
               exceptions == o.exceptions && printed == o.printed && output == o.output && sameF() &&
               released == o.released;
    }
};

// Compiles and runs `source` twice; `libraryLength` characters of it as a shared library.
Outcome run(const std::string& source, size_t libraryLength) {
    auto host = std::make_shared<HandleHost>();
    host->recordCalls = false;
    host->x = {1.5, -2, 3};
    host->nEqs = 3;
    RbScript engine;
    engine.setContext(host);
    engine.setSource(source, libraryLength);
    engine.setStepBudget(20000);
    int errors = 0;
    Outcome o;
    engine.CompilerError = [&](RbScript&, int32_t line, int32_t number, const std::string& message) {
        ++errors;
        o.errorLine = line;
        o.errorNumber = number;
        o.errorMessage = message;
    };
    engine.Precompile(2);
    if (errors > 1) __builtin_trap();  // one report per compilation
    if (engine.State() == RbScript::kStateCompilerError) return o;
    for (int run = 0; run < 2; ++run) {
        try {
            engine.Run();
            o.exceptions.emplace_back();
        } catch (const std::exception& e) {
            o.exceptions.push_back(e.what());
        }
        if (engine.liveObjects() != 0) __builtin_trap();  // every object released after a run
    }
    o.printed = host->printed;
    o.output = host->output;
    o.f = host->f;
    o.released = host->released;
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    std::string source = prefix() + std::string(reinterpret_cast<const char*>(data), size);
    Outcome whole = run(source, 0);
    // Behind a prefix, the same source with the prefix compiled once and shared must agree.
    if (!prefix().empty() && !(run(source, prefix().size()) == whole)) __builtin_trap();
    return 0;
}
