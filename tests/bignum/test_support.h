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

// --- table helpers shared by the function families ---

#include <functional>

// An identity lhs = rhs between computed values.
struct IdentityRow {
    const char* name;
    std::function<BigFloat()> lhs;
    std::function<BigFloat()> rhs;
};

inline std::string identityName(const testing::TestParamInfo<IdentityRow>& info) {
    return info.param.name;
}

// Checks an identity at the given figures: equal under the comparison rule, the same text to
// the last figure shown, and within 10^-(figures + 3) of each other (the guard bits hold).
inline void expectIdentity(const IdentityRow& row, int32_t figures) {
    PrecisionScope scope(figures);
    const BigFloat lhs = row.lhs(), rhs = row.rhs();
    EXPECT_EQ(lhs.Operator_Compare(rhs), 0);
    EXPECT_EQ(Str(lhs), Str(rhs));
    EXPECT_TRUE(agreeTo(lhs, rhs, figures + 3));
}

// A function call with the exception class it must raise ("none" for a value).
struct RaiseRow {
    const char* name;
    std::function<void()> call;
    const char* exception;
};

inline std::string raiseName(const testing::TestParamInfo<RaiseRow>& info) {
    return info.param.name;
}

// An exact value: the call's text at 32 figures.
struct ExactValueRow {
    const char* name;
    std::function<BigFloat()> call;
    const char* text;
};

inline std::string exactName(const testing::TestParamInfo<ExactValueRow>& info) {
    return info.param.name;
}

// f(x) computed at 40 figures agrees with f(x) computed at 60 figures, compared at 40. The
// argument is read once, far more precisely than either, so both see the same number.
inline void expectSameAtTwoPrecisions(const std::function<BigFloat(const BigFloat&)>& f,
                                      const std::string& argument) {
    BigFloat x, fine;
    {
        PrecisionScope exact(200);
        x = bf(argument);
    }
    {
        PrecisionScope high(60);
        fine = f(x);
    }
    PrecisionScope low(40);
    const BigFloat coarse = f(x);
    EXPECT_EQ(coarse.Operator_Compare(fine), 0) << Str(coarse) << " vs " << Str(fine);
}

// One function at one argument, for expectSameAtTwoPrecisions.
struct TwoPrecisionRow {
    const char* name;
    std::function<BigFloat(const BigFloat&)> f;
    const char* argument;
};

inline std::string twoPrecisionName(const testing::TestParamInfo<TwoPrecisionRow>& info) {
    return info.param.name;
}
