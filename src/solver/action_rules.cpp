// Field texts become numbers without locale and without undefined behaviour: the decimal part is
// delimited by hand and read with std::from_chars, and a Double becomes an Integer only after
// truncation and saturation.

#include "solver/action_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "bignum/bigfloat.h"
#include "solver/checked_array.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An &h, &o or &b integer whose digits start at `from`; stops at the first character that is no
// digit of the base.
double radixNumber(std::string_view text, size_t from, int base) {
    double value = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        int digit = base;
        if (isDigit(c))
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = 10 + (c - 'a');
        else if (c >= 'A' && c <= 'F')
            digit = 10 + (c - 'A');
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    return value;
}

// Length of the decimal number at the start of `text` (0 when there is none).
size_t decimalPrefixLength(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && isDigit(text[i])) { ++i; ++digits; }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) { ++i; ++digits; }
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// For a number out of the Double range: true when it is too large, false when too small. The
// decimal magnitude is the position of the first non-zero digit relative to the point plus the
// exponent; beyond the range it is far from zero either way.
bool overflows(std::string_view number) {
    size_t i = (number[0] == '+' || number[0] == '-') ? 1 : 0;
    int64_t magnitude = 0;
    bool leading = true;
    for (; i < number.size() && isDigit(number[i]); ++i) {
        if (number[i] != '0')
            leading = false;
        if (!leading)
            ++magnitude;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; leading && i < number.size() && isDigit(number[i]); ++i) {
            if (number[i] != '0')
                leading = false;
            else
                --magnitude;
        }
        while (i < number.size() && isDigit(number[i]))
            ++i;
    }
    int64_t exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            ++i;
        for (; i < number.size() && isDigit(number[i]); ++i)
            exponent = std::min<int64_t>(exponent * 10 + (number[i] - '0'), 1'000'000'000);
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

}  // namespace

double fieldTextToDouble(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    text.remove_prefix(start);
    if (text.size() >= 2 && text[0] == '&') {
        const char kind = text[1];
        if (kind == 'h' || kind == 'H')
            return radixNumber(text, 2, 16);
        if (kind == 'o' || kind == 'O')
            return radixNumber(text, 2, 8);
        if (kind == 'b' || kind == 'B')
            return radixNumber(text, 2, 2);
    }
    const size_t length = decimalPrefixLength(text);
    if (length == 0)
        return 0;
    std::string_view number = text.substr(0, length);
    const bool negative = number[0] == '-';
    std::string_view unsignedPart = number;
    if (number[0] == '+' || number[0] == '-')
        unsignedPart.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(unsignedPart.data(), unsignedPart.data() + unsignedPart.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = overflows(number) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

int32_t fieldTextToInt32(std::string_view text) {
    const double value = fieldTextToDouble(text);
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (truncated <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(truncated);
}

int32_t effectivePrecision(int32_t fieldValue) { return fieldValue <= 0 ? 32 : fieldValue; }

int32_t maxIterationsFor(int32_t p) {
    if (p <= 16)
        return 50;
    const int64_t limit = 50 + 4 * (int64_t{p} - 16);
    return static_cast<int32_t>(std::min<int64_t>(limit, std::numeric_limits<int32_t>::max()));
}

std::string normalizeLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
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

std::string calculateSource(std::string_view prefix, std::string_view equations, std::string_view suffix1) {
    return joinLines({prefix, kEndOfLine, equations, kEndOfLine, suffix1, kEndOfLine});
}

std::string iterateSource(std::string_view prefix, std::string_view equations, std::string_view suffix2) {
    return joinLines({prefix, kEndOfLine, equations, kEndOfLine, suffix2, kEndOfLine});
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
