#pragma once
// In-place arithmetic for code that owns its values, such as the solver's matrix and vectors.
//
// Each operation gives its destination handle exactly the value that the matching chain of
// Operator_ calls would assign to it, bit for bit, rounded the same way, with the same
// exceptions in the same order. The difference is where the result goes: into the handle's own
// value when nobody else holds that value and it has the precision of new values, otherwise into
// a new value as the Operator_ calls would make. A value shared with other handles therefore never
// changes under them.
//
// The precision of new values is read once, when the object is made: make one for a run of
// operations during which the precision cannot change (no script runs in between).
//
// When an operation raises, its destination is left as it was if it got a new value; a value
// written in place holds zero.

#include <cstdint>

#include "bignum/bigfloat.h"

class InPlaceArithmetic {
public:
    InPlaceArithmetic();
    InPlaceArithmetic(const InPlaceArithmetic&) = delete;
    InPlaceArithmetic& operator=(const InPlaceArithmetic&) = delete;

    // r = r.Operator_Negate()
    void negate(BigFloat& r) const;
    // r = r.Operator_Divide(d)
    void divide(BigFloat& r, const BigFloat& d) const;
    // r = r.Operator_Divide(d).Operator_Negate()
    void divideNegated(BigFloat& r, const BigFloat& d) const;
    // r = r.Operator_Add(a.Operator_Multiply(b)): the product is rounded, then the sum.
    void addProduct(BigFloat& r, const BigFloat& a, const BigFloat& b);
    // addProduct(row[k], factor, source[k]) for k = 0 ... count-1 but `skip`, in that order.
    void addProducts(BigFloat* row, const BigFloat& factor, const BigFloat* source, int32_t count, int32_t skip);
    // r = r.Operator_Subtract(a.Operator_Multiply(b)): the product is rounded, then the difference.
    void subtractProduct(BigFloat& r, const BigFloat& a, const BigFloat& b);
    // r = a.Operator_Subtract(b).Operator_Divide(h); r's old value is not read.
    void differenceQuotient(BigFloat& r, const BigFloat& a, const BigFloat& b, const BigFloat& h);

    // zqAbs(a).Operator_Compare(zqAbs(b)) > 0, without making either absolute value.
    bool greaterMagnitude(const BigFloat& a, const BigFloat& b);

private:
    long bits_;          // precision of new values
    long workingBits_;   // the precision comparisons round to
    BigFloat product_;   // scratch for products and differences, ours alone
    BigFloat roundedA_;  // scratch at the working precision for comparisons
    BigFloat roundedB_;
};
