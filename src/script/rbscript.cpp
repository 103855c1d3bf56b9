/*
 * Drives the engine's compile-and-run cycle. Setting the source, context or target marks the
 * compiled program dirty, and Run recompiles only when it is dirty. runCompiled then runs the main
 * function on the program's runtime. A failed compile leaves no program and reports through
 * CompilerError; a failed run releases the run's objects and rethrows to the caller.
 */
#include "script/rbscript.h"

#include <cassert>

#include "script/compiler.h"
#include "script/diagnostics.h"
#include "script/nodes.h"
#include "script/nodes_classes.h"

namespace {

// The default target is the platform the engine is built for.
RbScript::Target buildTarget() {
#if defined(_WIN32)
    return RbScript::Target::Win32;
#elif defined(__APPLE__)
    return RbScript::Target::MacOS;
#else
    return RbScript::Target::Linux;
#endif
}

}  // namespace

RbScript::RbScript() : target_(buildTarget()) {}
RbScript::~RbScript() = default;

void RbScript::setContext(std::shared_ptr<XojoScript> context) {
    if (context != context_) dirty_ = true;  // names resolve against the context's bindings
    context_ = std::move(context);
}
const std::shared_ptr<XojoScript>& RbScript::Context() const { return context_; }

void RbScript::setSource(std::string source, size_t libraryLength) {
    source_ = std::move(source);
    libraryLength_ = libraryLength;
    dirty_ = true;
    // A new source set during a run leaves State at running; otherwise State returns to idle until
    // the next compile.
    if (state_ != kStateRunning) state_ = kStateIdle;
}
const std::string& RbScript::Source() const { return source_; }

void RbScript::setTarget(Target target) {
    if (target != target_) dirty_ = true;
    target_ = target;
}
RbScript::Target RbScript::target() const { return target_; }
void RbScript::setStepBudget(uint64_t steps) { stepBudget_ = steps; }
int32_t RbScript::State() const { return state_; }

size_t RbScript::liveObjects() const { return program_ && program_->runtime ? program_->runtime->liveObjects() : 0; }

void RbScript::Precompile(int32_t) {
    if (state_ == kStateRunning) throw ScriptReentryException("the script cannot be compiled while it runs");
    compile();
}

void RbScript::compile() {
    // The old program goes first, so a failed compile leaves none. Clearing dirty_ before the
    // attempt keeps Run from recompiling and reporting the same failing source again.
    program_.reset();
    dirty_ = false;
    try {
        program_ = script::compileProgram(source_, target_, context_.get(), libraryLength_);
        state_ = kStateComplete;
    } catch (const script::CompileError& e) {
        state_ = kStateCompilerError;
        if (CompilerError) CompilerError(*this, e.line, e.number, e.message);
    }
}

void RbScript::Run() {
    if (state_ == kStateRunning) throw ScriptReentryException("the script is already running");
    if (!dirty_ && !program_) return;  // the same source already failed to compile: reported once
    if (dirty_) {
        compile();
        if (state_ == kStateCompilerError) return;
    }
    runCompiled();
}

void RbScript::runCompiled() {
    script::Program& p = *program_;
    script::Runtime& rt = *p.runtime;
    std::shared_ptr<XojoScript> context = context_;  // kept alive for the run, whatever the script does
    // Resets the step count, pending exception and value stack, and copies the globals' initial
    // values, so each Run starts afresh.
    rt.startRun(stepBudget_, context.get(), p.globalInit);
    state_ = kStateRunning;
    std::exception_ptr failure;
    try {
        {
            script::CallFrame frame(rt, p.main->frameSize);
            frame.run(*p.main);
        }
        rt.endRun();
        rt.raisePending();  // a Destructor's exception at the very end
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // An exception object of the script's goes before its run's objects do.
        failure = script::forHost(std::move(failure));
        // endRun releases the remaining objects, whose Destructors may leave another exception
        // pending. dropPending discards it, so only the first failure reaches the caller.
        rt.endRun();
        rt.dropPending();
        state_ = kStateRuntimeError;
        std::rethrow_exception(failure);
    }
    // After endRun no script object should remain alive.
    assert(rt.liveObjects() == 0);
    state_ = kStateComplete;
}
