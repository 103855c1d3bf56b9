#pragma once
// Compiler: the static pass between parsing and running. It resolves every name to a slot,
// gives every expression its type, chooses overloads and operator methods by argument types,
// inserts the conversions, and emits the executable nodes of nodes.h.

#include <memory>
#include <string>
#include <vector>

#include "script/lexer.h"
#include "script/runtime.h"

class XojoScript;

namespace script {

struct Program {
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::vector<std::unique_ptr<Function>> functions;  // module functions, methods and the main part
    Function* main = nullptr;
    std::vector<Value> globalInit;
    std::vector<std::string> globalNames;
    std::unique_ptr<Runtime> runtime;
    const XojoScript* host = nullptr;  // the context the program was compiled against
};

// Compiles `source` against the bindings of `host` (which may be null). Throws CompileError.
std::unique_ptr<Program> compileProgram(const std::string& source, Target target, const XojoScript* host);

}  // namespace script
