// Parser: the options of a parameter (parser_params.h).

#include "script/parser_params.h"

#include "script/diagnostics.h"

namespace script {

bool paramOption(const Token& cur, const Token& next, AParam& p, bool& byVal) {
    if (cur.type == Tok::Keyword && (cur.kw == Kw::ByRef || cur.kw == Kw::ByVal)) {
        const bool ref = cur.kw == Kw::ByRef;
        if (!ref && byVal && !p.byRef) compileError(cur.line, err::Syntax, "ByVal is written twice");
        if (ref ? p.byRef : byVal) compileError(cur.line, err::ParamOptionRepeated, "a parameter option is repeated");
        (ref ? p.byRef : byVal) = true;
        if (p.byRef && byVal) compileError(cur.line, err::ParamOptionsClash, "a parameter cannot be both ByRef and ByVal");
        return true;
    }
    // "Optional" is a name like any other unless a name or an option follows it.
    if (cur.type == Tok::Ident && cur.text == "optional" &&
        (next.type == Tok::Ident || next.kw == Kw::ByRef || next.kw == Kw::ByVal)) {
        if (p.optional) compileError(cur.line, err::ParamOptionRepeated, "a parameter option is repeated");
        p.optional = true;
        return true;
    }
    return false;
}

}  // namespace script
