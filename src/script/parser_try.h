#pragma once
// Try ... Catch ... Finally ... End Try, read through a small view of the parser. Try, Catch and
// Finally are not reserved words: a name "Try" alone on its line opens a block only when an
// "End Try" follows somewhere (a text holding one never compiled otherwise), and Catch and
// Finally end a block only inside a Try.

#include <string>
#include <vector>

#include "script/ast.h"
#include "script/lexer.h"

namespace script {

class ParserView {
public:
    virtual const Token& cur() const = 0;
    virtual const Token& peek(size_t k) const = 0;
    virtual void advance() = 0;
    virtual void endOfStatement() = 0;
    virtual Block block(int) = 0;
    virtual ATypeName typeName(bool allowArray) = 0;
    [[noreturn]] virtual void fail(const std::string& what) = 0;

protected:
    ~ParserView() = default;
};

// The index of the last "End Try" in `tokens`, or 0 when there is none.
size_t lastEndTry(const std::vector<Token>& tokens);

// Whether the token is the name `word` (folded).
inline bool isWord(const Token& t, const char* word) { return t.type == Tok::Ident && t.text == word; }

// Catch or Finally at the start of a statement: the end of a Try's block.
inline bool endsTryBlock(const Token& t) { return isWord(t, "catch") || isWord(t, "finally"); }

// tryblock ::= Try NL block {Catch [name [As typename]] NL block} [Finally NL block] End Try
StmtPtr parseTry(ParserView& p);

}  // namespace script
