#pragma once
// The evaluation loop behind every function computed with Arb. A function is given as a callable
// f(res, prec) that sets the ball res at working precision prec (in bits). The loop raises prec
// until the ball pins the value down to the precision of new values (working bits plus guard
// bits, less a few), for a bounded number of rounds, then rounds the midpoint once into a new value. If the
// ball never gets narrow enough the answer is zqPrecisionNotMetException.
//
// The highest precision tried is the ordinary cap plus what the function says its arguments need
// beyond it: a huge argument of Sin needs about as many bits of pi as its exponent to be reduced,
// and BesselJ of a large order cancels about as many bits as the order. Those allowances stop at
// kMaxGrowingExponent and kMaxGrowingOrder, beyond which the ordinary cap and its error stay.
// Below the ordinary cap the rounds are the same with or without an allowance.

#include <arb.h>

#include <algorithm>

#include "bignum/bignum_internal.h"

namespace bignum {

// An Arb ball owned by its scope; built from an MPFR value it holds that value exactly.
class ArbNum {
public:
    ArbNum() noexcept { arb_init(v_); }
    explicit ArbNum(mpfr_srcptr x) noexcept {
        arb_init(v_);
        arf_set_mpfr(arb_midref(v_), x);
    }
    ~ArbNum() { arb_clear(v_); }
    ArbNum(const ArbNum&) = delete;
    ArbNum& operator=(const ArbNum&) = delete;

    arb_ptr get() noexcept { return v_; }
    arb_srcptr get() const noexcept { return v_; }

private:
    arb_t v_;
};

// The precision of the next round after a round at prec reached acc bits of the target's.
slong nextArbPrecision(slong prec, slong target, slong acc) noexcept;
// The highest precision the loop tries for a target, before any allowance for the arguments.
slong arbPrecisionCap(slong target) noexcept;

// Arguments below 2^3321929 (about 1.9e1000000, so every argument up to 1e1000000) get bits for
// their size; beyond that the ordinary cap stays.
inline constexpr mpfr_exp_t kMaxGrowingExponent = 3321929;
// Bessel orders up to a million in size get bits for their size.
inline constexpr long kMaxGrowingOrder = 1000000;

// The binary exponent of x when it is at least 1 and within kMaxGrowingExponent, else 0.
slong growingExponent(mpfr_srcptr x) noexcept;
// Extra bits for Sin, Cos and Tan of x. Arb reduces the argument itself, with as many bits of pi
// as the exponent, once four times the working precision covers the exponent; half the exponent
// leaves room for that.
slong reductionAllowance(mpfr_srcptr x) noexcept;
// Rounds the ball's midpoint into a new value, checking the exponent range.
BigFloat roundArb(arb_srcptr res, const char* op);
[[noreturn]] void raisePrecisionNotMet(const char* op);

template <class F>
BigFloat arbEvaluate(const char* op, F&& f, slong extraBits = 0) {
    // The ball must fix the working bits and all but the last 8 guard bits. Arb usually loses
    // a few bits, so the first round at the values' own precision is nearly always enough.
    const slong target = workingBits() + kGuardBits - 8;
    const slong ordinaryCap = arbPrecisionCap(target);
    const slong cap = ordinaryCap + extraBits;
    ArbNum res;
    slong prec = valueBits();
    for (;;) {
        f(res.get(), prec);
        const slong acc = arb_rel_accuracy_bits(res.get());
        if (acc >= target || arb_is_exact(res.get())) return roundArb(res.get(), op);
        if (prec >= cap) raisePrecisionNotMet(op);
        // The rounds up to the ordinary cap are the same with or without an allowance, so a
        // value found there is found at the same precision; the allowance serves only beyond.
        prec = std::min(nextArbPrecision(prec, target, acc), prec < ordinaryCap ? ordinaryCap : cap);
    }
}

}  // namespace bignum

namespace bignum {

using ArbUnaryFn = void (*)(arb_ptr, arb_srcptr, slong);
using ArbBinaryFn = void (*)(arb_ptr, arb_srcptr, arb_srcptr, slong);

// f(x) for an Arb function of one argument, with extraBits beyond the ordinary cap.
inline BigFloat arbUnary(const char* op, ArbUnaryFn f, mpfr_srcptr x, slong extraBits = 0) {
    const ArbNum a(x);
    return arbEvaluate(op, [&](arb_ptr res, slong prec) { f(res, a.get(), prec); }, extraBits);
}

// f(x, y) for an Arb function of two arguments.
inline BigFloat arbBinary(const char* op, ArbBinaryFn f, mpfr_srcptr x, mpfr_srcptr y) {
    const ArbNum a(x), b(y);
    return arbEvaluate(op, [&](arb_ptr res, slong prec) { f(res, a.get(), b.get(), prec); });
}

}  // namespace bignum
