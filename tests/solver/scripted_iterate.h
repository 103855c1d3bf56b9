#pragma once
// One press of "Iterate" without the window: the steps of the action from the new context to the
// call of iterate, with the real script engine, script context and script library. Counts the
// runs of the script and keeps the compile errors.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "context/bfscriptcontext.h"
#include "context/script_library.h"
#include "script/rbscript.h"
#include "solver/action_rules.h"
#include "solver/newton.h"

class ScriptedIterate {
public:
    ScriptedIterate() {
        engine_.CompilerError = [this](RbScript&, int32_t line, int32_t number, const std::string& message) {
            errors.push_back("line " + std::to_string(line) + " error " + std::to_string(number) + ": " + message);
        };
    }

    // Everything of the action before the clock starts; false when the script does not compile.
    bool prepare(const std::string& equations, int32_t n, const std::string& column, int32_t digits) {
        context_ = std::make_shared<BFScriptContext>(state);
        state.n = n;
        for (BigFloatArray* a : {&state.x, &state.f, &state.xt, &state.ft, &state.fc})
            redim(*a, n);
        const int32_t p = effectivePrecision(digits);
        zqSetPrecision(p);
        zqSetOutputPrecision(p);
        maxIterations = maxIterationsFor(p);
        state.dx = BigFloat::Operator_Convert(kRelativeStep);
        context_->nEqs = n;
        readXColumn(state, column);
        engine_.setContext(context_);
        engine_.setSource(iterateSource(scriptLibraryPrefix(), equations, scriptLibrarySuffix2()));
        engine_.Precompile(2);
        return engine_.State() != 3;
    }

    // The timed part of the action.
    void run() {
        iterate(state, maxIterations, [this] {
            ++runs;
            engine_.Run();
        });
    }

    bool failed() const { return state.det.Operator_Compare(int32_t{0}) == 0; }

    SolverState state;
    int32_t maxIterations = 0;
    int64_t runs = 0;
    std::vector<std::string> errors;

private:
    std::shared_ptr<BFScriptContext> context_;
    RbScript engine_;
};
