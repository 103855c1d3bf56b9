/*
 * Reads a Try statement into a Try node through the ParserView, and finds the last End Try among
 * the tokens. Each Catch adds an ACatch with an optional name and type, and the Finally block is
 * kept as the node's else body, with hasElse set.
 */
#include "script/parser_try.h"

#include "script/diagnostics.h"

namespace script {

size_t lastEndTry(const std::vector<Token>& tokens) {
    // Scans from the end down to index 1, so tokens[i - 1] always exists and 0 can mean none; e.g.
    // tokens End, Try, Eof give 1.
    for (size_t i = tokens.size(); i-- > 1;)
        if (isWord(tokens[i], "try") && tokens[i - 1].type == Tok::Keyword && tokens[i - 1].kw == Kw::End) return i;
    return 0;
}

StmtPtr parseTry(ParserView& p) {
    auto s = std::make_unique<AStmt>();
    s->kind = SK::Try;
    s->line = p.cur().line;
    p.advance();
    p.endOfStatement();
    s->body = p.block(1);
    while (isWord(p.cur(), "catch")) {
        ACatch c;
        c.line = p.cur().line;
        p.advance();
        if (p.cur().type == Tok::Ident) {
            c.spelling = p.cur().spelling;
            c.name = p.cur().text;
            p.advance();
            if (p.cur().type == Tok::Keyword && p.cur().kw == Kw::As) {
                p.advance();
                c.type = p.typeName(false);
            }
        }
        p.endOfStatement();
        c.body = p.block(1);
        s->catches.push_back(std::move(c));
    }
    if (isWord(p.cur(), "finally")) {
        p.advance();
        p.endOfStatement();
        s->hasElse = true;
        s->elseBody = p.block(1);
    }
    // A Catch after Finally, or a second Finally, stops here rather than being taken for a missing
    // End Try.
    if (endsTryBlock(p.cur())) compileError(p.cur().line, err::Syntax, "nothing but End Try may follow Finally");
    const Token& end = p.cur();
    if (!(end.type == Tok::Keyword && end.kw == Kw::End && isWord(p.peek(1), "try"))) {
        // At Eof the error names the Try's own line instead of the end of the text.
        if (end.type == Tok::Eof)
            compileError(s->line, err::Syntax, "'End Try' expected (to close 'Try' at line " + std::to_string(s->line + 1) + ")");
        p.fail("'End Try' (to close 'Try' at line " + std::to_string(s->line + 1) + ")");
    }
    // Skips End and Try, both checked above.
    p.advance();
    p.advance();
    p.endOfStatement();
    return s;
}

}  // namespace script
