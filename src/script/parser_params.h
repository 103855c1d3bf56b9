#pragma once
// The options written before a parameter's name: ByVal (the default), ByRef and Optional.

#include "script/ast.h"
#include "script/lexer.h"

namespace script {

// Reads the option at `cur` (`next` follows it) into `p`; false when `cur` is not one. `byVal`
// tells whether ByVal was written already.
bool paramOption(const Token& cur, const Token& next, AParam& p, bool& byVal);

}  // namespace script
