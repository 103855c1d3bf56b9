// Text to number the way the framework reads field texts, without locale and without undefined
// behaviour: the decimal part is delimited by hand and read with std::from_chars, and a Double
// becomes an Integer only after truncation and saturation. Qt-free, so that the solver's rules
// and the Qt layer share it.

#include "framework/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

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
// magnitude is the position of the first non-zero digit relative to the point (in digits of the
// base) plus the exponent (decimal after e, binary after p for hexadecimal); beyond the range it
// is far from zero either way.
bool overflows(std::string_view number, bool hexadecimal = false) {
    const auto isBaseDigit = [hexadecimal](char c) {
        return isDigit(c) || (hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    };
    const char exponentMark = hexadecimal ? 'p' : 'e', upperExponentMark = hexadecimal ? 'P' : 'E';
    size_t i = (number[0] == '+' || number[0] == '-') ? 1 : 0;
    int64_t magnitude = 0;
    bool leading = true;
    for (; i < number.size() && isBaseDigit(number[i]); ++i) {
        if (number[i] != '0')
            leading = false;
        if (!leading)
            ++magnitude;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; leading && i < number.size() && isBaseDigit(number[i]); ++i) {
            if (number[i] != '0')
                leading = false;
            else
                --magnitude;
        }
        while (i < number.size() && isBaseDigit(number[i]))
            ++i;
    }
    if (hexadecimal)
        magnitude *= 4;
    int64_t exponent = 0;
    if (i < number.size() && (number[i] == exponentMark || number[i] == upperExponentMark)) {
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

// White space as the C library's isspace has it in the "C" locale.
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

double ValText(std::string_view text) {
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


std::int32_t Int32FromDouble(double value) {
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (truncated <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(truncated);
}

double CDoubleFromText(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && isCSpace(text[start]))
        ++start;
    text.remove_prefix(start);
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    const bool hexadecimal = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hexadecimal)
        text.remove_prefix(2);
    // Without digits the text reads as no number, or with "0x" as the signed 0 before the x. A
    // minus here is not part of the number for strtod, though from_chars would take it.
    const double noDigits = hexadecimal && negative ? -0.0 : 0.0;
    if (text.empty() || text[0] == '-')
        return noDigits;
    double value = 0;
    const auto format = hexadecimal ? std::chars_format::hex : std::chars_format::general;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (result.ec == std::errc::invalid_argument)
        return noDigits;
    if (result.ec == std::errc::result_out_of_range)
        value = overflows(text.substr(0, static_cast<size_t>(result.ptr - text.data())), hexadecimal)
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    return negative ? -value : value;
}
