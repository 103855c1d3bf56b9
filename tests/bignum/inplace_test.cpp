// In-place arithmetic: each operation against the chain of Operator_ calls it stands for, bit for
// bit; a value nobody else holds is written where it is, a shared one is never changed; the same
// exceptions, and no handle left holding an infinity.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bignum/bignum_internal.h"
#include "bignum/inplace.h"
#include "test_support.h"

namespace {

// The same precision, sign and value, a zero's sign included.
bool sameBits(const BigFloat& a, const BigFloat& b) {
    // rep()->ptr() reaches the MPFR value under the handle, so the check compares raw
    // representations rather than BigFloat's own comparison.
    mpfr_srcptr x = a.rep()->ptr(), y = b.rep()->ptr();
    // Precision is part of the match, so an equal value held at another precision counts as
    // different. mpfr_equal_p treats +0 and -0 as equal, so the signbit test is what separates the
    // two zeros.
    return mpfr_get_prec(x) == mpfr_get_prec(y) && mpfr_signbit(x) == mpfr_signbit(y) &&
           (mpfr_equal_p(x, y) || (mpfr_zero_p(x) && mpfr_zero_p(y)));
}

// What the exception says, by class and text; empty when nothing is raised.
std::string raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // Both the class name and the message text must match, so the in-place form must raise
        // exactly what the chain raises. typeid names are implementation-defined, but both sides
        // go through the same call.
        return typeid(e).name() + std::string(": ") + e.what();
    }
    // The empty string means nothing was raised; the overflow test asserts that the chain's result
    // is not empty.
    return "";
}

// A value of its own, as a matrix entry is.
BigFloat own(const std::string& text) { return bf(text).Operator_Add(0.0); }

// A row names the destination and operand texts, the in-place call under test, and the Operator_
// chain whose result it must reproduce bit for bit.
struct Row {
    const char* name;
    // Operands a row does not use are given as "0", and its lambdas ignore them.
    const char *r, *a, *b;  // destination and operands
    std::function<void(InPlaceArithmetic&, BigFloat&, const BigFloat&, const BigFloat&)> inPlace;
    // The chain takes the destination as its first input. The difference-quotient rows ignore it,
    // because their result replaces the destination.
    std::function<BigFloat(const BigFloat&, const BigFloat&, const BigFloat&)> chain;
};

// Several rows end in a zero whose sign must match the chain. divide_negated_zero gives 0/-3 = -0,
// negated to +0. add_product_cancelling gives -6 + 2·3 = 0. difference_quotient_of_equals gives
// (-2 - -2)/-3 = 0/-3, a negative zero.
const Row kRows[] = {
    {"negate", "-1.25", "0", "0", [](auto& o, auto& r, auto&, auto&) { o.negate(r); },
     [](auto& r, auto&, auto&) { return r.Operator_Negate(); }},
    {"negate_zero", "0", "0", "0", [](auto& o, auto& r, auto&, auto&) { o.negate(r); },
     [](auto& r, auto&, auto&) { return r.Operator_Negate(); }},
    {"divide", "1", "3", "0", [](auto& o, auto& r, auto& a, auto&) { o.divide(r, a); },
     [](auto& r, auto& a, auto&) { return r.Operator_Divide(a); }},
    {"divide_negated_zero", "0", "-3", "0", [](auto& o, auto& r, auto& a, auto&) { o.divideNegated(r, a); },
     [](auto& r, auto& a, auto&) { return r.Operator_Divide(a).Operator_Negate(); }},
    {"divide_negated", "2", "-7", "0", [](auto& o, auto& r, auto& a, auto&) { o.divideNegated(r, a); },
     [](auto& r, auto& a, auto&) { return r.Operator_Divide(a).Operator_Negate(); }},
    {"add_product", "0.1", "1.7", "-2.9", [](auto& o, auto& r, auto& a, auto& b) { o.addProduct(r, a, b); },
     [](auto& r, auto& a, auto& b) { return r.Operator_Add(a.Operator_Multiply(b)); }},
    {"add_product_of_zero_and_negative", "0", "0", "-2", [](auto& o, auto& r, auto& a, auto& b) { o.addProduct(r, a, b); },
     [](auto& r, auto& a, auto& b) { return r.Operator_Add(a.Operator_Multiply(b)); }},
    {"add_product_cancelling", "-6", "2", "3", [](auto& o, auto& r, auto& a, auto& b) { o.addProduct(r, a, b); },
     [](auto& r, auto& a, auto& b) { return r.Operator_Add(a.Operator_Multiply(b)); }},
    {"subtract_product", "0.3", "1e-40", "7.1", [](auto& o, auto& r, auto& a, auto& b) { o.subtractProduct(r, a, b); },
     [](auto& r, auto& a, auto& b) { return r.Operator_Subtract(a.Operator_Multiply(b)); }},
    {"difference_quotient", "5", "2.000001", "1.999999", [](auto& o, auto& r, auto& a, auto& b) { o.differenceQuotient(r, a, b, bf("3e-7")); },
     [](auto&, auto& a, auto& b) { return a.Operator_Subtract(b).Operator_Divide(bf("3e-7")); }},
    {"difference_quotient_of_equals", "5", "-2", "-2", [](auto& o, auto& r, auto& a, auto& b) { o.differenceQuotient(r, a, b, bf("-3")); },
     [](auto&, auto& a, auto& b) { return a.Operator_Subtract(b).Operator_Divide(bf("-3")); }},
};

// Combine runs every row at 32 and at 1,000 figures.
class InPlace : public testing::TestWithParam<std::tuple<Row, int32_t>> {};

TEST_P(InPlace, WritesTheChainsResultIntoAValueOfItsOwnAndLeavesASharedOneAlone) {
    const auto& [row, digits] = GetParam();
    PrecisionScope scope(digits);
    const BigFloat a = own(row.a), b = own(row.b);
    // The expected value is built from a separate copy of the destination, so computing it leaves
    // the handles tested below untouched.
    const BigFloat expected = row.chain(own(row.r), a, b);

    BigFloat alone = own(row.r);
    // The representation's address is taken before the call; a newly allocated block would change
    // it, which the check below catches.
    const auto* block = alone.rep();
    InPlaceArithmetic ops;
    row.inPlace(ops, alone, a, b);
    EXPECT_TRUE(sameBits(alone, expected)) << Str(alone) << " instead of " << Str(expected);
    EXPECT_EQ(alone.rep(), block) << "written in place";

    // In this second half, the destination's value is also held by another handle.
    BigFloat shared = own(row.r);
    // Copying the handle makes two holders of one value, so the in-place call must give shared a
    // new value and leave other as it was.
    const BigFloat other = shared;
    row.inPlace(ops, shared, a, b);
    EXPECT_TRUE(sameBits(shared, expected));
    EXPECT_TRUE(sameBits(other, own(row.r))) << "the other handle's value changed";
    EXPECT_FALSE(shared.sameValue(other));
}

// The test name joins the row name and the figure count, for example add_product_1000.
INSTANTIATE_TEST_SUITE_P(Rows, InPlace, testing::Combine(testing::ValuesIn(kRows), testing::Values(32, 1000)),
                         [](const auto& info) {
                             // std::get<0> is the Row and std::get<1> the digit count.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The destination keeps its 60-figure precision while the working precision is 32. expected is
// computed at 32, and sameBits also compares precisions, so the result must come out at 32.
TEST(InPlaceArithmetic, AValueOfAnotherPrecisionGetsANewValueAtTheWorkingOne) {
    BigFloat wide;
    {
        PrecisionScope scope(60);
        // The inner scope closes before the in-place call, so wide holds 1/3 at 60 figures when it
        // is used.
        wide = own("1").Operator_Divide(3.0);
    }
    PrecisionScope scope(32);
    const BigFloat seven = own("7");
    // The expected value is 1/3 - 49, computed at 32 figures.
    const BigFloat expected = wide.Operator_Subtract(seven.Operator_Multiply(seven));
    InPlaceArithmetic ops;
    ops.subtractProduct(wide, seven, seven);
    EXPECT_TRUE(sameBits(wide, expected));
}

TEST(InPlaceArithmetic, RaisesWhatTheChainRaisesAndLeavesNoInfinity) {
    PrecisionScope scope(32);
    // huge·huge and tiny·tiny run out of range, which each case's chain must show by raising. nil
    // is a default-constructed handle, used in turn as an operand, as the destination and as the
    // divisor.
    const BigFloat huge = own("1e200000000"), tiny = own("1e-200000000"), zero = own("0"), nil;
    struct Case {
        const char* name;
        std::function<void(InPlaceArithmetic&, BigFloat&)> inPlace;
        std::function<BigFloat(const BigFloat&)> chain;
    };
    const Case cases[] = {
        {"overflow", [&](auto& o, auto& r) { o.addProduct(r, huge, huge); },
         [&](auto& r) { return r.Operator_Add(huge.Operator_Multiply(huge)); }},
        {"underflow", [&](auto& o, auto& r) { o.subtractProduct(r, tiny, tiny); },
         [&](auto& r) { return r.Operator_Subtract(tiny.Operator_Multiply(tiny)); }},
        {"quotient_overflow", [&](auto& o, auto& r) { o.differenceQuotient(r, huge, tiny, tiny); },
         [&](auto&) { return huge.Operator_Subtract(tiny).Operator_Divide(tiny); }},
        {"divide_by_zero", [&](auto& o, auto& r) { o.divide(r, zero); }, [&](auto& r) { return r.Operator_Divide(zero); }},
        {"nil_operand", [&](auto& o, auto& r) { o.addProduct(r, nil, huge); },
         [&](auto& r) { return r.Operator_Add(nil.Operator_Multiply(huge)); }},
        {"nil_destination", [&](auto& o, auto& r) { r = BigFloat(); o.subtractProduct(r, huge, tiny); },
         [&](auto&) { return nil.Operator_Subtract(huge.Operator_Multiply(tiny)); }},
        {"nil_divisor", [&](auto& o, auto& r) { o.differenceQuotient(r, huge, huge, nil); },
         [&](auto&) { return huge.Operator_Subtract(huge).Operator_Divide(nil); }},
    };
    // Each case learns the expected exception from the chain on a fresh value, then runs the
    // in-place form on another fresh value.
    for (const Case& c : cases) {
        const BigFloat start = own("2");
        const std::string expected = raised([&] { c.chain(start); });
        // A chain that raised nothing would make its case test nothing, so that is a hard failure.
        ASSERT_FALSE(expected.empty()) << c.name;
        BigFloat r = own("2");
        InPlaceArithmetic ops;
        // The in-place call must raise the same class with the same message.
        EXPECT_EQ(raised([&] { c.inPlace(ops, r); }), expected) << c.name;
        if (!r.isNil()) {  // a finite value: the one before or, written in place, zero
            // mpfr_number_p is false for NaN and for both infinities, so neither may be left in
            // the destination.
            EXPECT_TRUE(mpfr_number_p(r.rep()->ptr())) << c.name;
            // Comparing with integer 0 accepts a zero of either sign.
            EXPECT_TRUE(sameBits(r, start) || r.Operator_Compare(int32_t{0}) == 0) << c.name << ": " << Str(r);
        }
    }
}

TEST(InPlaceArithmetic, GreaterMagnitudeIsTheComparisonOfAbsoluteValuesAtTheWorkingPrecision) {
    for (int32_t digits : {32, 1000}) {
        PrecisionScope scope(digits);
        // At 32 figures this is 1e-36. nearX = -0.7·(1 + 1e-36) then differs from x only in the
        // guard bits.
        const std::string belowWorking = "1e-" + std::to_string(digits + 4);  // inside the guard bits
        const BigFloat x = own("-0.7"), nearX = x.Operator_Multiply(own(belowWorking).Operator_Add(1.0));
        // The pairs include equal magnitudes of opposite sign, such as (2, -2), which must give
        // false. They also include zero against ±1e-100, and x against 0.7·(1 + 1e-(digits-5)),
        // which at 32 figures is 1e-27 and differs within the shown figures.
        const BigFloat pairs[][2] = {
            {own("2"), own("-2")}, {own("-3"), own("2")}, {own("2"), own("-3")}, {own("0"), own("0")},
            {own("1e-100"), own("0")}, {own("0"), own("-1e-100")}, {nearX, x}, {x, nearX},
            {x, own("0.7").Operator_Multiply(own("1e-" + std::to_string(digits - 5)).Operator_Add(1.0))},
        };
        InPlaceArithmetic ops;
        for (const auto& p : pairs) {
            // The reference answer comes from absolute values compared with Operator_Compare at
            // the working precision.
            const bool expected = zqAbs(p[0]).Operator_Compare(zqAbs(p[1])) > 0;
            EXPECT_EQ(ops.greaterMagnitude(p[0], p[1]), expected) << Str(p[0]) << " against " << Str(p[1]);
        }
        // nearX is larger than x only below the working precision, so greaterMagnitude must treat
        // the two as equal and return false.
        EXPECT_FALSE(ops.greaterMagnitude(nearX, x)) << "equal at the working precision";
    }
}

}  // namespace
