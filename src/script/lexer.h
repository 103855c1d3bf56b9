#pragma once
// Lexer: source text to tokens, with the #if/#elseif/#else/#endif lines settled on the way.
//
// Lines count from 0; CR, LF and CR LF each end one line. Names and keywords are folded to lower
// case once, here, so later stages compare folded text only. A line that ends in " _" continues
// on the next one. Comments: //, ' and Rem, to the end of the line.

#include <cstdint>
#include <string>
#include <vector>

#include "script/diagnostics.h"
#include "script/target.h"

namespace script {

enum class Tok : uint8_t {
    Eof, Newline, Ident, Keyword, Int, Dbl, Str,
    Plus, Minus, Star, Slash, Backslash, Caret, Eq, Ne, Lt, Gt, Le, Ge,
    LParen, RParen, Comma, Dot, PlusEq, MinusEq, StarEq, SlashEq,
};

// Reserved words. ORDER KEYWORDS: kKeywordNames in lexer.cpp follows this order.
enum class Kw : uint8_t {
    None, And, As, ByRef, ByVal, Call, Case, Class, Const, Continue, Dim, Do, DownTo, Each, Else,
    ElseIf, End, Exit, False, For, Function, Global, If, In, Inherits, Is, Loop, Me, Mod, New,
    Next, Nil, Not, Or, Private, Protected, Public, ReDim, Return, Select, Self, Shared, Static,
    Step, Sub, Then, To, True, Until, Var, Wend, While, Xor,
    Count_
};

struct Token {
    Tok type = Tok::Eof;
    Kw kw = Kw::None;
    int line = 0;
    int32_t ival = 0;
    double dval = 0;
    std::string text;  // folded name, or the contents of a string literal
    std::string spelling;  // a name as written
};

// Splits `source` into tokens for `target`; throws CompileError at the first lexical error.
std::vector<Token> lex(const std::string& source, Target target);

// The same for a part of a longer text whose first line is `firstLine`; also tells whether the
// part ended in a line continuation.
std::vector<Token> lexPart(const std::string& source, Target target, int firstLine, bool* continuedAtEnd);

// Whether `source` ends in a line continuation with no line after it: appended to, the text's
// last statement would go on with whatever follows.
bool endsInLineContinuation(const std::string& source);

const char* keywordName(Kw kw);

}  // namespace script
