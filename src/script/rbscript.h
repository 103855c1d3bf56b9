#pragma once
// RbScript: the script engine as the program uses it. Give it a context and a source, compile
// it once with Precompile, then Run it as often as needed; each Run starts the script afresh
// (module variables re-initialised) while the context persists. Compile errors arrive through
// CompilerError (the first error of a compilation only) and leave State() at kStateCompilerError.
// Run-time faults leave Run as exceptions: the framework's NilObjectException,
// OutOfBoundsException and StackOverflowException, the engine's own RuntimeException subclasses
// (script_exceptions.h), or whatever a context method threw, unchanged.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "script/script_exceptions.h"
#include "script/target.h"
#include "script/xojoscript.h"

namespace script {
struct Program;
}

class RbScript {
public:
    using Target = script::Target;

    static constexpr int32_t kStateIdle = 0;           // not compiled since the source was set
    static constexpr int32_t kStateRunning = 1;
    static constexpr int32_t kStateComplete = 2;       // compiled, or the last Run ended normally
    static constexpr int32_t kStateCompilerError = 3;
    static constexpr int32_t kStateRuntimeError = 4;   // the last Run ended by an exception

    RbScript();
    virtual ~RbScript();  // a control class may derive from the engine
    RbScript(const RbScript&) = delete;
    RbScript& operator=(const RbScript&) = delete;

    void setContext(std::shared_ptr<XojoScript> context);
    const std::shared_ptr<XojoScript>& Context() const;
    // `libraryLength`: the source starts with that many characters of a library (ending in a line
    // end) that many sources share; it is compiled once and reused, with the same results.
    void setSource(std::string source, size_t libraryLength = 0);
    const std::string& Source() const;

    // Compiles Source (any level); a compile error goes to CompilerError before this returns.
    void Precompile(int32_t level);
    int32_t State() const;
    // Runs the script from its first line; compiles first if needed.
    void Run();

    std::function<void(RbScript& engine, int32_t line, int32_t errorNumber, const std::string& message)>
        CompilerError;

    void setTarget(Target target);
    Target target() const;
    // Steps (statements and loop rounds) one Run may take; 0 = no limit.
    void setStepBudget(uint64_t steps);

    // Script objects alive right now (0 between runs).
    size_t liveObjects() const;

private:
    void compile();
    void runCompiled();

    std::shared_ptr<XojoScript> context_;
    std::string source_;
    size_t libraryLength_ = 0;
    Target target_;
    uint64_t stepBudget_ = 0;
    int32_t state_ = kStateIdle;
    bool dirty_ = true;
    std::unique_ptr<script::Program> program_;
};
