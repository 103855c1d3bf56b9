#pragma once
// BigFloat: an immutable arbitrary-precision binary floating-point value, shared by a
// reference-counted handle. A default-constructed handle is nil; every operation on or with a nil
// handle raises zqNilObjectException. Every operation returns a new value at the working
// precision in force when it runs.
//
// Only the implementation files include mpfr.h and the Arb headers.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "bignum/zq_exceptions.h"
#include "framework/run_watch.h"

class BigFloat {
public:
    BigFloat() noexcept = default;                  // nil
    explicit BigFloat(double x);                    // the number x
    explicit BigFloat(const std::string& inputString);  // the number the decimal text writes

    // Assigning a Double to a BigFloat: a new value holding x.
    static BigFloat Operator_Convert(double x);

    bool isNil() const noexcept { return rep_ == nullptr; }
    explicit operator bool() const noexcept { return !isNil(); }
    // True when both handles share one value object (not a numeric comparison).
    bool sameValue(const BigFloat& other) const noexcept;

    BigFloat Operator_Negate() const;

    BigFloat Operator_Add(const BigFloat& rhs) const;
    BigFloat Operator_Add(double rhs) const;
    BigFloat Operator_Subtract(const BigFloat& rhs) const;
    BigFloat Operator_Subtract(double rhs) const;
    BigFloat Operator_SubtractRight(double lhs) const;  // lhs - this
    BigFloat Operator_Multiply(const BigFloat& rhs) const;
    BigFloat Operator_Multiply(double rhs) const;
    BigFloat Operator_Divide(const BigFloat& rhs) const;
    BigFloat Operator_Divide(double rhs) const;
    BigFloat Operator_Divide(int32_t rhs) const;
    BigFloat Operator_DivideRight(double lhs) const;    // lhs / this

    BigFloat Operator_Power(const BigFloat& exponent) const;
    BigFloat Operator_Power(double exponent) const;
    BigFloat Operator_Power(int32_t exponent) const;

    // Sign of (this - rhs) at the working precision: -1, 0 or 1.
    int32_t Operator_Compare(const BigFloat& rhs) const;
    int32_t Operator_Compare(int32_t rhs) const;
    int32_t Operator_Compare(double rhs) const;

    // --- implementation detail below; see bigfloat.cpp ---
    struct Rep;
    explicit BigFloat(Rep* adopted) noexcept;
    // Handles are copied and dropped everywhere, so these stay inline.
    ~BigFloat() {
        if (rep_ && --refs(rep_) == 0) {
            runwatch::refund(blockBytes(rep_));
            ::operator delete(rep_);
        }
    }
    BigFloat(const BigFloat& other) noexcept : rep_(other.rep_) {
        if (rep_) ++refs(rep_);
    }
    BigFloat(BigFloat&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
    BigFloat& operator=(const BigFloat& other) noexcept {
        BigFloat copy(other);
        std::swap(rep_, copy.rep_);
        return *this;
    }
    BigFloat& operator=(BigFloat&& other) noexcept {
        BigFloat taken(std::move(other));
        std::swap(rep_, taken.rep_);
        return *this;
    }
    const Rep* rep() const noexcept { return rep_; }

private:
    // The count is a Rep's first member (checked where Rep is defined); one allocation holds it all.
    static long& refs(Rep* r) noexcept { return *reinterpret_cast<long*>(r); }
    // The bytes the run watch counts for a value's block while the value lives; the block keeps
    // them right behind its count (checked where Rep is defined).
    static size_t blockBytes(const Rep* r) noexcept { return reinterpret_cast<const size_t*>(r)[1]; }
    Rep* rep_ = nullptr;
};

// Decimal text in and out.
BigFloat zqEquateBF_S(const std::string& inputString);
std::string Str(const BigFloat& x);

// Bytes the heap block of one value made now takes (its handle aside).
size_t zqValueBytes() noexcept;

// Working and output precisions, in significant decimal figures (global settings).
void zqSetPrecision(int32_t prec);
int32_t zqGetPrecision();
void zqSetOutputPrecision(int32_t prec);
int32_t zqGetOutputPrecision();

// Elementary functions.
BigFloat zqAbs(const BigFloat& x);
BigFloat zqSqr(const BigFloat& x);
BigFloat zqSqrt(const BigFloat& x);
BigFloat zqLog(const BigFloat& x);
BigFloat zqExp(const BigFloat& x);
BigFloat zqSin(const BigFloat& x);
BigFloat zqCos(const BigFloat& x);
BigFloat zqTan(const BigFloat& x);
BigFloat zqASin(const BigFloat& x);
BigFloat zqACos(const BigFloat& x);
BigFloat zqATan(const BigFloat& x);
BigFloat zqSinh(const BigFloat& x);
BigFloat zqCosh(const BigFloat& x);
BigFloat zqTanh(const BigFloat& x);
BigFloat zqASinh(const BigFloat& x);
BigFloat zqACosh(const BigFloat& x);
BigFloat zqATanh(const BigFloat& x);
BigFloat zqATan2(const BigFloat& y, const BigFloat& x);

// Special functions.
BigFloat zqGamma(const BigFloat& x);
BigFloat zqErf(const BigFloat& x);
BigFloat zqErfc(const BigFloat& x);
BigFloat zqFresnelS(const BigFloat& x);
BigFloat zqFresnelC(const BigFloat& x);
BigFloat zqBesselJ(const BigFloat& n, const BigFloat& x);
BigFloat zqBesselY(const BigFloat& n, const BigFloat& x);
BigFloat zqBesselI(const BigFloat& n, const BigFloat& x);
BigFloat zqBesselK(const BigFloat& n, const BigFloat& x);
BigFloat zqExpInt(const BigFloat& n, const BigFloat& x);
BigFloat zqBeta(const BigFloat& a, const BigFloat& b);
BigFloat zqIbeta(const BigFloat& a, const BigFloat& b, const BigFloat& x);
BigFloat zqKummerM(const BigFloat& a, const BigFloat& b, const BigFloat& x);

// Constants.
BigFloat zqPi();
BigFloat zqEulerGamma();
