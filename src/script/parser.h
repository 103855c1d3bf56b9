#pragma once
// Parser: tokens to a syntax tree. Recursive descent; each parse function is named after the
// rule it reads, with the rule as its first comment. Nesting of blocks and expressions is bounded
// (error 5), so no input drives the compiler's own stack too deep.

#include <vector>

#include "script/ast.h"
#include "script/lexer.h"

namespace script {

constexpr int kMaxNesting = 80;             // nested blocks, parentheses and calls
constexpr int kMaxExpressionHeight = 400;  // operators in one expression tree, counted down a branch

// Throws CompileError at the first syntax error.
AProgram parse(const std::vector<Token>& tokens);

}  // namespace script
