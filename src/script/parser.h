#pragma once
// Parser: tokens to a syntax tree. Recursive descent; each parse function is named after the
// rule it reads, with the rule as its first comment. Nesting (blocks, parentheses, argument lists,
// unary operators) is bounded (error 5), so no input drives the compiler's own stack too deep;
// chains of binary operators are read in a loop and may be of any length.

#include <vector>

#include "script/ast.h"
#include "script/lexer.h"

namespace script {

constexpr int kMaxNesting = 2000;    // nested blocks, parentheses, calls and unary operators
constexpr int kMaxMemberChain = 80;  // '.name' after '.name' in one place
constexpr int kMaxCaseValues = 400;  // values in one Case

// Throws CompileError at the first syntax error.
AProgram parse(const std::vector<Token>& tokens);

}  // namespace script
