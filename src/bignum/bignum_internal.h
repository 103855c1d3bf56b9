#pragma once
// Shared machinery of the big-number component's implementation files: the value block behind a
// BigFloat handle, the precision settings in bits, the checks every operation ends with, and the
// Arb evaluation loop. Only the component's .cpp files include this header (it pulls in mpfr.h).

#include <mpfr.h>

#include <cstddef>
#include <string>
#include <type_traits>

#include "bignum/bigfloat.h"

// One allocation per value: the reference count, the block's size, the MPFR header and, right
// behind them, the limbs (mpfr_custom_*). The precision of a value never changes, so the limbs
// never move.
// The count is not atomic: values belong to the one thread that runs the program's numbers.
struct BigFloat::Rep {
    long refs;
    size_t bytes;  // the block's, as the run watch counts it: what it is refunded when the block goes
    __mpfr_struct num;

    mpfr_ptr ptr() noexcept { return &num; }
    mpfr_srcptr ptr() const noexcept { return &num; }
};
static_assert(std::is_standard_layout_v<BigFloat::Rep> && offsetof(BigFloat::Rep, refs) == 0,
              "the handle reaches the count through the block's address");
static_assert(offsetof(BigFloat::Rep, bytes) == sizeof(long) && sizeof(size_t) == sizeof(long),
              "BigFloat::blockBytes reads the size right behind the count");

namespace bignum {

// Precision limits in significant decimal figures. Below the minimum a setting is raised to it,
// above the maximum lowered to it, so no setting can ask for an unbounded allocation.
inline constexpr int32_t kMinDigits = 1;
inline constexpr int32_t kMaxDigits = 100000;
// Bits every value carries beyond the working precision. Comparisons round them away, so
// rounding noise below the working precision never makes two values differ.
inline constexpr mpfr_prec_t kGuardBits = 32;

// Bits needed to hold the given decimal figures: ceil(digits * log2(10)).
mpfr_prec_t bitsForDigits(int32_t digits) noexcept;
// The working precision in bits (what comparisons round to) and the precision of new values.
mpfr_prec_t workingBits() noexcept;
mpfr_prec_t valueBits() noexcept;

// A new value block of the given precision holding zero, with a reference count of 1.
BigFloat::Rep* newRep(mpfr_prec_t bits);
// A new handle whose value block has the precision of new values.
BigFloat makeValue();

inline mpfr_ptr mp(BigFloat& x) noexcept { return const_cast<BigFloat::Rep*>(x.rep())->ptr(); }
// The MPFR value behind a handle; raises zqNilObjectException for nil, naming the operation.
mpfr_srcptr need(const BigFloat& x, const char* op);

// The value's decimal text with the given significant figures, correctly rounded, as Str writes
// it ("0", "-1.25", "3e-8", "1.5e+40"); the point is '.' whatever the C locale.
std::string decimalText(mpfr_srcptr v, int32_t figures);
// Short text of a value for exception messages (17 figures, independent of the settings).
std::string describe(mpfr_srcptr x);
std::string describe(double x);

// Ends an MPFR operation whose result is r: an infinity becomes zqOverflowOrNegativeException, a
// NaN zqBadInputException, an underflow to zero (flag set since the last mpfr_clear_flags)
// zqOverflowOrNegativeException; a zero is made +0 so that no value is a negative zero.
void finish(BigFloat& r, const char* op);
// The part of finish() for a result v that is not a regular number; `underflowed` tells a zero
// that an underflow made from an exact zero.
void finishIrregular(mpfr_ptr v, bool underflowed, const char* op);
// The double as an exact MPFR operand: NaN raises zqBadInputException and an infinity
// zqOverflowOrNegativeException.
void checkDouble(double d, const char* op);

[[noreturn]] void raiseDivideByZero(const char* op);
[[noreturn]] void raiseDomain(const char* op, const std::string& what);

bool isInteger(mpfr_srcptr x) noexcept;
// x is 0, -1, -2, ...
bool isNonPositiveInteger(mpfr_srcptr x) noexcept;
// x is an odd integer (only meaningful when isInteger(x)).
bool isOddInteger(mpfr_srcptr x) noexcept;

}  // namespace bignum

namespace bignum {

// Runs set(r) on a fresh value r at the precision of new values and ends it with finish().
template <class Set>
BigFloat compute(const char* op, Set&& set) {
    BigFloat r = makeValue();
    mpfr_clear_flags();
    set(mp(r));
    finish(r, op);
    return r;
}

// The small integer n as a new value: exact results that need no computing.
BigFloat exactValue(long n);

}  // namespace bignum
