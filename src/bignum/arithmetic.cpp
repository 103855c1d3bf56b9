// Arithmetic, powers and comparison of BigFloat values with each other, Doubles and Integers.
//
// Every result is a new value at the precision of new values, correctly rounded by MPFR. Every
// division checks its divisor first, so each Divide form raises zqDivideByZeroException the same
// way, and no operation hands out an infinity or a NaN (finish()).

#include <memory>

#include "bignum/bignum_internal.h"

using namespace bignum;

namespace {

// An exact MPFR copy of a Double or an Integer, on the stack.
class SmallOperand {
public:
    explicit SmallOperand(double d) {
        mpfr_custom_init_set(v_, MPFR_ZERO_KIND, 0, 64, limbs_);
        mpfr_set_d(v_, d, MPFR_RNDN);
    }
    explicit SmallOperand(int32_t n) {
        mpfr_custom_init_set(v_, MPFR_ZERO_KIND, 0, 64, limbs_);
        mpfr_set_si(v_, n, MPFR_RNDN);
    }
    SmallOperand(const SmallOperand&) = delete;
    SmallOperand& operator=(const SmallOperand&) = delete;
    mpfr_srcptr get() const noexcept { return v_; }

private:
    mp_limb_t limbs_[64 / GMP_NUMB_BITS + 1];
    mpfr_t v_;
};

// A copy of x rounded to the working precision; small precisions stay on the stack.
class WorkingCopy {
public:
    explicit WorkingCopy(mpfr_srcptr x) {
        const mpfr_prec_t bits = workingBits();
        const size_t limbs = mpfr_custom_get_size(bits) / sizeof(mp_limb_t);
        mp_limb_t* store = local_;
        if (limbs > kLocalLimbs) {
            heap_ = std::make_unique<mp_limb_t[]>(limbs);
            store = heap_.get();
        }
        mpfr_custom_init_set(v_, MPFR_ZERO_KIND, 0, bits, store);
        mpfr_set(v_, x, MPFR_RNDN);
    }
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;
    mpfr_srcptr get() const noexcept { return v_; }

private:
    static constexpr size_t kLocalLimbs = 32;
    mp_limb_t local_[kLocalLimbs];
    std::unique_ptr<mp_limb_t[]> heap_;
    mpfr_t v_;
};

// Sign of a - b once both are rounded to the working precision. Rounding never changes a sign
// and never turns a non-zero value into zero, so values of different signs, or a non-zero value
// and zero, are ordered by their signs alone.
int32_t compareAtWorking(mpfr_srcptr a, mpfr_srcptr b) {
    const int sa = mpfr_sgn(a), sb = mpfr_sgn(b);
    if (sa != sb) return sa > sb ? 1 : -1;
    if (sa == 0 || mpfr_equal_p(a, b)) return 0;
    const WorkingCopy ra(a), rb(b);
    const int c = mpfr_cmp(ra.get(), rb.get());
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// x^y with y any real: 0^0 = 1, 0^negative divides by zero, a negative base needs an integral
// exponent.
BigFloat power(mpfr_srcptr x, mpfr_srcptr y, const char* op) {
    if (mpfr_zero_p(x)) {
        if (mpfr_sgn(y) < 0) raiseDivideByZero(op);
        return exactValue(mpfr_zero_p(y) ? 1 : 0);
    }
    if (mpfr_sgn(x) < 0 && !isInteger(y))
        raiseDomain(op, "negative base " + describe(x) + " with non-integral exponent " +
                            describe(y));
    return compute(op, [&](mpfr_ptr r) { mpfr_pow(r, x, y, MPFR_RNDN); });
}

}  // namespace

BigFloat BigFloat::Operator_Negate() const {
    mpfr_srcptr a = need(*this, "Operator_Negate");
    return compute("Operator_Negate", [&](mpfr_ptr r) { mpfr_neg(r, a, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Add(const BigFloat& rhs) const {
    constexpr const char* op = "Operator_Add";
    mpfr_srcptr a = need(*this, op), b = need(rhs, op);
    return compute(op, [&](mpfr_ptr r) { mpfr_add(r, a, b, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Add(double rhs) const {
    constexpr const char* op = "Operator_Add";
    mpfr_srcptr a = need(*this, op);
    checkDouble(rhs, op);
    return compute(op, [&](mpfr_ptr r) { mpfr_add_d(r, a, rhs, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Subtract(const BigFloat& rhs) const {
    constexpr const char* op = "Operator_Subtract";
    mpfr_srcptr a = need(*this, op), b = need(rhs, op);
    return compute(op, [&](mpfr_ptr r) { mpfr_sub(r, a, b, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Subtract(double rhs) const {
    constexpr const char* op = "Operator_Subtract";
    mpfr_srcptr a = need(*this, op);
    checkDouble(rhs, op);
    return compute(op, [&](mpfr_ptr r) { mpfr_sub_d(r, a, rhs, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_SubtractRight(double lhs) const {
    constexpr const char* op = "Operator_SubtractRight";
    mpfr_srcptr a = need(*this, op);
    checkDouble(lhs, op);
    return compute(op, [&](mpfr_ptr r) { mpfr_d_sub(r, lhs, a, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Multiply(const BigFloat& rhs) const {
    constexpr const char* op = "Operator_Multiply";
    mpfr_srcptr a = need(*this, op), b = need(rhs, op);
    return compute(op, [&](mpfr_ptr r) { mpfr_mul(r, a, b, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Multiply(double rhs) const {
    constexpr const char* op = "Operator_Multiply";
    mpfr_srcptr a = need(*this, op);
    checkDouble(rhs, op);
    return compute(op, [&](mpfr_ptr r) { mpfr_mul_d(r, a, rhs, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Divide(const BigFloat& rhs) const {
    constexpr const char* op = "Operator_Divide";
    mpfr_srcptr a = need(*this, op), b = need(rhs, op);
    if (mpfr_zero_p(b)) raiseDivideByZero(op);
    return compute(op, [&](mpfr_ptr r) { mpfr_div(r, a, b, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Divide(double rhs) const {
    constexpr const char* op = "Operator_Divide";
    mpfr_srcptr a = need(*this, op);
    checkDouble(rhs, op);
    if (rhs == 0.0) raiseDivideByZero(op);
    return compute(op, [&](mpfr_ptr r) { mpfr_div_d(r, a, rhs, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Divide(int32_t rhs) const {
    constexpr const char* op = "Operator_Divide";
    mpfr_srcptr a = need(*this, op);
    if (rhs == 0) raiseDivideByZero(op);
    return compute(op, [&](mpfr_ptr r) { mpfr_div_si(r, a, rhs, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_DivideRight(double lhs) const {
    constexpr const char* op = "Operator_DivideRight";
    mpfr_srcptr a = need(*this, op);
    checkDouble(lhs, op);
    if (mpfr_zero_p(a)) raiseDivideByZero(op);
    return compute(op, [&](mpfr_ptr r) { mpfr_d_div(r, lhs, a, MPFR_RNDN); });
}

BigFloat BigFloat::Operator_Power(const BigFloat& exponent) const {
    constexpr const char* op = "Operator_Power";
    mpfr_srcptr x = need(*this, op), y = need(exponent, op);
    return power(x, y, op);
}

BigFloat BigFloat::Operator_Power(double exponent) const {
    constexpr const char* op = "Operator_Power";
    mpfr_srcptr x = need(*this, op);
    checkDouble(exponent, op);
    const SmallOperand y(exponent);
    return power(x, y.get(), op);
}

BigFloat BigFloat::Operator_Power(int32_t exponent) const {
    constexpr const char* op = "Operator_Power";
    mpfr_srcptr x = need(*this, op);
    if (mpfr_zero_p(x)) {
        if (exponent < 0) raiseDivideByZero(op);
        return exactValue(exponent == 0 ? 1 : 0);
    }
    return compute(op, [&](mpfr_ptr r) { mpfr_pow_si(r, x, exponent, MPFR_RNDN); });
}

int32_t BigFloat::Operator_Compare(const BigFloat& rhs) const {
    constexpr const char* op = "Operator_Compare";
    mpfr_srcptr a = need(*this, op), b = need(rhs, op);
    return compareAtWorking(a, b);
}

int32_t BigFloat::Operator_Compare(int32_t rhs) const {
    mpfr_srcptr a = need(*this, "Operator_Compare");
    const SmallOperand b(rhs);
    return compareAtWorking(a, b.get());
}

int32_t BigFloat::Operator_Compare(double rhs) const {
    constexpr const char* op = "Operator_Compare";
    mpfr_srcptr a = need(*this, op);
    checkDouble(rhs, op);
    const SmallOperand b(rhs);
    return compareAtWorking(a, b.get());
}
