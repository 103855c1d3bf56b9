#pragma once
// Helpers shared by the big-number tests.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "bignum/bigfloat.h"

// Sets both precisions for one scope and puts the previous ones back afterwards.
class PrecisionScope {
public:
    PrecisionScope(int32_t working, int32_t output)
        : working_(zqGetPrecision()), output_(zqGetOutputPrecision()) {
        zqSetPrecision(working);
        zqSetOutputPrecision(output);
    }
    explicit PrecisionScope(int32_t digits) : PrecisionScope(digits, digits) {}
    ~PrecisionScope() {
        zqSetPrecision(working_);
        zqSetOutputPrecision(output_);
    }

private:
    int32_t working_, output_;
};

inline BigFloat bf(const std::string& text) { return zqEquateBF_S(text); }

// |a - b| / |b| (or |a| when b is zero), at the precision in force.
inline BigFloat relativeError(const BigFloat& a, const BigFloat& b) {
    const BigFloat diff = zqAbs(a.Operator_Subtract(b));
    if (b.Operator_Compare(int32_t{0}) == 0) return diff;
    return diff.Operator_Divide(zqAbs(b));
}

// True when |a - b| <= 10^-digits |b| (absolutely when b is zero).
inline bool agreeTo(const BigFloat& a, const BigFloat& b, int digits) {
    const BigFloat bound = bf("1e-" + std::to_string(digits));
    return relativeError(a, b).Operator_Compare(bound) <= 0;
}

// The name of the exception class that f raises, or "none".
template <class F>
std::string raisedBy(F&& f) {
    try {
        f();
    } catch (const zqBadEntryNumberException&) {
        return "zqBadEntryNumberException";
    } catch (const zqDivideByZeroException&) {
        return "zqDivideByZeroException";
    } catch (const zqNilObjectException&) {
        return "zqNilObjectException";
    } catch (const zqBadInputException&) {
        return "zqBadInputException";
    } catch (const zqNegativeNumberException&) {
        return "zqNegativeNumberException";
    } catch (const zqNegativeOrZeroException&) {
        return "zqNegativeOrZeroException";
    } catch (const zqOverflowOrNegativeException&) {
        return "zqOverflowOrNegativeException";
    } catch (const zqPrecisionNotMetException&) {
        return "zqPrecisionNotMetException";
    } catch (const std::exception& e) {
        return std::string("other: ") + typeid(e).name() + ": " + e.what();
    }
    return "none";
}
