/*
 * Turns script source text into a flat token vector, evaluating #if/#elseif/#else/#endif as it
 * goes so that lines in inactive branches produce no tokens. Lexer walks the text once with pos_
 * and line_: run() handles each line start (directives, skipping inactive lines), and next() hands
 * each character to a scanner for names, numbers, hex, strings or symbols, each of which pushes a
 * token stamped with the current line. Open #if blocks are a stack of Conditional frames; a branch
 * is active only if its parent was and no earlier branch was taken. Any error throws CompileError
 * through compileError, so lexing stops at the first one. lex, lexPart and endsInLineContinuation
 * each wrap one Lexer.
 */
#include "script/lexer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "framework/numbertext.h"

namespace script {

namespace {

// ORDER KEYWORDS: one entry per Kw, same order.
const char* const kKeywordNames[] = {
    "", "and", "as", "byref", "byval", "call", "case", "class", "const", "continue", "dim", "do",
    "downto", "each", "else", "elseif", "end", "exit", "false", "for", "function", "global", "if",
    "in", "inherits", "is", "loop", "me", "mod", "new", "next", "nil", "not", "or", "private",
    "protected", "public", "redim", "return", "select", "self", "shared", "static", "step", "sub",
    "then", "to", "true", "until", "var", "wend", "while", "xor",
};
// Entry 0 is the empty string so that each index equals its Kw value; the lookup table starts at
// 1, so that entry is never matched.
static_assert(sizeof(kKeywordNames) / sizeof(kKeywordNames[0]) == size_t(Kw::Count_),
              "kKeywordNames follows enum Kw");

// Built on the first call and kept for the program's life. Keys are lowercase, so callers must
// fold a word before looking it up.
const std::unordered_map<std::string, Kw>& keywordTable() {
    static const std::unordered_map<std::string, Kw> table = [] {
        std::unordered_map<std::string, Kw> t;
        for (size_t i = 1; i < size_t(Kw::Count_); ++i) t.emplace(kKeywordNames[i], Kw(i));
        return t;
    }();
    return table;
}

// ASCII only: bytes from 128 up are neither name nor digit characters, so they reach symbol() and
// are reported as '?'.
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Folds ASCII letters only, so the result does not depend on the C locale the way tolower does.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

constexpr int kMaxConditionalDepth = 64;

// One frame per open #if. parentActive is kept so that a later #elseif or #else can never become
// active inside an inactive outer block, and line lets an unclosed #if be reported where it began.
struct Conditional {
    bool parentActive;
    bool taken;     // some branch of this #if has been active
    bool active;    // the current branch is active
    bool sawElse;
    int line;
};

class Lexer {
public:
    // Keeps a reference to src, so the text must outlive the Lexer. firstLine is the number given
    // to the first line.
    Lexer(const std::string& src, Target target, int firstLine = 0) : s_(src), target_(target), line_(firstLine) {}

    // After run(): whether the source ended in a line continuation with no line after it.
    bool continuedAtEnd() const { return continuedAtEnd_; }

    std::vector<Token> run() {
        while (pos_ < s_.size()) {
            if (lineStart_) {
                skipBlanks();
                if (pos_ < s_.size() && s_[pos_] == '#') {
                    directive();
                    continue;
                }
                if (!active()) {
                    skipRestOfLine();
                    continue;
                }
                lineStart_ = false;
            }
            next();
        }
        if (!conds_.empty())
            compileError(conds_.back().line, err::Syntax, "#if without a matching #endif");
        // Closes a last line that has no line break, so the token before Eof is always a Newline
        // when any token was pushed.
        endLine();
        Token eof;
        eof.type = Tok::Eof;
        eof.line = line_;
        out_.push_back(eof);
        return std::move(out_);
    }

private:
    bool active() const { return conds_.empty() || conds_.back().active; }

    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }

    // Consumes a line end at pos_ if there is one; returns whether it did.
    bool lineEnd() {
        // Accepts "\r\n", "\r" or "\n" as a single line end.
        if (pos_ >= s_.size()) return false;
        if (s_[pos_] == '\r') {
            ++pos_;
            if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
        } else if (s_[pos_] == '\n') {
            ++pos_;
        } else {
            return false;
        }
        ++line_;
        lineStart_ = true;
        return true;
    }

    void skipRestOfLine() {
        while (pos_ < s_.size() && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
        // Also marks a line start when the text ends with no line break.
        if (!lineEnd()) lineStart_ = true;
    }

    // Pushes a Newline only after some other token, so blank lines, comment-only lines and
    // repeated line ends add nothing. It takes the line of the last token, not line_, because a
    // continuation may already have moved line_ on.
    void endLine() {
        if (!out_.empty() && out_.back().type != Tok::Newline) {
            Token t;
            t.type = Tok::Newline;
            t.line = out_.back().line;
            out_.push_back(std::move(t));
        }
    }

    // The reference points into out_ and is valid only until the next push.
    Token& push(Tok type) {
        Token t;
        t.type = type;
        t.line = line_;
        out_.push_back(std::move(t));
        return out_.back();
    }

    void next() {
        char c = s_[pos_];
        // NUL, form feed and vertical tab are skipped like blanks.
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0') {
            ++pos_;
            return;
        }
        if (c == '\r' || c == '\n') {
            endLine();
            lineEnd();
            return;
        }
        // The line end is left in place, so the next call still emits the Newline for this line.
        if (c == '\'' || (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/')) {
            while (pos_ < s_.size() && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
            return;
        }
        // Tested before identifier() because '_' can also start a name.
        if (c == '_' && continuation()) return;
        if (isIdentStart(c)) return identifier();
        // A '.' before a digit starts a number only when no operand comes before it: in "(.5)" it
        // gives 0.5, while after a name, ')' or literal it is a Dot, as in member access.
        if (isDigit(c) || (c == '.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]) && !afterOperand()))
            return number();
        if (c == '"') return stringLiteral();
        // The h in "&h" may be either case.
        if (c == '&' && pos_ + 1 < s_.size() && lower(s_[pos_ + 1]) == 'h') return hexLiteral();
        symbol();
    }

    // A '_' standing alone before the line end joins the next line to this one.
    bool continuation() {
        // A '_' followed directly by a name character, as in "_x", is an identifier instead.
        size_t p = pos_ + 1;
        if (p < s_.size() && isIdentChar(s_[p])) return false;
        while (p < s_.size() && (s_[p] == ' ' || s_[p] == '\t')) ++p;
        // A comment may follow the '_' on the same line.
        if (p < s_.size() && (s_[p] == '\'' || (s_[p] == '/' && p + 1 < s_.size() && s_[p + 1] == '/')))
            while (p < s_.size() && s_[p] != '\r' && s_[p] != '\n') ++p;
        if (p < s_.size() && s_[p] != '\r' && s_[p] != '\n') return false;
        // The line end is consumed without a Newline, and lineStart_ is cleared so the joined line
        // is not checked for a directive or for being inactive.
        pos_ = p;
        // True only when the text ends right after the '_' and its blanks or comment, with no line
        // break at all.
        continuedAtEnd_ = !lineEnd();
        lineStart_ = false;
        return true;
    }

    // Token kinds that can end an operand; next() uses this to tell a decimal like .5 from a Dot.
    bool afterOperand() const {
        if (out_.empty()) return false;
        Tok t = out_.back().type;
        return t == Tok::Ident || t == Tok::RParen || t == Tok::Int || t == Tok::Dbl ||
               t == Tok::Str || (t == Tok::Keyword && (out_.back().kw == Kw::Me || out_.back().kw == Kw::Self));
    }

    void identifier() {
        size_t b = pos_;
        while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
        std::string spelling = s_.substr(b, pos_ - b);
        std::string folded = spelling;
        for (char& ch : folded) ch = lower(ch);
        // Rem in any case starts a comment that runs to the line end.
        if (folded == "rem") {
            while (pos_ < s_.size() && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
            return;
        }
        auto it = keywordTable().find(folded);
        Token& t = push(it == keywordTable().end() ? Tok::Ident : Tok::Keyword);
        if (it != keywordTable().end()) t.kw = it->second;
        // text holds the lowercase form used for matching; spelling keeps the case as written, so
        // "Dim" gives the keyword for "dim" with spelling "Dim".
        t.text = std::move(folded);
        t.spelling = std::move(spelling);
    }

    void number() {
        size_t b = pos_;
        bool isDouble = false;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            isDouble = true;
            ++pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        }
        // The e counts only when a digit follows it, after an optional sign; otherwise it stays in
        // place and the check below rejects it, so "1e" is an error while "1.5e+3" gives a Double
        // of 1500.
        if (pos_ < s_.size() && lower(s_[pos_]) == 'e') {
            size_t p = pos_ + 1;
            if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) ++p;
            if (p < s_.size() && isDigit(s_[p])) {
                isDouble = true;
                pos_ = p;
                while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
            }
        }
        // Rejects text such as "12abc".
        if (pos_ < s_.size() && isIdentStart(s_[pos_]))
            compileError(line_, err::Syntax, "a name cannot follow a number directly");
        std::string text = s_.substr(b, pos_ - b);
        const double d = CDoubleFromText(text);  // the point is '.' whatever the C locale
        // Only text without a point or exponent can become an Int, so "1e3" is a Double even
        // though it is whole. "2147483647" gives an Int; "2147483648" gives a Double.
        if (!isDouble && d <= 2147483647.0) {
            Token& t = push(Tok::Int);
            t.ival = int32_t(d);  // digits only, so d is that integer exactly
            return;
        }
        // Fails when the value is not finite, as for "1e999".
        if (!std::isfinite(d)) compileError(line_, err::Syntax, "number out of range: " + text);
        Token& t = push(Tok::Dbl);  // an integer too large for Integer becomes a Double
        t.dval = d;
    }

    void hexLiteral() {
        pos_ += 2;
        size_t b = pos_;
        uint64_t v = 0;
        // Leading zeros keep v small, so any number of them is accepted; nine significant digits
        // push v past 32 bits and fail.
        while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
            char ch = lower(s_[pos_]);
            v = (v << 4) | uint64_t(ch <= '9' ? ch - '0' : ch - 'a' + 10);
            if (v > 0xFFFFFFFFull) compileError(line_, err::Syntax, "hexadecimal number too large");
            ++pos_;
        }
        if (pos_ == b) compileError(line_, err::Syntax, "digits expected after &h");
        Token& t = push(Tok::Int);
        // The 32 bits wrap into the signed range, so "&hFFFFFFFF" gives -1 and "&h80000000" gives
        // the smallest Integer.
        t.ival = int32_t(uint32_t(v));
    }

    // There are no escapes except a doubled quote, which stands for one: "a""b" gives a"b. A
    // string cannot run past its line.
    void stringLiteral() {
        std::string text;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size() || s_[pos_] == '\r' || s_[pos_] == '\n')
                compileError(line_, err::EndQuoteMissing, "end quote missing");
            char ch = s_[pos_++];
            if (ch == '"') {
                if (pos_ < s_.size() && s_[pos_] == '"') {
                    text += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            text += ch;
        }
        push(Tok::Str).text = std::move(text);
    }

    void symbol() {
        char c = s_[pos_++];
        char n = pos_ < s_.size() ? s_[pos_] : '\0';
        // Consumes the second character of a two-character operator and pushes its token.
        auto two = [&](Tok t) {
            ++pos_;
            push(t);
        };
        switch (c) {
            case '+': if (n == '=') return two(Tok::PlusEq); push(Tok::Plus); return;
            case '-': if (n == '=') return two(Tok::MinusEq); push(Tok::Minus); return;
            case '*': if (n == '=') return two(Tok::StarEq); push(Tok::Star); return;
            case '/': if (n == '=') return two(Tok::SlashEq); push(Tok::Slash); return;
            case '\\': push(Tok::Backslash); return;
            case '^': push(Tok::Caret); return;
            case '=': push(Tok::Eq); return;
            case '<':
                if (n == '>') return two(Tok::Ne);
                if (n == '=') return two(Tok::Le);
                push(Tok::Lt);
                return;
            case '>': if (n == '=') return two(Tok::Ge); push(Tok::Gt); return;
            case '(': push(Tok::LParen); return;
            case ')': push(Tok::RParen); return;
            case ',': push(Tok::Comma); return;
            case '.': push(Tok::Dot); return;
            default: break;
        }
        // Reached by '&' without h, by '#' in the middle of a line and by any unlisted character;
        // unprintable ones are shown as '?'.
        compileError(line_, err::Syntax, std::string("unexpected character '") +
                                             (c >= 32 && c < 127 ? std::string(1, c) : "?") + "'");
    }

    // ---- conditional compilation ----

    void directive() {
        // Kept before the rest of the line is consumed, since skipRestOfLine advances line_.
        int dline = line_;
        ++pos_;  // '#'
        skipBlanks();
        size_t b = pos_;
        while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
        std::string word = s_.substr(b, pos_ - b);
        for (char& ch : word) ch = lower(ch);
        if (word == "if") {
            if (conds_.size() >= size_t(kMaxConditionalDepth))
                compileError(dline, err::ParserStack, "#if nested too deeply");
            bool parent = active();
            // Inside an inactive block the condition is not read, so unknown names there are not
            // errors, but the frame is still pushed so that the matching #endif pops the right
            // one.
            bool value = parent ? condition(dline) : (skipCondition(), false);
            conds_.push_back({parent, value, parent && value, false, dline});
        } else if (word == "elseif") {
            // sawElse also makes an #elseif that comes after #else an error.
            if (conds_.empty() || conds_.back().sawElse)
                compileError(dline, err::ElseWithoutIf, "#elseif without matching #if");
            Conditional& c = conds_.back();
            // The condition is evaluated only while the parent is active and no earlier branch was
            // taken; after that, later conditions are skipped unchecked.
            bool value = (c.parentActive && !c.taken) ? condition(dline) : (skipCondition(), false);
            c.active = c.parentActive && !c.taken && value;
            c.taken = c.taken || c.active;
        } else if (word == "else") {
            if (conds_.empty() || conds_.back().sawElse)
                compileError(dline, err::ElseWithoutIf, "#else without matching #if");
            Conditional& c = conds_.back();
            c.sawElse = true;
            // #else is active only when no earlier branch was taken. Whatever follows #else or
            // #endif on its line is ignored.
            c.active = c.parentActive && !c.taken;
            c.taken = true;
            skipCondition();
        } else if (word == "endif") {
            if (conds_.empty()) compileError(dline, err::EndifWithoutIf, "#endif without matching #if");
            conds_.pop_back();
            skipCondition();
        } else if (word == "pragma" || !active()) {
            skipCondition();
        } else {
            compileError(dline, err::Syntax, "unknown directive #" + word);
        }
        skipRestOfLine();
    }

    void skipCondition() {
        while (pos_ < s_.size() && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
    }

    // Reads the words of a #if condition up to the line end.
    std::vector<std::string> conditionWords(int dline) {
        // Words are single parentheses or runs of name characters, digits included, so "1" becomes
        // the word "1"; a comment ends the condition, and a trailing "then" is dropped. Example:
        // "TargetLinux And Not (DebugBuild) Then" gives targetlinux, and, not, (, debugbuild, ).
        std::vector<std::string> w;
        while (pos_ < s_.size() && s_[pos_] != '\r' && s_[pos_] != '\n') {
            char c = s_[pos_];
            if (c == ' ' || c == '\t') { ++pos_; continue; }
            if (c == '\'' || (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/')) break;
            if (c == '(' || c == ')') { w.emplace_back(1, c); ++pos_; continue; }
            if (isIdentChar(c)) {
                size_t b = pos_;
                while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
                std::string word = s_.substr(b, pos_ - b);
                for (char& ch : word) ch = lower(ch);
                w.push_back(std::move(word));
                continue;
            }
            if (c == '"') compileError(dline, err::IfConditionBoolean, "#if condition must be a boolean");
            compileError(dline, err::Syntax, "unexpected character in #if condition");
        }
        if (!w.empty() && w.back() == "then") w.pop_back();
        return w;
    }

    // Not binds tightest, then And, then Or and Xor from left to right. Tracing the example above
    // for Linux: not applied to (false) is true, and true And true is true. Words left over are an
    // error.
    bool condition(int dline) {
        words_ = conditionWords(dline);
        wpos_ = 0;
        if (words_.empty()) compileError(dline, err::IfWithoutCondition, "#if without a condition");
        bool v = condOr(dline, 0);
        if (wpos_ != words_.size()) compileError(dline, err::Syntax, "unexpected '" + words_[wpos_] + "' in #if condition");
        return v;
    }
    bool condOr(int dline, int depth) {
        bool v = condAnd(dline, depth);
        // Both operands are always parsed, even when the left one already decides the result, so
        // an error on either side is still reported.
        while (wpos_ < words_.size() && (words_[wpos_] == "or" || words_[wpos_] == "xor")) {
            bool isXor = words_[wpos_++] == "xor";
            bool r = condAnd(dline, depth);
            v = isXor ? (v != r) : (v || r);
        }
        return v;
    }
    bool condAnd(int dline, int depth) {
        bool v = condNot(dline, depth);
        while (wpos_ < words_.size() && words_[wpos_] == "and") {
            ++wpos_;
            bool r = condNot(dline, depth);
            v = v && r;
        }
        return v;
    }
    bool condNot(int dline, int depth) {
        // Only Not and parentheses add depth; long And or Or chains do not.
        if (depth > 32) compileError(dline, err::ParserStack, "#if condition nested too deeply");
        if (wpos_ >= words_.size()) compileError(dline, err::Syntax, "#if condition ends early");
        const std::string& w = words_[wpos_++];
        if (w == "not") return !condNot(dline, depth + 1);
        if (w == "(") {
            bool v = condOr(dline, depth + 1);
            if (wpos_ >= words_.size() || words_[wpos_] != ")") compileError(dline, err::Syntax, "')' expected in #if condition");
            ++wpos_;
            return v;
        }
        if (w == "true") return true;
        if (w == "false") return false;
        if (w == "targetwin32" || w == "targetwindows") return target_ == Target::Win32;
        if (w == "targetmacos" || w == "targetmacosx" || w == "targetcocoa") return target_ == Target::MacOS;
        if (w == "targetlinux") return target_ == Target::Linux;
        // These names are always true, and the names below are always false, whatever the target.
        if (w == "targetdesktop" || w == "target64bit") return true;
        if (w == "target32bit" || w == "debugbuild" || w == "targetweb" || w == "targetios" || w == "targetconsole")
            return false;
        // A numeric word gives IfConditionBoolean; any other unknown name gives
        // IfConditionConstant.
        if (isDigit(w[0])) compileError(dline, err::IfConditionBoolean, "#if condition must be a boolean");
        compileError(dline, err::IfConditionConstant, "#if condition must be a constant: " + w);
    }

    const std::string& s_;
    Target target_;
    size_t pos_ = 0;
    int line_ = 0;
    bool lineStart_ = true;
    bool continuedAtEnd_ = false;
    std::vector<Token> out_;
    std::vector<Conditional> conds_;
    std::vector<std::string> words_;
    // words_ and wpos_ are shared by the recursive condition parsers while one condition is read.
    size_t wpos_ = 0;
};

}  // namespace

// Numbers lines from 0.
std::vector<Token> lex(const std::string& source, Target target) {
    return Lexer(source, target).run();
}

// continuedAtEnd may be null; it is written only when lexing finishes without throwing.
std::vector<Token> lexPart(const std::string& source, Target target, int firstLine, bool* continuedAtEnd) {
    Lexer lexer(source, target, firstLine);
    std::vector<Token> tokens = lexer.run();
    if (continuedAtEnd) *continuedAtEnd = lexer.continuedAtEnd();
    return tokens;
}

// True only when the text ends in a '_' continuation with no line break after it.
bool endsInLineContinuation(const std::string& source) {
    // A text that lexes cleanly ends outside every #if block, so the target cannot matter.
    Lexer lexer(source, Target::Linux);
    try {
        lexer.run();
    } catch (const CompileError&) {
        return false;  // compiling it reports the error
    }
    return lexer.continuedAtEnd();
}

// Capitalizes the first letter of each keyword, with hand-written case for the compound words, so
// "elseif" is shown as "ElseIf". The vector is static and never changed, so the pointer stays
// valid for the program's life; index 0 gives "".
const char* keywordName(Kw kw) {
    // Written as people write them, for messages.
    static const std::vector<std::string> display = [] {
        std::vector<std::string> d;
        for (const char* k : kKeywordNames) {
            std::string w = k;
            if (!w.empty()) w[0] = char(w[0] - 'a' + 'A');
            if (w == "Elseif") w = "ElseIf";
            if (w == "Redim") w = "ReDim";
            if (w == "Downto") w = "DownTo";
            if (w == "Byval") w = "ByVal";
            if (w == "Byref") w = "ByRef";
            d.push_back(w);
        }
        return d;
    }();
    return display[size_t(kw)].c_str();
}

}  // namespace script
