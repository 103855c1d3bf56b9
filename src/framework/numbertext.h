#pragma once
// The framework's reading of a number from text (Val) and its conversion of a Double to a 32-bit
// Integer, Qt-free so that Qt-free layers can use them too.

#include <cstdint>
#include <string_view>

// The number at the start of `text`: leading blanks and tabs skipped, then an optional sign,
// digits with an optional point and an optional exponent (or an &h, &o, &b integer); the rest is
// ignored. No number gives 0; beyond the Double range gives an infinity of that sign, below it 0.
double ValText(std::string_view text);

// Truncated toward zero and saturated at the 32-bit limits; NaN gives 0.
std::int32_t Int32FromDouble(double value);
