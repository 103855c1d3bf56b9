// The handle (nil, sharing, copies), the precision settings and the comparison rule.

#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "framework/run_watch.h"
#include "test_support.h"

namespace {

// --- nil ---

struct NilCase {
    // Becomes the suffix of the generated test's name.
    const char* name;
    // Discards its result; only the exception class matters.
    std::function<void()> call;
};

// A default-constructed handle, holding no value, that every NilArgument row passes in some
// position.
const BigFloat kNil;

class NilArgument : public testing::TestWithParam<NilCase> {};

// Whichever operand or argument is nil, and whatever its type, the call must raise
// zqNilObjectException rather than compute.
TEST_P(NilArgument, RaisesNilObjectException) {
    PrecisionScope scope(32);
    EXPECT_EQ(raisedBy(GetParam().call), "zqNilObjectException");
}

// A function-local static is built on the first call, at the precision current then, and lives for
// the program; the run-watch test calls it before taking its baseline so its block is already
// counted.
const BigFloat& one() {
    static const BigFloat v(1.0);
    return v;
}

// --- the run watch ---

// Every value counts its block while it lives, at the precision it was made with; a budget
// refuses the value that would pass it, and the watch's poll is called as values are made.
TEST(RunWatch, ValuesCountWhatTheyHoldAndKeepToTheBudget) {
    // 1000 figures make each value's block large, so the counts below are measured in whole blocks
    // of zqValueBytes().
    PrecisionScope scope(1000);
    (void)one();  // made once, kept for the program's life
    // The baseline; after all values made below are gone, held() must come back to exactly this.
    const int64_t before = runwatch::held();
    {
        std::vector<BigFloat> values;
        // Each iteration makes a temporary from the Double and a sum; only the sum is kept in the
        // vector.
        for (int i = 0; i < 10; ++i) values.push_back(BigFloat(double(i)).Operator_Add(one()));
        // Ten kept values must hold at least ten blocks and at most thirty, so the count can
        // neither miss kept values nor grow without bound.
        EXPECT_GE(runwatch::held() - before, int64_t(10 * zqValueBytes()));
        EXPECT_LE(runwatch::held() - before, int64_t(30 * zqValueBytes()));
        zqSetPrecision(16);  // values made before keep their size
    }
    // Leaving the block frees all ten values; they still release 1000-figure blocks even though
    // the precision was then 16, so held() returns to the baseline.
    EXPECT_EQ(runwatch::held(), before);

    // Back to 1000 figures so the 100-block budget below is measured in blocks of the same size.
    zqSetPrecision(1000);
    int polls = 0;
    // A budget of 100 blocks and a poll callback given &polls as its context; each poll adds one
    // to the counter.
    runwatch::Session watch(int64_t(100 * zqValueBytes()), [](void* n) { ++*static_cast<int*>(n); }, &polls);
    std::vector<BigFloat> values;
    try {
        // Each iteration keeps one product while its operands come and go, so the budget must
        // refuse before 1000 values and throw OutOfMemoryException, which ends the loop.
        for (int i = 0; i < 1000; ++i) values.push_back(BigFloat(double(i)).Operator_Multiply(one()));
        ADD_FAILURE() << "the budget let 1000 values pass";
    } catch (const OutOfMemoryException&) {
    }
    // The refusal must come only after at least 40 values and before 100 are kept under a
    // 100-block budget.
    EXPECT_GE(values.size(), 40u);
    EXPECT_LT(values.size(), 100u);
    // The watch must have polled at least once while values were being made.
    EXPECT_GT(polls, 0);
    values.clear();
    // Clearing the vector frees every value made under the budget, so nothing remains counted.
    EXPECT_EQ(runwatch::held(), before);
}

// The nil sits on the left or right, against BigFloat, Integer and Double operands, and in the
// second or third argument of multi-argument functions, so no check is skipped for any position.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfCall, NilArgument,
    testing::Values(
        NilCase{"Str", [] { (void)Str(kNil); }},
        NilCase{"NegateOnNil", [] { (void)kNil.Operator_Negate(); }},
        NilCase{"AddNilLeft", [] { (void)kNil.Operator_Add(one()); }},
        NilCase{"AddNilRight", [] { (void)one().Operator_Add(kNil); }},
        NilCase{"AddDoubleOnNil", [] { (void)kNil.Operator_Add(1.0); }},
        NilCase{"SubtractRightOnNil", [] { (void)kNil.Operator_SubtractRight(1.0); }},
        NilCase{"DivideNilRight", [] { (void)one().Operator_Divide(kNil); }},
        NilCase{"DivideIntegerOnNil", [] { (void)kNil.Operator_Divide(int32_t{2}); }},
        NilCase{"DivideRightOnNil", [] { (void)kNil.Operator_DivideRight(1.0); }},
        NilCase{"PowerNilExponent", [] { (void)one().Operator_Power(kNil); }},
        NilCase{"PowerIntegerOnNil", [] { (void)kNil.Operator_Power(int32_t{2}); }},
        NilCase{"CompareNilRight", [] { (void)one().Operator_Compare(kNil); }},
        NilCase{"CompareIntegerOnNil", [] { (void)kNil.Operator_Compare(int32_t{0}); }},
        NilCase{"CompareDoubleOnNil", [] { (void)kNil.Operator_Compare(0.0); }},
        NilCase{"Sqrt", [] { (void)zqSqrt(kNil); }},
        NilCase{"Sin", [] { (void)zqSin(kNil); }},
        NilCase{"ATan2SecondNil", [] { (void)zqATan2(one(), kNil); }},
        NilCase{"BesselJOrderNil", [] { (void)zqBesselJ(kNil, one()); }},
        NilCase{"IbetaThirdNil", [] { (void)zqIbeta(one(), one(), kNil); }},
        NilCase{"KummerMFirstNil", [] { (void)zqKummerM(kNil, one(), one()); }}),
    [](const testing::TestParamInfo<NilCase>& info) { return std::string(info.param.name); });

// --- sharing ---

TEST(Handle, CopiesShareOneValueAndOutliveTheOriginal) {
    PrecisionScope scope(32);
    BigFloat copy;
    {
        // Computed at 32 figures; only copy survives the block.
        const BigFloat third = BigFloat(1.0).Operator_Divide(int32_t{3});
        // Assignment shares the value instead of duplicating it, which sameValue confirms.
        copy = third;
        EXPECT_TRUE(copy.sameValue(third));
    }
    // third is gone, yet the shared value stays alive through copy and still reads as 32 threes.
    EXPECT_EQ(Str(copy), "0.33333333333333333333333333333333");
}

TEST(Handle, MoveLeavesNilAndSelfAssignmentKeepsTheValue) {
    PrecisionScope scope(32);
    BigFloat a(2.5);
    BigFloat b(std::move(a));
    EXPECT_TRUE(a.isNil());  // NOLINT(bugprone-use-after-move): a moved-from handle is nil
    EXPECT_EQ(Str(b), "2.5");
    BigFloat& alias = b;
    // Self-assignment through an alias must not release the value it is about to keep.
    b = alias;
    EXPECT_EQ(Str(b), "2.5");
    // A self-move must not leave b nil.
    b = std::move(alias);
    EXPECT_FALSE(b.isNil());
    EXPECT_EQ(Str(b), "2.5");
    BigFloat c;
    c = BigFloat(7.0);
    EXPECT_EQ(Str(c), "7");
}

TEST(Handle, OperationsReturnNewValuesAndLeaveTheirOperands) {
    PrecisionScope scope(32);
    const BigFloat x(3.0);
    const BigFloat y = x.Operator_Add(x);  // the same value on both sides
    // The result is a fresh value, not the operand's shared one.
    EXPECT_FALSE(y.sameValue(x));
    EXPECT_EQ(Str(x), "3");
    EXPECT_EQ(Str(y), "6");
    // With the same value on both sides, x - x is 0 and x / x is 1, and x stays 3.
    EXPECT_EQ(Str(x.Operator_Subtract(x)), "0");
    EXPECT_EQ(Str(x.Operator_Divide(x)), "1");
}

// --- precision settings ---

struct ClampRow {
    // The value given to both setters.
    int32_t set;
    // What the getters must report after clamping.
    int32_t reported;
};

class PrecisionRange : public testing::TestWithParam<ClampRow> {};

TEST_P(PrecisionRange, SettingsAreKeptInsideTheRange) {
    PrecisionScope scope(32);
    zqSetPrecision(GetParam().set);
    zqSetOutputPrecision(GetParam().set);
    // Settings are clamped into 1 to 100000: INT32_MIN, -5 and 0 report 1; 100001 and INT32_MAX
    // report 100000.
    EXPECT_EQ(zqGetPrecision(), GetParam().reported);
    EXPECT_EQ(zqGetOutputPrecision(), GetParam().reported);
    // A value and its text can still be made at the clamped setting.
    const BigFloat third = BigFloat(1.0).Operator_Divide(int32_t{3});
    EXPECT_EQ(Str(third).size(), static_cast<size_t>(GetParam().reported) + 2);  // "0." + figures
}

INSTANTIATE_TEST_SUITE_P(Table, PrecisionRange,
                         testing::Values(ClampRow{INT32_MIN, 1}, ClampRow{-5, 1}, ClampRow{0, 1},
                                         ClampRow{1, 1}, ClampRow{32, 32}, ClampRow{1000, 1000},
                                         ClampRow{100000, 100000}, ClampRow{100001, 100000},
                                         ClampRow{INT32_MAX, 100000}));

TEST(Precision, ChangesAffectOnlyValuesMadeAfterwards) {
    PrecisionScope scope(20);
    // Made at 20 figures; later changes to the setting do not widen it.
    const BigFloat early = BigFloat(1.0).Operator_Divide(int32_t{3});
    zqSetPrecision(60);
    zqSetOutputPrecision(60);
    const BigFloat late = BigFloat(1.0).Operator_Divide(int32_t{3});
    EXPECT_NE(late.Operator_Compare(early), 0);  // early holds only about 30 figures
    // Output precision 60 makes Str show sixty threes.
    EXPECT_EQ(Str(late), "0." + std::string(60, '3'));
    // At 20 figures Compare ignores late's extra figures, so the two values count as equal.
    zqSetPrecision(20);
    EXPECT_EQ(late.Operator_Compare(early), 0);
}

// --- comparison at the working precision ---

struct CompareRow {
    // The working precision during the comparison.
    int32_t digits;
    std::string a;
    std::string b;
    // A row of 0 means the values must compare equal at that precision.
    int32_t sign;  // of a - b at the working precision
};

class CompareRule : public testing::TestWithParam<CompareRow> {};

TEST_P(CompareRule, OrdersValuesAtTheWorkingPrecision) {
    const CompareRow& row = GetParam();
    BigFloat a, b;
    {
        PrecisionScope exact(row.digits + 40);  // both texts held well beyond the working precision
        a = bf(row.a);
        // The scope ends, but a and b keep their wider precision, since values keep their size.
        b = bf(row.b);
    }
    // Only the comparison runs at row.digits.
    PrecisionScope scope(row.digits);
    EXPECT_EQ(a.Operator_Compare(b), row.sign);
    // Swapping the operands must flip the sign, so the rule is antisymmetric.
    EXPECT_EQ(b.Operator_Compare(a), -row.sign);
}

// At 32 figures, 1 and 1 + 1e-36 are equal while 1 and 1 + 1e-31 are ordered, because the
// difference falls in the 32nd figure. At 1 figure, 1 and 1.04 are equal while 1.5 is greater. A
// tiny non-zero value is never rounded to zero, and 0 equals -0.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareRule,
    testing::Values(
        // differ only beyond the working precision: equal
        CompareRow{32, "1", "1.000000000000000000000000000000000001", 0},
        CompareRow{32, "2", "1.9999999999999999999999999999999999999", 0},
        CompareRow{32, "-0.5", "-0.50000000000000000000000000000000000003", 0},
        CompareRow{16, "3", "3.00000000000000000001", 0},
        CompareRow{100, "1", "1." + std::string(105, '0') + "1", 0},
        CompareRow{1000, "1", "1." + std::string(1005, '0') + "1", 0},
        // differ within it: ordered
        CompareRow{32, "1", "1.0000000000000000000000000000001", -1},
        CompareRow{32, "-1", "-1.0000000000000000000000000000001", 1},
        CompareRow{16, "3", "3.000000000000001", -1},
        CompareRow{100, "1", "1." + std::string(98, '0') + "1", -1},
        CompareRow{1000, "1", "1." + std::string(998, '0') + "1", -1},
        // a tiny non-zero value is never zero, and its sign counts
        CompareRow{32, "1e-40", "0", 1},
        CompareRow{32, "-1e-300", "0", -1},
        CompareRow{16, "0", "1e-100000", -1},
        CompareRow{32, "1e-50", "-1e-50", 1},
        CompareRow{32, "0", "-0", 0},
        // different magnitudes and signs
        CompareRow{32, "-2", "1", -1},
        CompareRow{32, "1e100", "9.99e99", 1},
        CompareRow{1, "1", "1.04", 0},
        CompareRow{1, "1", "1.5", -1}));

struct ScalarRow {
    const char* value;
    // The Integer operand compared against value.
    int32_t integer;
    double real;
    int32_t signVsInteger;
    // Expected sign of value minus the Double operand.
    int32_t signVsReal;
};

class CompareWithScalars : public testing::TestWithParam<ScalarRow> {};

TEST_P(CompareWithScalars, UsesTheSameRule) {
    const ScalarRow& row = GetParam();
    BigFloat v;
    {
        // 80 figures keep the texts exact beyond the 32-figure working precision.
        PrecisionScope exact(80);
        v = bf(row.value);
    }
    PrecisionScope scope(32);
    EXPECT_EQ(v.Operator_Compare(row.integer), row.signVsInteger);
    EXPECT_EQ(v.Operator_Compare(row.real), row.signVsReal);
}

// The Double 0.1 is slightly above 1/10, as FromDoubleIsExact shows, so the text 0.1 compares
// below it but above Integer 0. 0.5 equals the Double 0.5 exactly and is below Integer 1.
// INT32_MIN is exact as both an Integer and a Double.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareWithScalars,
    testing::Values(ScalarRow{"3.0000000000000000000000000000000000001", 3, 3.0, 0, 0},
                    ScalarRow{"2.9999999999999999999999999999", 3, 3.0, -1, -1},
                    ScalarRow{"1e-40", 0, 0.0, 1, 1},
                    ScalarRow{"-1e-40", 0, -0.0, -1, -1},
                    // a Double stands for its exact binary value: 0.1 is not 1/10
                    ScalarRow{"0.1", 0, 0.1, 1, -1},
                    ScalarRow{"0.5", 1, 0.5, -1, 0},
                    ScalarRow{"-2147483648", INT32_MIN, -2147483648.0, 0, 0}));

// Values computed along different roads differ only in their guard bits; the rule makes them
// equal at every working precision, which is what lets a Newton step end with "unchanged".
struct RoadRow {
    const char* name;
    // Reaches the value through operations whose rounding leaves guard-bit residue.
    std::function<BigFloat()> computed;
    // Gives the value directly, with no rounding.
    std::function<BigFloat()> exact;
};

// Each road is paired with each working precision listed in the instantiation.
class EqualAlongDifferentRoads : public testing::TestWithParam<std::tuple<RoadRow, int32_t>> {};

TEST_P(EqualAlongDifferentRoads, CompareEqual) {
    // The precision is set before either thunk runs, so both roads are computed at it.
    const auto& [row, digits] = GetParam();
    PrecisionScope scope(digits);
    EXPECT_EQ(row.computed().Operator_Compare(row.exact()), 0) << row.name << " at " << digits;
}

// Four roads at 16, 32, 100 and 1000 figures give sixteen tests; each compares equal only if the
// residue stays within the guard bits.
INSTANTIATE_TEST_SUITE_P(
    Table, EqualAlongDifferentRoads,
    testing::Combine(
        testing::Values(
            RoadRow{"ThirdTimesThree",
                    [] { return BigFloat(1.0).Operator_Divide(int32_t{3}).Operator_Multiply(3.0); },
                    [] { return BigFloat(1.0); }},
            RoadRow{"SquareOfSqrtTwo", [] { return zqSqr(zqSqrt(BigFloat(2.0))); },
                    [] { return BigFloat(2.0); }},
            RoadRow{"ExpOfLog", [] { return zqExp(zqLog(bf("0.7"))); }, [] { return bf("0.7"); }},
            RoadRow{"SinSquaredPlusCosSquared",
                    [] {
                        // sin^2 + cos^2 at 1.3 goes through two functions and a sum, so its errors
                        // differ from each term's.
                        const BigFloat x = bf("1.3");
                        return zqSqr(zqSin(x)).Operator_Add(zqSqr(zqCos(x)));
                    },
                    [] { return BigFloat(1.0); }}),
        testing::Values(16, 32, 100, 1000)));

}  // namespace
