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

struct Library;

struct Program {
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::vector<std::unique_ptr<Function>> functions;  // module functions, methods and the main part
    Function* main = nullptr;
    std::vector<Value> globalInit;
    std::vector<std::string> globalNames;
    std::unique_ptr<Runtime> runtime;
    std::shared_ptr<const Library> library;  // the compiled library this program goes on from, if any
};

// Compiles `source` against the bindings of `host` (which may be null). Throws CompileError.
// The first `libraryLength` characters, ending in a line end, are a library that many sources
// start with: it is compiled once (per thread, text, target and kind of context) and shared,
// and only the rest is compiled each time, with the same errors, lines and behaviour as the whole.
std::unique_ptr<Program> compileProgram(const std::string& source, Target target, const XojoScript* host,
                                        size_t libraryLength = 0);

}  // namespace script
