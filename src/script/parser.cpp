/*
 * Turns the lexer's token vector into an AProgram of classes, top-level functions and main-program
 * statements by recursive descent. A single cursor, pos_, moves forward through the tokens and
 * never moves back. program dispatches to classDecl, method or statement. Those reach block, the
 * statement forms and the expression routines subexpr, postfix and primary, where operator
 * precedence comes from priorityOf. Every error goes through compileError, or through fail, which
 * words it as "X expected, got Y". DepthGuard bounds recursion by a nesting count and by the
 * native stack. Try statements are handed to parseTry through ParserView, gated by tries_ and
 * endTry_.
 */
#include "script/parser.h"
#include "script/parser_params.h"

#include <algorithm>

#include "script/diagnostics.h"
#include "script/native_stack.h"
#include "script/parser_try.h"

namespace script {

namespace {

// ORDER OP
const char* const kOpNames[] = {
    "?", "+", "-", "*", "/", "\\", "Mod", "^", "=", "<>", "<", ">", "<=", ">=", "And", "Or",
    "Xor", "Is", "-", "Not", "IsA",
};

// Binary operator priorities, {left, right}; higher binds tighter. Equal left and right make an
// operator left-associative ('^' included). Unary Not and unary minus sit between the levels.
struct Priority {
    // left is compared with the caller's limit to decide whether an operator is taken at this
    // level; right becomes the limit for parsing its right-hand operand.
    int left, right;
};
// Not parses its operand with limit 3, which takes comparisons (4) and tighter but stops at And
// (2) and Or/Xor (1). So Not a = b And c reads as (Not (a = b)) And c.
constexpr int kNotPriority = 3;
// Unary minus parses its operand with limit 7, which takes only '^' (8). So -a * b is (-a) * b.
constexpr int kNegPriority = 7;  // below '^': -x^2 is -(x^2)

// Op::None and the unary operators get {0, 0}. subexpr's loop checks for None before it looks at
// the priority.
Priority priorityOf(Op op) {
    switch (op) {
        // Or and Xor share one level, so a Or b Xor c is (a Or b) Xor c.
        case Op::Or: case Op::Xor: return {1, 1};
        case Op::And: return {2, 2};
        case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: case Op::Is: case Op::IsA:
            return {4, 4};
        case Op::Add: case Op::Sub: return {5, 5};
        case Op::Mul: case Op::Div: case Op::IntDiv: case Op::Mod: return {6, 6};
        // Both sides are 8, so '^' leans left like the others: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64.
        case Op::Pow: return {8, 8};
        default: return {0, 0};
    }
}

// Keeps a reference to the token vector, so the tokens must outlive the parser. parse satisfies
// this by running a temporary Parser inside one call.
class Parser final : public ParserView {
public:
    // endTry_ is computed once from the whole token list. A Try statement is recognised only at
    // positions before it.
    explicit Parser(const std::vector<Token>& t) : t_(t), endTry_(lastEndTry(t)) {}

    // Each pass skips blank lines and then takes one whole top-level item. The order of the checks
    // matters: Class first, then a method header (access keywords allowed), and anything else
    // becomes a main-program statement.
    AProgram program() {
        AProgram p;
        for (;;) {
            skipNewlines();
            if (at(Tok::Eof)) break;
            if (isKw(Kw::Class)) {
                p.classes.push_back(classDecl());
            } else if (startsMethod()) {
                p.functions.push_back(method());
            } else {
                p.main.push_back(statement(false));
            }
        }
        return p;
    }

private:
    // ---- token helpers ----
    const Token& cur() const { return t_[pos_]; }
    // Lookahead clamps to the last token, so peeking past the end returns that token instead of
    // reading out of bounds. The token vector must not be empty.
    const Token& peek(size_t k = 1) const { return t_[std::min(pos_ + k, t_.size() - 1)]; }
    bool at(Tok type) const { return cur().type == type; }
    bool isKw(Kw kw) const { return cur().type == Tok::Keyword && cur().kw == kw; }
    bool peekKw(size_t k, Kw kw) const { return peek(k).type == Tok::Keyword && peek(k).kw == kw; }
    // The cursor never moves past Eof, so every loop that stops at Eof is sure to end.
    void advance() { if (!at(Tok::Eof)) ++pos_; }
    bool accept(Tok type) {
        if (!at(type)) return false;
        advance();
        return true;
    }
    bool acceptKw(Kw kw) {
        if (!isKw(kw)) return false;
        advance();
        return true;
    }
    int line() const { return cur().line; }

    // Builds the "got ..." part of error messages. An identifier is shown in its written spelling
    // rather than its text.
    std::string describe(const Token& t) const {
        switch (t.type) {
            case Tok::Eof: return "end of script";
            case Tok::Newline: return "end of line";
            case Tok::Ident: return "'" + t.spelling + "'";
            case Tok::Keyword: return std::string("'") + keywordName(t.kw) + "'";
            case Tok::Int: case Tok::Dbl: return "a number";
            case Tok::Str: return "a string";
            default: return "'" + symbolText(t.type) + "'";
        }
    }
    // Reached only through describe's default, so only punctuation arrives here. SlashEq is the
    // default case, not a listed one.
    static std::string symbolText(Tok t) {
        switch (t) {
            case Tok::Plus: return "+";
            case Tok::Minus: return "-";
            case Tok::Star: return "*";
            case Tok::Slash: return "/";
            case Tok::Backslash: return "\\";
            case Tok::Caret: return "^";
            case Tok::Eq: return "=";
            case Tok::Ne: return "<>";
            case Tok::Lt: return "<";
            case Tok::Gt: return ">";
            case Tok::Le: return "<=";
            case Tok::Ge: return ">=";
            case Tok::LParen: return "(";
            case Tok::RParen: return ")";
            case Tok::Comma: return ",";
            case Tok::Dot: return ".";
            case Tok::PlusEq: return "+=";
            case Tok::MinusEq: return "-=";
            case Tok::StarEq: return "*=";
            default: return "/=";
        }
    }
    // Reports at the current token's line, for example "')' expected, got end of line".
    [[noreturn]] void fail(const std::string& what) {
        compileError(line(), err::Syntax, what + " expected, got " + describe(cur()));
    }
    void expect(Tok type, const char* what) {
        if (!accept(type)) fail(what);
    }
    void expectKw(Kw kw) {
        if (!acceptKw(kw)) fail(std::string("'") + keywordName(kw) + "'");
    }
    // A newline is consumed. Eof is left in place, so the enclosing loops still see it and stop.
    void endOfStatement() {
        if (at(Tok::Newline)) {
            advance();
            return;
        }
        if (at(Tok::Eof)) return;
        fail("end of statement");
    }
    void skipNewlines() {
        while (at(Tok::Newline)) advance();
    }
    // Returns the token's text, which is what the parser compares and stores as the name. The
    // original spelling is copied out only when the caller asks for it.
    std::string name(std::string* spelling = nullptr) {
        if (!at(Tok::Ident)) fail("a name");
        if (spelling) *spelling = cur().spelling;
        std::string n = cur().text;
        advance();
        return n;
    }

    // One level of nesting: a block, a parenthesis, an argument list or a unary operator. Each
    // is counted once; the native stack is watched too, for threads whose stack is short.
    struct DepthGuard {
        int& d;
        // The check runs after the increment, so the level being entered is counted. Either the
        // kMaxNesting limit or a nearly exhausted native stack stops parsing with
        // err::ParserStack.
        DepthGuard(Parser& p, int line) : d(p.depth_) {
            if (++d > kMaxNesting || p.stack_.exhausted()) compileError(line, err::ParserStack, "nested too deeply");
        }
        // Restores the count when the guarded scope ends, so only the levels currently open are
        // counted.
        ~DepthGuard() { --d; }
    };

    // ---- declarations ----

    bool startsMethod() const {
        // Looks ahead without consuming anything. It skips any run of Private, Public, Protected
        // or Global and then needs Function or Sub. So "Private Global Sub f" is a method, while
        // "Private x As Integer" is not and falls through to the field path.
        size_t k = 0;
        while (peek(k).type == Tok::Keyword &&
               (peek(k).kw == Kw::Private || peek(k).kw == Kw::Public || peek(k).kw == Kw::Protected ||
                peek(k).kw == Kw::Global))
            ++k;
        return peekKw(k, Kw::Function) || peekKw(k, Kw::Sub);
    }

    // typename ::= name ['(' {','} ')']
    ATypeName typeName(bool allowArray = true) {
        ATypeName t;
        t.line = line();
        if (at(Tok::Ident)) {
            t.spelling = cur().spelling;
            t.name = cur().text;
            advance();
        } else {
            fail("a type name");
        }
        // The array suffix is taken only when '(' is followed directly by ')' or ','. Thus
        // "Integer()" gives dims 0 and "Integer(,)" gives dims 1, since dims counts the commas.
        // Any other '(' is left for the caller.
        if (allowArray && at(Tok::LParen) && (peek().type == Tok::RParen || peek().type == Tok::Comma)) {
            advance();
            while (accept(Tok::Comma)) ++t.dims;
            expect(Tok::RParen, "')'");
            t.array = true;
        }
        return t;
    }

    // classdecl ::= Class name NL {member} End Class
    std::unique_ptr<AClass> classDecl() {
        // A class body holds methods, Const statements and fields, separated by newlines, until
        // End Class.
        auto c = std::make_unique<AClass>();
        c->line = line();
        expectKw(Kw::Class);
        c->name = name(&c->spelling);
        // typeName(false) refuses an array suffix on the parent.
        if (acceptKw(Kw::Inherits)) c->parent = typeName(false);
        // A comma after the parent name stops parsing with a dedicated error rather than a generic
        // syntax error.
        if (at(Tok::Comma)) compileError(line(), err::MultipleInheritance, "a class inherits from one class");
        endOfStatement();
        skipNewlines();
        // An Inherits line is also accepted as the first line of the body, but only when the
        // header named no parent.
        if (c->parent.name.empty() && acceptKw(Kw::Inherits)) {  // or as the class's first line
            c->parent = typeName(false);
            endOfStatement();
        }
        for (;;) {
            skipNewlines();
            // Running into Eof is reported at the Class line. The message shows the stored line
            // plus one, the same convention as every "at line" message here.
            if (at(Tok::Eof)) compileError(c->line, err::Syntax, "'End Class' expected (to close 'Class' at line " + std::to_string(c->line + 1) + ")");
            if (isKw(Kw::End)) {
                advance();
                expectKw(Kw::Class);
                endOfStatement();
                return c;
            }
            if (startsMethod()) {
                c->methods.push_back(method());
                continue;
            }
            if (isKw(Kw::Const)) {
                c->consts.push_back(constStmt());
                endOfStatement();
                continue;
            }
            bool isPrivate = false;
            bool access = false;
            // Several access keywords may precede a field. The last one decides, and Protected
            // counts as private just as Private does.
            while (isKw(Kw::Private) || isKw(Kw::Public) || isKw(Kw::Protected)) {
                isPrivate = isKw(Kw::Private) || isKw(Kw::Protected);
                access = true;
                advance();
            }
            // A field may be introduced by Dim, by Var, by an access keyword alone ("Public x As
            // Integer") or by a bare name ("x As Integer").
            if (acceptKw(Kw::Dim) || acceptKw(Kw::Var) || access || at(Tok::Ident)) {
                std::vector<ADimVar> vars = dimVars();
                for (ADimVar& v : vars) {
                    v.isPrivate = isPrivate;
                    c->fields.push_back(std::move(v));
                }
                endOfStatement();
                continue;
            }
            fail("a class member");
        }
    }

    // method ::= {access} (Function|Sub) name ['(' params ')'] [As typename] NL block End (Function|Sub)
    std::unique_ptr<AFunction> method() {
        auto f = std::make_unique<AFunction>();
        // Global is accepted but never sets isPrivate. As with fields, the last access keyword
        // decides.
        while (isKw(Kw::Private) || isKw(Kw::Public) || isKw(Kw::Protected) || isKw(Kw::Global)) {
            f->isPrivate = isKw(Kw::Private) || isKw(Kw::Protected);
            advance();
        }
        f->line = line();
        // startsMethod has already made sure this token is Function or Sub, so it is read for
        // isSub and consumed without a further check.
        f->isSub = isKw(Kw::Sub);
        advance();
        f->name = name(&f->spelling);
        if (accept(Tok::LParen)) {
            if (!at(Tok::RParen)) {
                do {
                    f->params.push_back(param());
                } while (accept(Tok::Comma));
            }
            expect(Tok::RParen, "')'");
        }
        if (acceptKw(Kw::As)) {
            // A Sub with "As type" is rejected at the As, before the type name is read.
            if (f->isSub) compileError(line(), err::ReturnValueFromSub, "a Sub has no result type");
            f->ret = typeName();
        }
        endOfStatement();
        f->body = block(1);
        Kw endKw = f->isSub ? Kw::Sub : Kw::Function;
        // End must be followed by the keyword that matches the header, so End Sub does not close a
        // Function. At Eof the error points at the method's own line.
        if (!isKw(Kw::End) || !peekKw(1, endKw)) {
            int l = at(Tok::Eof) ? f->line : line();
            compileError(l, err::Syntax, std::string("'End ") + keywordName(endKw) + "' expected (to close '" +
                                             keywordName(endKw) + "' at line " + std::to_string(f->line + 1) + ")");
        }
        // These two calls consume End and its Sub or Function keyword.
        advance();
        advance();
        endOfStatement();
        return f;
    }

    // param ::= {ByVal | ByRef | Optional} name ['(' {','} ')'] As typename ['=' constant]
    AParam param() {
        AParam p;
        // Each option that paramOption accepts costs one advance. byVal lives for the whole loop,
        // so the checks on one option can see the ones before it.
        for (bool byVal = false; paramOption(cur(), peek(), p, byVal);) advance();
        p.line = line();
        p.name = name(&p.spelling);
        int dims = 0;
        // Here dims counts one plus the commas: "a() As Integer" gives 1 and "a(,) As Integer"
        // gives 2. When present, this count replaces the type's own dims.
        if (at(Tok::LParen) && (peek().type == Tok::RParen || peek().type == Tok::Comma)) {
            advance();
            for (dims = 1; accept(Tok::Comma);) ++dims;
            expect(Tok::RParen, "')'");
        }
        expectKw(Kw::As);
        p.type = typeName();
        if (dims) p.type.dims = dims;
        p.type.array = p.type.array || dims != 0;
        // A default value after '=' is parsed as a full expression and stored unchecked.
        if (accept(Tok::Eq)) p.value = expr();
        return p;
    }

    // ---- statements ----

    bool atBlockEnd() const {
        // A block ends at Eof, at a closing or continuing keyword, or at a Try terminator while a
        // Try is open. Case is on the list so that each Select case body stops at the next Case.
        if (at(Tok::Eof)) return true;
        if (tries_ && endsTryBlock(cur())) return true;
        if (cur().type != Tok::Keyword) return false;
        switch (cur().kw) {
            case Kw::End: case Kw::Else: case Kw::ElseIf: case Kw::Next: case Kw::Wend: case Kw::Loop:
            case Kw::Case:
                return true;
            default:
                return false;
        }
    }

    // block ::= {statement NL}
    Block block(int) {
        // Every block costs one nesting level, so deeply nested blocks trip kMaxNesting.
        DepthGuard g(*this, line());
        Block b;
        for (;;) {
            skipNewlines();
            if (atBlockEnd()) return b;
            // Method and class headers are caught here with a clear message; parsed as statements
            // they would fail in a confusing way.
            if (startsMethod() || isKw(Kw::Class))
                compileError(line(), err::Syntax, "a method or class cannot be declared inside a block");
            b.push_back(statement(false));
        }
    }

    StmtPtr make(SK kind) {
        auto s = std::make_unique<AStmt>();
        s->kind = kind;
        s->line = line();
        return s;
    }

    // statement ::= one of the forms below; `inLine` for the branches of a one-line If
    StmtPtr statement(bool inLine) {
        // Loop and Select keywords are taken only when not in one-line form. Inside a one-line If
        // they break out to notAStatement, so "If c Then For ..." is rejected.
        if (cur().type == Tok::Keyword) {
            switch (cur().kw) {
                case Kw::Dim: case Kw::Var: case Kw::Static: {
                    auto s = make(SK::Dim);
                    s->isStatic = isKw(Kw::Static);
                    advance();
                    s->vars = dimVars();
                    return finish(std::move(s), inLine);
                }
                case Kw::Const: return finish(constStmt(), inLine);
                case Kw::ReDim: return finish(redimStmt(), inLine);
                case Kw::If: return ifStmt(inLine);
                case Kw::For: if (!inLine) return forStmt(); break;
                case Kw::While: if (!inLine) return whileStmt(); break;
                case Kw::Do: if (!inLine) return doStmt(); break;
                case Kw::Select: if (!inLine) return selectStmt(); break;
                case Kw::Return: {
                    auto s = make(SK::Return);
                    advance();
                    // The value is optional. Stopping at Else lets "If c Then Return Else x = 1"
                    // parse.
                    if (!at(Tok::Newline) && !at(Tok::Eof) && !isKw(Kw::Else)) s->value = expr();
                    return finish(std::move(s), inLine);
                }
                case Kw::Exit: case Kw::Continue: {
                    auto s = make(isKw(Kw::Exit) ? SK::Exit : SK::Continue);
                    advance();
                    // Exit and Continue may name a loop kind. Only Exit accepts Sub or Function,
                    // which sets LoopKind::Method.
                    if (acceptKw(Kw::For)) s->loop = LoopKind::For;
                    else if (acceptKw(Kw::While)) s->loop = LoopKind::While;
                    else if (acceptKw(Kw::Do)) s->loop = LoopKind::Do;
                    else if (s->kind == SK::Exit && (acceptKw(Kw::Sub) || acceptKw(Kw::Function))) s->loop = LoopKind::Method;
                    return finish(std::move(s), inLine);
                }
                case Kw::Call: {
                    auto s = make(SK::Call);
                    advance();
                    s->callKeyword = true;
                    s->target = postfix();
                    // postfix gives EK::Name both for a plain name and for a member access, so
                    // "Call obj.m" is allowed while "Call (x)" is not.
                    if (s->target->kind != EK::Name) compileError(s->line, err::IllegalCall, "Call needs a method");
                    return finish(std::move(s), inLine);
                }
                // Me and Self start an assignment or a call, just as a name does.
                case Kw::Me: case Kw::Self: return finish(simpleStatement(), inLine);
                default: break;
            }
            notAStatement();
        }
        // try is recognised as an identifier word, not a keyword. It needs to stand before endTry_
        // and be followed by a newline, so "try = 1" stays an assignment. tries_ counts the open
        // Try blocks so that atBlockEnd can stop at their terminators.
        if (!inLine && isWord(cur(), "try") && pos_ < endTry_ && (peek().type == Tok::Newline)) {
            ++tries_;
            StmtPtr s = parseTry(*this);
            --tries_;
            return s;
        }
        if (at(Tok::Ident)) return finish(simpleStatement(), inLine);
        fail("a statement");
    }

    // Statements nest through statement(): what is only needed to report an error stays out of
    // its frame.
    [[noreturn, gnu::noinline]] void notAStatement() {
        // A stray closing keyword gets a message naming the construct it lacks, instead of a plain
        // "a statement expected".
        if (isKw(Kw::Else) || isKw(Kw::ElseIf)) compileError(line(), err::Syntax, "Else without If");
        if (isKw(Kw::Next)) compileError(line(), err::Syntax, "Next without For");
        if (isKw(Kw::Wend)) compileError(line(), err::Syntax, "Wend without While");
        if (isKw(Kw::Loop)) compileError(line(), err::Syntax, "Loop without Do");
        if (isKw(Kw::Case)) compileError(line(), err::Syntax, "Case without Select Case");
        if (isKw(Kw::End)) compileError(line(), err::Syntax, "End without a block to close");
        fail("a statement");
    }

    StmtPtr finish(StmtPtr s, bool inLine) {
        // In a one-line If, the Else or the line's end after the statement belongs to the If, so
        // the If handles the statement's end itself.
        if (!inLine) endOfStatement();
        return s;
    }

    // simplestatement ::= place '=' expr | place op'=' expr | call [args without parentheses]
    [[gnu::noinline]] StmtPtr simpleStatement() {
        int l = line();
        // The target is parsed as a full postfix expression before the parser knows whether this
        // is an assignment or a call.
        ExprPtr target = postfix();
        auto s = std::make_unique<AStmt>();
        s->line = l;
        Op compound = Op::None;
        switch (cur().type) {
            case Tok::PlusEq: compound = Op::Add; break;
            case Tok::MinusEq: compound = Op::Sub; break;
            case Tok::StarEq: compound = Op::Mul; break;
            case Tok::SlashEq: compound = Op::Div; break;
            default: break;
        }
        // Plain '=' keeps compound as None. "x += 1" is stored as an assignment with compound Add
        // and value 1.
        if (at(Tok::Eq) || compound != Op::None) {
            advance();
            s->kind = SK::Assign;
            s->compound = compound;
            s->target = std::move(target);
            s->value = expr();
            return s;
        }
        s->kind = SK::Call;
        if (target->kind != EK::Name) compileError(l, err::Syntax, "a statement cannot start with this expression");
        // Arguments without parentheses: "f a, b" becomes f with args a and b. If the target
        // already had parentheses, anything further on the line is an error.
        if (!at(Tok::Newline) && !at(Tok::Eof) && !isKw(Kw::Else)) {
            if (target->parens) fail("'=' or end of statement");
            target->parens = true;  // a call written without parentheses
            do {
                target->args.push_back(expr());
            } while (accept(Tok::Comma));
        }
        s->target = std::move(target);
        return s;
    }

    // dimvars ::= group {',' group};  group ::= var {',' var} As [New] typename [args] ['=' expr]
    [[gnu::noinline]] std::vector<ADimVar> dimVars() {
        std::vector<ADimVar> all;
        for (;;) {
            // first marks where the current group starts in all, so that As, New and '=' apply
            // only to that group. In "Dim a, b As Integer, c As String", a and b get Integer and c
            // gets String.
            size_t first = all.size();
            for (;;) {
                ADimVar v;
                v.line = line();
                v.name = name(&v.spelling);
                // The first expression is the bound and later ones go to bounds, while dims counts
                // the commas. "a(5)" has bound 5 and dims 0, and "a(2, 3)" has bound 2, bounds [3]
                // and dims 1. "a()" and "a(,)" carry no bounds.
                if (accept(Tok::LParen)) {
                    v.isArray = true;
                    if (!at(Tok::RParen) && !at(Tok::Comma)) v.bound = expr();
                    for (; accept(Tok::Comma); ++v.dims)
                        if (v.bound) v.bounds.push_back(expr());
                    expect(Tok::RParen, "')'");
                }
                all.push_back(std::move(v));
                if (!accept(Tok::Comma)) break;
            }
            expectKw(Kw::As);
            bool isNew = acceptKw(Kw::New);
            // After New the type may not carry an array suffix, and arguments in parentheses may
            // follow it.
            ATypeName type = typeName(!isNew);
            ExprList newArgs;
            if (isNew && accept(Tok::LParen)) {
                if (!at(Tok::RParen)) {
                    do {
                        newArgs.push_back(expr());
                    } while (accept(Tok::Comma));
                }
                expect(Tok::RParen, "')'");
            }
            ExprPtr init;
            if (accept(Tok::Eq)) {
                // An initial value is allowed only for a group of exactly one name, so "Dim a, b
                // As Integer = 0" is an error.
                if (all.size() - first != 1) compileError(line(), err::Syntax, "only one variable can be given a value");
                init = expr();
            }
            for (size_t i = first; i < all.size(); ++i) {
                all[i].type = type;
                all[i].isNew = isNew;
            }
            if (isNew) {
                // As New needs exactly one non-array variable in its group. The arguments are
                // moved into that variable.
                if (all.size() - first != 1 || all[first].isArray)
                    compileError(all[first].line, err::Syntax, "As New makes one object");
                all[first].newArgs = std::move(newArgs);
            }
            if (init) all[first].init = std::move(init);
            // A comma after a group starts another group. Anything else ends the declaration.
            if (!accept(Tok::Comma)) return all;
        }
    }

    // conststmt ::= Const name [As typename] '=' expr
    [[gnu::noinline]] StmtPtr constStmt() {
        // The statement is made before Const is consumed, so it carries the line of Const itself.
        auto s = make(SK::Const);
        expectKw(Kw::Const);
        ADimVar v;
        v.line = line();
        v.name = name(&v.spelling);
        if (acceptKw(Kw::As)) v.type = typeName();
        expect(Tok::Eq, "'='");
        v.init = expr();
        s->vars.push_back(std::move(v));
        return s;
    }

    // redimstmt ::= ReDim place '(' expr {',' expr} ')'
    [[gnu::noinline]] StmtPtr redimStmt() {
        auto s = make(SK::ReDim);
        expectKw(Kw::ReDim);
        // "ReDim a(10)" parses as a call. Its first argument becomes value, any further ones go to
        // conds, and the target is stripped back to a bare name.
        ExprPtr target = postfix();
        if (target->kind != EK::Name || !target->parens || target->args.empty())
            compileError(s->line, err::Syntax, "ReDim needs an array and one new upper bound");
        s->value = std::move(target->args[0]);
        for (size_t i = 1; i < target->args.size(); ++i) s->conds.push_back(std::move(target->args[i]));
        target->args.clear();
        target->parens = false;
        s->target = std::move(target);
        return s;
    }

    // ifstmt ::= If expr Then (NL block {ElseIf expr Then NL block} [Else NL block] End If
    //                          | statement [Else statement])
    [[gnu::noinline]] StmtPtr ifStmt(bool inLine) {
        auto s = make(SK::If);
        int ifLine = s->line;
        expectKw(Kw::If);
        // The condition's absence is detected up front (Then, end of line or Eof right after If)
        // to give a specific error.
        if (isKw(Kw::Then) || at(Tok::Newline) || at(Tok::Eof))
            compileError(ifLine, err::IfWithoutCondition, "the If statement is missing its condition");
        s->conds.push_back(expr());
        if (!acceptKw(Kw::Then))
            compileError(ifLine, err::ThenExpected, "'Then' expected after the If condition");
        // Text after Then on the same line makes a one-line If with exactly one statement per
        // branch. A nested one-line If takes the Else itself: in "If a Then If b Then x = 1 Else y
        // = 2", the Else belongs to "If b".
        if (!at(Tok::Newline) && !at(Tok::Eof)) {
            DepthGuard g(*this, ifLine);  // one-line Ifs may nest in one another
            Block thenBlock;
            thenBlock.push_back(statement(true));
            s->blocks.push_back(std::move(thenBlock));
            if (acceptKw(Kw::Else)) {
                Block elseBlock;
                elseBlock.push_back(statement(true));
                s->blocks.push_back(std::move(elseBlock));
            }
            if (!inLine) endOfStatement();
            return s;
        }
        // A one-line If's branch cannot open a block If.
        if (inLine) compileError(ifLine, err::Syntax, "a block If cannot stand in a one-line If");
        endOfStatement();
        // blocks[0] is the Then block and conds runs parallel to blocks. An Else block is the one
        // extra block beyond conds.
        s->blocks.push_back(block(1));
        for (;;) {
            // "Else If" written as two tokens is read as ElseIf. For that reason an Else line
            // cannot begin with a one-line If.
            if (isKw(Kw::ElseIf) || (isKw(Kw::Else) && peekKw(1, Kw::If))) {
                int l = line();
                if (isKw(Kw::Else)) advance();
                advance();
                if (isKw(Kw::Then) || at(Tok::Newline))
                    compileError(l, err::IfWithoutCondition, "the ElseIf is missing its condition");
                s->conds.push_back(expr());
                if (!acceptKw(Kw::Then)) compileError(l, err::ThenExpected, "'Then' expected after the ElseIf condition");
                endOfStatement();
                s->blocks.push_back(block(1));
                continue;
            }
            if (isKw(Kw::Else)) {
                advance();
                endOfStatement();
                s->blocks.push_back(block(1));
                // A second Else, or an ElseIf after the Else block, is reported here rather than
                // at End If.
                if (isKw(Kw::Else) || isKw(Kw::ElseIf)) compileError(line(), err::Syntax, "Else after the Else block");
            }
            break;
        }
        closeBlock(Kw::If, ifLine);
        return s;
    }

    // End <kw>, closing the construct opened at `openLine`
    void closeBlock(Kw kw, int openLine) {
        // End must be followed by the expected keyword, and both are consumed. At Eof the error
        // points at the line that opened the construct.
        if (!isKw(Kw::End) || !peekKw(1, kw)) {
            int l = at(Tok::Eof) ? openLine : line();
            compileError(l, err::Syntax, std::string("'End ") + keywordName(kw) + "' expected (to close '" +
                                             keywordName(kw) + "' at line " + std::to_string(openLine + 1) +
                                             "), got " + describe(cur()));
        }
        advance();
        advance();
        endOfStatement();
    }

    // forstmt ::= For (name [As typename] '=' expr (To|DownTo) expr [Step expr] | Each name [As typename] In expr)
    //             NL block Next [name]
    [[gnu::noinline]] StmtPtr forStmt() {
        auto s = make(SK::For);
        expectKw(Kw::For);
        // For Each takes In and a collection expression. The counted form takes '=', a start, To
        // or DownTo, a limit and an optional Step.
        s->each = acceptKw(Kw::Each);
        s->name = name(&s->spelling);
        if (acceptKw(Kw::As)) s->varType = typeName();
        if (s->each) expectKw(Kw::In);
        else expect(Tok::Eq, "'='");
        s->value = expr();
        if (!s->each) {
            if (acceptKw(Kw::DownTo)) s->downTo = true;
            else expectKw(Kw::To);
            s->limit = expr();
            if (acceptKw(Kw::Step)) s->step = expr();
        }
        endOfStatement();
        s->body = block(1);
        // The line of Next and any name after it are recorded, so that a name given after Next can
        // be checked later.
        if (!isKw(Kw::Next)) {
            int l = at(Tok::Eof) ? s->line : line();
            compileError(l, err::Syntax, "'Next' expected (to close 'For' at line " + std::to_string(s->line + 1) +
                                             "), got " + describe(cur()));
        }
        s->nextLine = line();
        advance();
        if (at(Tok::Ident)) {
            s->nextNamed = true;
            s->nextName = name();
        }
        endOfStatement();
        return s;
    }

    // whilestmt ::= While expr NL block Wend
    [[gnu::noinline]] StmtPtr whileStmt() {
        auto s = make(SK::While);
        expectKw(Kw::While);
        s->value = expr();
        endOfStatement();
        s->body = block(1);
        // A While loop closes with either Wend or End While.
        if (acceptKw(Kw::Wend)) {
            endOfStatement();
            return s;
        }
        closeBlock(Kw::While, s->line);
        return s;
    }

    // dostmt ::= Do [(While|Until) expr] NL block Loop [(While|Until) expr]
    [[gnu::noinline]] StmtPtr doStmt() {
        auto s = make(SK::Do);
        expectKw(Kw::Do);
        // The condition at the top goes to value and the one at the bottom to limit, with separate
        // Until flags. Both may be present, or neither.
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            s->preUntil = isKw(Kw::Until);
            advance();
            s->value = expr();
        }
        endOfStatement();
        s->body = block(1);
        if (!isKw(Kw::Loop)) {
            int l = at(Tok::Eof) ? s->line : line();
            compileError(l, err::Syntax, "'Loop' expected (to close 'Do' at line " + std::to_string(s->line + 1) +
                                             "), got " + describe(cur()));
        }
        advance();
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            s->postUntil = isKw(Kw::Until);
            advance();
            s->limit = expr();
        }
        endOfStatement();
        return s;
    }

    // selectstmt ::= Select Case expr NL {Case caseitems NL block} [Case Else NL block] End Select
    [[gnu::noinline]] StmtPtr selectStmt() {
        auto s = make(SK::Select);
        expectKw(Kw::Select);
        expectKw(Kw::Case);
        s->value = expr();
        endOfStatement();
        skipNewlines();
        while (isKw(Kw::Case)) {
            int l = line();
            advance();
            // The check runs once the next Case is consumed, so any Case after Case Else is
            // reported at that Case's line.
            if (s->hasElse) compileError(l, err::CaseAfterElse, "no cases may follow the Else block");
            if (acceptKw(Kw::Else)) {
                s->hasElse = true;
                endOfStatement();
                s->elseBody = block(1);
                continue;
            }
            ACase c;
            c.line = l;
            do {
                ACaseItem item;
                item.line = line();
                // "Case Is < 5" stores the comparison and its operand. "Case 1 To 9" stores a
                // range in a and b. A plain value is stored in a alone.
                if (acceptKw(Kw::Is)) {
                    item.kind = CaseKind::Is;
                    item.op = comparison();
                    item.a = expr();
                } else {
                    item.a = expr();
                    if (acceptKw(Kw::To)) {
                        item.kind = CaseKind::Range;
                        item.b = expr();
                    }
                }
                c.items.push_back(std::move(item));
                // The number of comma-separated values in one Case is capped at kMaxCaseValues.
                if (c.items.size() > size_t(kMaxCaseValues)) compileError(line(), err::ParserStack, "too many values in one Case");
            } while (accept(Tok::Comma));
            endOfStatement();
            c.body = block(1);
            s->cases.push_back(std::move(c));
        }
        closeBlock(Kw::Select, s->line);
        return s;
    }

    Op comparison() {
        Op op = Op::None;
        switch (cur().type) {
            case Tok::Eq: op = Op::Eq; break;
            case Tok::Ne: op = Op::Ne; break;
            case Tok::Lt: op = Op::Lt; break;
            case Tok::Gt: op = Op::Gt; break;
            case Tok::Le: op = Op::Le; break;
            case Tok::Ge: op = Op::Ge; break;
            // fail does not return, so op is always set by the time the cursor advances.
            default: fail("a comparison operator");
        }
        advance();
        return op;
    }

    // ---- expressions ----

    Op binaryOp() const {
        // Tokens that are not binary operators, such as ')', Then or Else, give None, which ends
        // the expression loop in subexpr.
        switch (cur().type) {
            case Tok::Plus: return Op::Add;
            case Tok::Minus: return Op::Sub;
            case Tok::Star: return Op::Mul;
            case Tok::Slash: return Op::Div;
            case Tok::Backslash: return Op::IntDiv;
            case Tok::Caret: return Op::Pow;
            case Tok::Eq: return Op::Eq;
            case Tok::Ne: return Op::Ne;
            case Tok::Lt: return Op::Lt;
            case Tok::Gt: return Op::Gt;
            case Tok::Le: return Op::Le;
            case Tok::Ge: return Op::Ge;
            case Tok::Keyword:
                switch (cur().kw) {
                    case Kw::Mod: return Op::Mod;
                    case Kw::And: return Op::And;
                    case Kw::Or: return Op::Or;
                    case Kw::Xor: return Op::Xor;
                    case Kw::Is: return Op::Is;
                    default: return Op::None;
                }
            // IsA is matched as an identifier with the text "isa", not as a keyword.
            case Tok::Ident: return cur().text == "isa" ? Op::IsA : Op::None;
            default: return Op::None;
        }
    }

    // Limit 0 is below every binary priority, so the whole expression is taken.
    ExprPtr expr() { return subexpr(0); }

    // subexpr ::= (Not subexpr | '-' subexpr | postfix) {binop subexpr}, by priority
    // A chain of one priority (a + b - c + ...) is read in the loop and leans left, however long;
    // the recursion for a right operand climbs the priorities, so only unary operators and
    // parentheses nest.
    ExprPtr subexpr(int limit) {
        ExprPtr e;
        // Unary plus builds no node: "+x" yields x unchanged.
        if (isKw(Kw::Not) || at(Tok::Minus) || at(Tok::Plus)) {
            DepthGuard g(*this, line());
            int l = line();
            bool isNot = isKw(Kw::Not);
            bool isPlus = at(Tok::Plus);
            advance();
            // Not and minus reuse subexpr with their own limits. Each unary level costs one
            // DepthGuard level.
            ExprPtr operand = subexpr(isNot ? kNotPriority : kNegPriority);
            if (isPlus) {
                e = std::move(operand);
            } else {
                e = std::make_unique<AExpr>();
                e->kind = EK::Unary;
                e->line = l;
                e->op = isNot ? Op::Not : Op::Neg;
                e->lhs = std::move(operand);
            }
        } else {
            e = postfix();
        }
        // Trace of "a - b * c + d": '-' (5 > 0) parses its right side at limit 5, which takes "b *
        // c" (6 > 5) but stops at '+' (5 <= 5). The outer loop then applies '+' to (a - b * c) and
        // d.
        for (;;) {
            Op op = binaryOp();
            // An operator whose left priority is not above the limit is left for a caller.
            if (op == Op::None || priorityOf(op).left <= limit) return e;
            int l = line();
            advance();
            ExprPtr r = subexpr(priorityOf(op).right);
            auto b = std::make_unique<AExpr>();
            b->kind = EK::Binary;
            b->line = l;
            b->op = op;
            b->lhs = std::move(e);
            b->rhs = std::move(r);
            e = std::move(b);
        }
    }

    void arguments(AExpr& e) {
        // '(' [expr {',' expr}] ')'
        int open = line();
        // An argument list counts one nesting level, and its opening line is kept for the "to
        // close" message.
        DepthGuard g(*this, open);
        advance();
        // parens is set even for "()", so an empty argument list stays distinguishable from no
        // list.
        e.parens = true;
        if (!at(Tok::RParen)) {
            do {
                e.args.push_back(expr());
            } while (accept(Tok::Comma));
        }
        if (!accept(Tok::RParen))
            compileError(line(), err::Syntax, "')' expected (to close '(' at line " + std::to_string(open + 1) +
                                                  "), got " + describe(cur()));
    }

    // postfix ::= primary {'.' name [args]}
    ExprPtr postfix() {
        ExprPtr e = primary();
        int chain = 0;
        while (at(Tok::Dot)) {
            // Member chains are read in a loop, not by recursion, so their length is bounded
            // separately by kMaxMemberChain.
            if (++chain > kMaxMemberChain) compileError(line(), err::ParserStack, "member chain too long");
            advance();
            auto m = std::make_unique<AExpr>();
            m->kind = EK::Name;
            m->line = line();
            // A member name may also be a keyword token, so "obj.End" parses.
            if (at(Tok::Ident) || at(Tok::Keyword)) {
                m->text = cur().text;
                m->spelling = cur().spelling;
                advance();
            } else {
                fail("a member name");
            }
            // Each member wraps the expression so far as its lhs: "a.b.c" becomes c whose lhs is
            // b, and b's lhs is a.
            m->lhs = std::move(e);
            if (at(Tok::LParen)) arguments(*m);
            e = std::move(m);
        }
        return e;
    }

    // primary ::= number | string | True | False | Nil | Me | Self | '(' expr ')'
    //           | New typename [args] | name [args] | If args
    ExprPtr primary() {
        auto e = std::make_unique<AExpr>();
        e->line = line();
        const Token& t = cur();
        switch (t.type) {
            case Tok::Int: e->kind = EK::Int; e->ival = t.ival; advance(); return e;
            case Tok::Dbl: e->kind = EK::Dbl; e->dval = t.dval; advance(); return e;
            case Tok::Str: e->kind = EK::Str; e->text = t.text; advance(); return e;
            case Tok::LParen: {
                int open = line();
                DepthGuard g(*this, open);
                advance();
                ExprPtr inner = expr();
                if (!accept(Tok::RParen))
                    compileError(line(), err::Syntax, "')' expected (to close '(' at line " +
                                                          std::to_string(open + 1) + "), got " + describe(cur()));
                // Parentheses build no node of their own; the inner expression is returned as is.
                return inner;
            }
            case Tok::Ident:
                e->kind = EK::Name;
                e->text = t.text;
                e->spelling = t.spelling;
                advance();
                // A '(' right after a name is always read as that name's argument list.
                if (at(Tok::LParen)) arguments(*e);
                return e;
            case Tok::Keyword:
                switch (t.kw) {
                    case Kw::True: e->kind = EK::Bool; e->bval = true; advance(); return e;
                    case Kw::False: e->kind = EK::Bool; e->bval = false; advance(); return e;
                    case Kw::Nil: e->kind = EK::Nil; advance(); return e;
                    case Kw::Me: e->kind = EK::Me; advance(); return e;
                    case Kw::Self: e->kind = EK::Self; advance(); return e;
                    // If with no '(' after it is not an expression and falls through to fail.
                    case Kw::If:  // If(c, a, b): a call of "if", a name no identifier can have
                        if (peek().type != Tok::LParen) break;
                        e->kind = EK::Name;
                        e->text = "if";
                        e->spelling = t.spelling;
                        advance();
                        arguments(*e);
                        return e;
                    case Kw::New:
                        e->kind = EK::New;
                        advance();
                        // The type after New may not carry an array suffix. Constructor arguments
                        // are optional.
                        e->type = typeName(false);
                        if (at(Tok::LParen)) arguments(*e);
                        return e;
                    default: break;
                }
                break;
            default: break;
        }
        fail("an expression");
    }

    const std::vector<Token>& t_;
    size_t endTry_;  // see parser_try.h
    int tries_ = 0;  // Try blocks open
    size_t pos_ = 0;
    int depth_ = 0;
    NativeStackGuard stack_;
};

}  // namespace

// Indexes kOpNames by the enum value, so the table must keep Op's order. Sub and Neg both print as
// "-".
const char* opName(Op op) { return kOpNames[size_t(op)]; }

// Parses the whole token vector in one pass. Every error surfaces through compileError.
AProgram parse(const std::vector<Token>& tokens) { return Parser(tokens).program(); }

}  // namespace script
