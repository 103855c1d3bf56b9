#pragma once
// The framework's plain functions: clock, number <-> text conversions, line end.

#include <QString>
#include <cstdint>

#include "numbertext.h"

// Microseconds since an arbitrary fixed point (monotonic), as a Double.
double Microseconds();

// The framework's default text of a Double: integral values below 1e15 in plain digits,
// others with seven significant figures ("0.3333333", "1.234568e+20").
QString Str(double value);

// The number at the start of 'text' (leading blanks skipped): an optional sign, digits with an
// optional point, an optional exponent; also &h, &o and &b integers. 0 when there is none.
double Val(const QString& text);

// Text to Double as used for the numeric fields; the same reading as Val.
double CDbl(const QString& text);

// Int32FromDouble (numbertext.h): a Double as a 32-bit signed integer, truncated and saturated.

// The platform's line end, used where the program joins lines.
QString EndOfLine();
