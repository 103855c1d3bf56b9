#pragma once
// The framework's reading of a number from text (Val), the C syntax's reading of one (the script
// engine's literals and Val), and the conversion of a Double to a 32-bit Integer; Qt-free and
// locale-free so that every layer can use them.

#include <cstdint>
#include <string_view>

// The number at the start of `text`: leading blanks and tabs skipped, then an optional sign,
// digits with an optional point and an optional exponent (or an &h, &o, &b integer); the rest is
// ignored. No number gives 0; beyond the Double range gives an infinity of that sign, below it 0.
double ValText(std::string_view text);

// The number at the start of `text` as the C library's strtod reads it in the "C" locale, whatever
// locale is in force: leading white space skipped, an optional sign, then a decimal number with an
// optional exponent, a 0x hexadecimal one with an optional binary exponent, "inf", "infinity" or
// "nan"; the rest is ignored. No number gives 0; beyond the Double range gives an infinity of
// that sign, below it 0. The decimal point is always '.'.
double CDoubleFromText(std::string_view text);

// Truncated toward zero and saturated at the 32-bit limits; NaN gives 0.
std::int32_t Int32FromDouble(double value);
