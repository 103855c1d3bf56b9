// The BigFloat handle, the precision settings and the checks shared by every operation.
//
// A value is one heap block: reference count, MPFR header and limbs (see Rep). A handle holds a
// pointer to the block or nothing (nil). Copying a handle counts up, destroying it counts down and
// frees the block at zero.
//
// Precision model. The working precision p (figures) gives w = ceil(p log2 10) working bits. A
// value is made with w + 32 bits, at the precision in force when it is made, and keeps them.
// Arithmetic rounds correctly into those bits; functions computed with Arb are certain to
// w + 24 of them. Operator_Compare rounds both sides to w bits and compares those: noise in the
// guard bits never makes two values differ, so a Newton step that changes nothing at the working
// precision compares equal to its base point. Rounding keeps signs and never turns a non-zero
// value into zero, so a tiny value still compares unequal to 0.
// Settings outside 1 to 100,000 figures are clamped to that range (kMinDigits, kMaxDigits), and
// zqGetPrecision reports the clamped value. The exponent range is MPFR's default, about
// 10^(+-323,000,000); results beyond it raise zqOverflowOrNegativeException.

#include <cmath>
#include <charconv>
#include <new>
#include <utility>

#include "bignum/arb_eval.h"
#include "bignum/bignum_internal.h"
#include "framework/run_watch.h"

#include <cstdint>

namespace bignum {
namespace {

// The settings, in figures, and the working precision in bits derived from the first.
int32_t gDigits = 32;
int32_t gOutputDigits = 32;
mpfr_prec_t gWorkingBits = 107;  // bitsForDigits(32)

int32_t clampDigits(int32_t digits) noexcept {
    if (digits < kMinDigits) return kMinDigits;
    if (digits > kMaxDigits) return kMaxDigits;
    return digits;
}

}  // namespace

mpfr_prec_t bitsForDigits(int32_t digits) noexcept {
    // log2(10) rounded up in 2^-32 units, so the product never falls short of the exact one.
    constexpr unsigned long long kLog2Ten = 14267572565ULL;  // ceil(log2(10) * 2^32)
    const unsigned long long scaled = static_cast<unsigned long long>(digits) * kLog2Ten;
    return static_cast<mpfr_prec_t>((scaled + 0xFFFFFFFFULL) >> 32);
}

mpfr_prec_t workingBits() noexcept { return gWorkingBits; }
mpfr_prec_t valueBits() noexcept { return gWorkingBits + kGuardBits; }

constexpr size_t kCacheLine = 64;
constexpr size_t kAlignFromBytes = 256;

namespace {

// Bytes of the block behind a value of the given precision.
size_t blockBytes(mpfr_prec_t bits) noexcept {
    const size_t limbBytes = mpfr_custom_get_size(bits);
    const size_t pad = limbBytes >= kAlignFromBytes ? kCacheLine - 1 : 0;
    return sizeof(BigFloat::Rep) + pad + limbBytes + runwatch::kBlockOverhead;
}

}  // namespace

BigFloat::Rep* newRep(mpfr_prec_t bits) {
    const size_t limbBytes = mpfr_custom_get_size(bits);
    // Long limb arrays start on a cache line: the limb loops then run at the same speed wherever
    // the allocator placed the block (measured: up to a fifth slower at 1,000 figures otherwise).
    const size_t pad = limbBytes >= kAlignFromBytes ? kCacheLine - 1 : 0;
    const size_t bytes = sizeof(BigFloat::Rep) + pad + limbBytes;
    const size_t counted = bytes + runwatch::kBlockOverhead;
    runwatch::charge(counted);  // may end the calculation: before anything is held
    void* block;
    try {
        block = ::operator new(bytes);
    } catch (...) {
        runwatch::refund(counted);
        throw;
    }
    auto* rep = static_cast<BigFloat::Rep*>(block);
    rep->refs = 1;
    rep->bytes = counted;
    auto at = reinterpret_cast<uintptr_t>(block) + sizeof(BigFloat::Rep);
    at = (at + pad) & ~static_cast<uintptr_t>(pad);
    void* limbs = reinterpret_cast<void*>(at);
    mpfr_custom_init(limbs, bits);
    mpfr_custom_init_set(&rep->num, MPFR_ZERO_KIND, 0, bits, limbs);
    return rep;
}

}  // namespace bignum

size_t zqValueBytes() noexcept { return bignum::blockBytes(bignum::valueBits()); }

namespace bignum {

BigFloat makeValue() { return BigFloat(newRep(valueBits())); }

mpfr_srcptr need(const BigFloat& x, const char* op) {
    if (x.isNil()) throw zqNilObjectException(std::string(op) + ": nil BigFloat argument");
    return x.rep()->ptr();
}

std::string describe(double x) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 17).ptr;
    return std::string(buf, end);
}

void finish(BigFloat& r, const char* op) {
    mpfr_ptr v = mp(r);
    if (mpfr_regular_p(v)) return;
    finishIrregular(v, mpfr_zero_p(v) && mpfr_underflow_p(), op);
}

void finishIrregular(mpfr_ptr v, bool underflowed, const char* op) {
    if (mpfr_inf_p(v))
        throw zqOverflowOrNegativeException(std::string(op) + ": result beyond the exponent range");
    if (mpfr_nan_p(v)) throw zqBadInputException(std::string(op) + ": result is not a real number");
    if (underflowed) {
        mpfr_clear_underflow();
        throw zqOverflowOrNegativeException(std::string(op) +
                                            ": result too small for the exponent range");
    }
    mpfr_set_zero(v, 1);
}

void checkDouble(double d, const char* op) {
    if (std::isnan(d)) throw zqBadInputException(std::string(op) + ": Double argument is NaN");
    if (std::isinf(d))
        throw zqOverflowOrNegativeException(std::string(op) + ": Double argument is infinite");
}

void raiseDivideByZero(const char* op) {
    throw zqDivideByZeroException(std::string(op) + ": division by zero");
}

void raiseDomain(const char* op, const std::string& what) {
    throw zqBadInputException(std::string(op) + ": " + what);
}

bool isInteger(mpfr_srcptr x) noexcept { return mpfr_integer_p(x) != 0; }

bool isNonPositiveInteger(mpfr_srcptr x) noexcept {
    return mpfr_sgn(x) <= 0 && mpfr_integer_p(x);
}

bool isOddInteger(mpfr_srcptr x) noexcept {
    // An integer whose exponent exceeds its precision has trailing zero bits: even.
    if (mpfr_zero_p(x) || mpfr_get_exp(x) > mpfr_get_prec(x)) return false;
    mpfr_t half;
    mpfr_init2(half, mpfr_get_prec(x));
    mpfr_div_2ui(half, x, 1, MPFR_RNDN);  // exact
    const bool odd = !mpfr_integer_p(half);
    mpfr_clear(half);
    return odd;
}

// --- the Arb loop's helpers ---

slong nextArbPrecision(slong prec, slong target, slong acc) noexcept {
    if (acc > 0) return prec + (target - acc) + 32;  // the loss seen this round, and some
    return prec * 2;                                // the ball says nothing yet
}

slong arbPrecisionCap(slong target) noexcept {
    // Enough for cancellation of tens of thousands of bits (sin of 1e10000, say) at any target.
    return 8 * target + 65536;
}

slong growingExponent(mpfr_srcptr x) noexcept {
    if (!mpfr_regular_p(x)) return 0;
    const mpfr_exp_t e = mpfr_get_exp(x);
    return e > 0 && e <= kMaxGrowingExponent ? static_cast<slong>(e) : 0;
}

slong reductionAllowance(mpfr_srcptr x) noexcept { return growingExponent(x) / 2; }

BigFloat roundArb(arb_srcptr res, const char* op) {
    BigFloat r = makeValue();
    mpfr_clear_flags();
    // arf_get_mpfr copies Arb's exponent as it is; mpfr_check_range turns one outside MPFR's
    // exponent range into an overflow or underflow, which finish() then raises.
    const int inexact = arf_get_mpfr(mp(r), arb_midref(res), MPFR_RNDN);
    mpfr_check_range(mp(r), inexact, MPFR_RNDN);
    finish(r, op);
    return r;
}

void raisePrecisionNotMet(const char* op) {
    throw zqPrecisionNotMetException(std::string(op) +
                                     ": result could not be made certain at this precision");
}

}  // namespace bignum

using namespace bignum;

// --- handle ---

BigFloat::BigFloat(Rep* adopted) noexcept : rep_(adopted) {}

bool BigFloat::sameValue(const BigFloat& other) const noexcept {
    return rep_ != nullptr && rep_ == other.rep_;
}

BigFloat::BigFloat(double x) : BigFloat(Operator_Convert(x)) {}

BigFloat BigFloat::Operator_Convert(double x) {
    checkDouble(x, "BigFloat from Double");
    BigFloat r = makeValue();
    mpfr_set_d(mp(r), x, MPFR_RNDN);
    finish(r, "BigFloat from Double");
    return r;
}

// --- precision settings ---

void zqSetPrecision(int32_t prec) {
    gDigits = clampDigits(prec);
    gWorkingBits = bitsForDigits(gDigits);
}

int32_t zqGetPrecision() { return gDigits; }

void zqSetOutputPrecision(int32_t prec) { gOutputDigits = clampDigits(prec); }

int32_t zqGetOutputPrecision() { return gOutputDigits; }

BigFloat bignum::exactValue(long n) {
    BigFloat r = makeValue();
    mpfr_set_si(mp(r), n, MPFR_RNDN);
    return r;
}
