/*
 * Implements the rules the solver actions share: converting field text, precision and iteration
 * limits, reading the x() column, assembling script sources and choosing failure messages. The
 * three source builders all begin with the prefix and one kEndOfLine, which is why prefixLength
 * alone gives the reusable part's length. exceptionMessage maps whatever exception ended an action
 * to a fixed text.
 */
#include "solver/action_rules.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "bignum/bigfloat.h"
#include "framework/numbertext.h"
#include "script/lexer.h"
#include "solver/checked_array.h"

double fieldTextToDouble(std::string_view text) { return ValText(text); }

int32_t fieldTextToInt32(std::string_view text) { return Int32FromDouble(ValText(text)); }

int32_t effectivePrecision(int32_t fieldValue) { return fieldValue <= 0 ? 32 : fieldValue; }

int32_t maxIterationsInForce() { return maxIterationsFor(zqGetPrecision()); }

int32_t maxIterationsFor(int32_t p) {
    if (p <= 16)
        return 50;
    // The sum is computed in 64 bits so a very large p cannot overflow before the clamp below. For
    // example, p = 20 gives 50 + 4 × 4 = 66.
    const int64_t limit = 50 + 4 * (int64_t{p} - 16);
    return static_cast<int32_t>(std::min<int64_t>(limit, std::numeric_limits<int32_t>::max()));
}

std::string normalizeLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // A CR directly followed by LF counts as one line end: the LF is skipped, so "a\r\nb"
            // becomes "a\nb" and not "a\n\nb".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void readXColumn(SolverState& s, std::string_view column) {
    const std::string text = normalizeLineEnds(column);
    std::string_view rest = text;
    bool linesLeft = true;  // false once the last line has been taken
    // Once the text runs out, line stays empty, so the remaining entries get zqEquateBF_S of the
    // empty text. For example, n = 3 with "1\n2" stores 1, 2, then the empty-text value.
    for (int32_t i = 0; i < s.n; ++i) {
        std::string_view line;
        if (linesLeft) {
            const size_t end = rest.find('\n');
            line = rest.substr(0, end);
            if (end == std::string_view::npos)
                linesLeft = false;
            else
                rest.remove_prefix(end + 1);
        }
        // element checks i against the upper bound of s.x, so an undersized s.x raises
        // OutOfBoundsException here, after the earlier entries have been stored.
        element(s.x, i) = zqEquateBF_S(std::string(line));
    }
}

namespace {

std::string joinLines(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts)
        out += part;
    return out;
}

}  // namespace

std::string compileSource(std::string_view prefix, std::string_view equations) {
    return joinLines({prefix, kEndOfLine, equations});
}

namespace {

// What ends the equations before a suffix: a line end, and a second one when their last line ends
// in a line continuation, which then continues onto an empty line as it does at the end of
// Compile's source, not onto the suffix's first line.
std::string_view endOfEquations(std::string_view equations) {
    // This is a function-local static, so the string_view returned below still refers to live
    // storage after the function returns.
    static const std::string twoLineEnds = std::string(kEndOfLine) + std::string(kEndOfLine);
    if (script::endsInLineContinuation(std::string(equations)))
        return twoLineEnds;
    return kEndOfLine;
}

}  // namespace

std::string calculateSource(std::string_view prefix, std::string_view equations, std::string_view suffix1) {
    return joinLines({prefix, kEndOfLine, equations, endOfEquations(equations), suffix1, kEndOfLine});
}

std::string iterateSource(std::string_view prefix, std::string_view equations, std::string_view suffix2) {
    return joinLines({prefix, kEndOfLine, equations, endOfEquations(equations), suffix2, kEndOfLine});
}

// This equals the offset where the equations begin in all three assembled sources, since each
// starts with the prefix and one kEndOfLine.
size_t prefixLength(std::string_view prefix) {
    return prefix.size() + kEndOfLine.size();
}

std::string columnText(const BigFloatArray& values, int32_t n) {
    std::string out;
    for (int32_t i = 0; i < n; ++i) {
        out += Str(element(values, i));
        out += kEndOfLine;
    }
    return out;
}

std::string exceptionMessage(std::exception_ptr exception) {
    // A null exception pointer gets the same text as an exception of an unrecognised class.
    if (!exception)
        return "Unknown error!";
    try {
        std::rethrow_exception(exception);
    } catch (const zqBadEntryNumberException&) {
        return "Bad entry number!";
    } catch (const zqDivideByZeroException&) {
        return "Divide by zero error!";
    } catch (const zqNilObjectException&) {
        return "Nil object error!";
    } catch (...) {
        return "Unknown error!";
    }
}
