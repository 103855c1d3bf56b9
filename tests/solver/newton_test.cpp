// The Newton iteration with C++ functions standing in for the equation script: the order and
// number of runs, the points each run sees, and the three endings (converged, singular, limit),
// with exception propagation from a zero step.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "solver/newton.h"

namespace {

using Equations = std::function<void(const BigFloatArray& x, BigFloatArray& f)>;

// A stand-in for the compiled script: evaluates `equations` at s.x into s.f and records the x()
// that every run saw.
struct FakeScript {
    FakeScript(SolverState& state, Equations eqs) : s(state), equations(std::move(eqs)) {}

    SolverState& s;
    Equations equations;
    std::vector<BigFloatArray> seen;

    void operator()() {
        seen.push_back(s.x);
        equations(s.x, s.f);
    }
    std::function<void()> runner() {
        return [this] { (*this)(); };
    }
};

BigFloat num(const char* text) { return zqEquateBF_S(text); }

// Sets up the state as "Iterate" does before calling iterate.
void prepare(SolverState& s, int32_t digits, const std::vector<std::string>& x0) {
    zqSetPrecision(digits);
    zqSetOutputPrecision(digits);
    s.n = static_cast<int32_t>(x0.size());
    for (BigFloatArray* a : {&s.x, &s.f, &s.xt, &s.ft, &s.fc})
        redim(*a, s.n);
    s.dx = BigFloat::Operator_Convert(1e-7);
    for (int32_t i = 0; i < s.n; ++i)
        s.x[i] = zqEquateBF_S(x0[i]);
}

bool isZero(const BigFloat& v) { return v.Operator_Compare(int32_t{0}) == 0; }

const Equations kSqrt2 = [](const BigFloatArray& x, BigFloatArray& f) {
    f[0] = x[0].Operator_Multiply(x[0]).Operator_Subtract(2.0);
};

TEST(Iterate, SquareRootOfTwoConvergesFromOne) {
    for (int32_t digits : {16, 32, 100}) {
        SolverState s;
        prepare(s, digits, {"1"});
        FakeScript script{s, kSqrt2};
        iterate(s, 50 + 4 * (digits - 16), script.runner());
        EXPECT_FALSE(isZero(s.det)) << digits;
        EXPECT_EQ(s.x[0].Operator_Compare(zqSqrt(num("2"))), 0) << digits << ": " << Str(s.x[0]);
        // Converged: the last step left x at its base point, and fc is f() there.
        EXPECT_EQ(s.x[0].Operator_Compare(s.xt[0]), 0);
        EXPECT_LT(zqAbs(s.fc[0]).Operator_Compare(num("1e-10")), 0);
        ASSERT_FALSE(script.seen.empty());
        EXPECT_EQ(script.seen.size() % 3, 0u) << "whole steps of 2n + 1 runs";
        EXPECT_GE(script.seen.size(), 3u * 5) << "quadratic convergence from 1 takes several steps";
        EXPECT_LE(script.seen.size(), 3u * 12);
    }
}

TEST(Newton, OneStepRunsBaseLowerUpperAndTakesTheNewtonStep) {
    SolverState s;
    prepare(s, 32, {"1"});
    FakeScript script{s, kSqrt2};
    BigFloatMatrix jacobian(1, 1);
    s.xt[0] = s.x[0];
    Newton(s, jacobian, script.runner());
    ASSERT_EQ(script.seen.size(), 3u);
    const BigFloat h = BigFloat::Operator_Convert(1e-7);  // dx * 1
    EXPECT_EQ(script.seen[0][0].Operator_Compare(num("1")), 0);
    EXPECT_EQ(script.seen[1][0].Operator_Compare(num("1").Operator_Subtract(h.Operator_Divide(int32_t{2}))), 0);
    EXPECT_EQ(script.seen[2][0].Operator_Compare(num("1").Operator_Add(h.Operator_Divide(int32_t{2}))), 0);
    // The central difference of a quadratic is its derivative 2: x1 = 1 - (-1)/2 = 1.5, up to the
    // cancellation in f(x + h/2) - f(x - h/2), about 7 of 32 digits.
    EXPECT_LT(zqAbs(s.x[0].Operator_Subtract(num("1.5"))).Operator_Compare(num("1e-22")), 0) << Str(s.x[0]);
    EXPECT_LT(zqAbs(s.det.Operator_Subtract(num("2"))).Operator_Compare(num("1e-22")), 0) << Str(s.det);
    EXPECT_EQ(s.fc[0].Operator_Compare(num("-1")), 0);
}

TEST(Newton, EachColumnIsDifferencedWithTheEarlierUnknownsAtTheirUpperHalfSteps) {
    // Two unknowns at (2, -3): the five runs see (2,-3), (2-h0/2,-3), (2+h0/2,-3),
    // (2+h0/2,-3-h1/2), (2+h0/2,-3+h1/2) with h = 1e-7 * xt.
    SolverState s;
    prepare(s, 40, {"2", "-3"});
    FakeScript script{s, [](const BigFloatArray& x, BigFloatArray& f) {
                          f[0] = x[0].Operator_Multiply(x[1]).Operator_Add(6.0);
                          f[1] = x[0].Operator_Add(x[1]).Operator_Add(1.0);
                      }};
    BigFloatMatrix jacobian(2, 2);
    s.xt = s.x;
    Newton(s, jacobian, script.runner());
    ASSERT_EQ(script.seen.size(), 5u);
    const BigFloat dx = BigFloat::Operator_Convert(1e-7);
    const BigFloat half0 = dx.Operator_Multiply(num("2")).Operator_Divide(int32_t{2});
    const BigFloat half1 = dx.Operator_Multiply(num("-3")).Operator_Divide(int32_t{2});
    const BigFloat x0[] = {num("2"), num("2").Operator_Subtract(half0), num("2").Operator_Add(half0),
                           num("2").Operator_Add(half0), num("2").Operator_Add(half0)};
    const BigFloat x1[] = {num("-3"), num("-3"), num("-3"), num("-3").Operator_Subtract(half1),
                           num("-3").Operator_Add(half1)};
    for (size_t run = 0; run < 5; ++run) {
        EXPECT_EQ(script.seen[run][0].Operator_Compare(x0[run]), 0) << "run " << run;
        EXPECT_EQ(script.seen[run][1].Operator_Compare(x1[run]), 0) << "run " << run;
    }
    // The start solves both equations: x comes back to the base point exactly.
    EXPECT_EQ(s.x[0].Operator_Compare(num("2")), 0) << Str(s.x[0]);
    EXPECT_EQ(s.x[1].Operator_Compare(num("-3")), 0) << Str(s.x[1]);
}

TEST(Iterate, AStartThatSolvesExactlyReturnsAfterOneStep) {
    SolverState s;
    prepare(s, 32, {"1", "2", "0.5"});
    FakeScript script{s, [](const BigFloatArray& x, BigFloatArray& f) {
                          f[0] = x[0].Operator_Add(x[1]).Operator_Subtract(3.0);
                          f[1] = x[0].Operator_Subtract(x[1]).Operator_Add(1.0);
                          f[2] = x[2].Operator_Multiply(x[2]).Operator_Multiply(x[0]).Operator_Subtract(0.25);
                      }};
    iterate(s, 114, script.runner());
    EXPECT_EQ(script.seen.size(), 7u);
    EXPECT_FALSE(isZero(s.det));
    const BigFloat expected[] = {num("1"), num("2"), num("0.5")};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(s.x[i].Operator_Compare(expected[i]), 0) << i << ": " << Str(s.x[i]);
}

TEST(Iterate, AZeroStartRaisesDivideByZeroAfterBothHalfSteps) {
    SolverState s;
    prepare(s, 32, {"0"});
    FakeScript script{s, kSqrt2};
    EXPECT_THROW(iterate(s, 114, script.runner()), zqDivideByZeroException);
    EXPECT_EQ(script.seen.size(), 3u);
    // Both half-step runs took place at xt(0) itself.
    for (const BigFloatArray& x : script.seen)
        EXPECT_TRUE(isZero(x[0]));
}

TEST(Iterate, ALimitBelowOneRunsNothingAndFails) {
    for (int32_t limit : {0, -1, INT_MIN}) {
        SolverState s;
        prepare(s, 32, {"1"});
        FakeScript script{s, kSqrt2};
        iterate(s, limit, script.runner());
        EXPECT_TRUE(script.seen.empty()) << limit;
        ASSERT_FALSE(s.det.isNil()) << limit;
        EXPECT_TRUE(isZero(s.det)) << limit;
    }
}

TEST(Iterate, TwoIdenticalEquationsEndTheFirstStepWithDetZero) {
    SolverState s;
    prepare(s, 32, {"1", "2"});
    FakeScript script{s, [](const BigFloatArray& x, BigFloatArray& f) {
                          f[0] = x[0].Operator_Multiply(x[1]).Operator_Subtract(1.0);
                          f[1] = x[0].Operator_Multiply(x[1]).Operator_Subtract(1.0);
                      }};
    iterate(s, 114, script.runner());
    EXPECT_EQ(script.seen.size(), 5u);
    EXPECT_TRUE(isZero(s.det));
    EXPECT_EQ(s.xt[0].Operator_Compare(num("1")), 0);
    EXPECT_EQ(s.xt[1].Operator_Compare(num("2")), 0);
}

TEST(Iterate, TheLimitEndsWithDetZeroAfterExactlyThatManySteps) {
    // x^2 + 1 has no real root: Newton wanders for ever.
    SolverState s;
    prepare(s, 32, {"2"});
    FakeScript script{s, [](const BigFloatArray& x, BigFloatArray& f) {
                          f[0] = x[0].Operator_Multiply(x[0]).Operator_Add(1.0);
                      }};
    iterate(s, 7, script.runner());
    EXPECT_EQ(script.seen.size(), 7u * 3);
    EXPECT_TRUE(isZero(s.det));
    // fc is f() at the last base point, not at the x() left behind.
    const BigFloat fAtBase = s.xt[0].Operator_Multiply(s.xt[0]).Operator_Add(1.0);
    EXPECT_EQ(s.fc[0].Operator_Compare(fAtBase), 0);
    EXPECT_NE(s.x[0].Operator_Compare(s.xt[0]), 0);
}

TEST(Iterate, ANilFunctionValueRaisesNilObject) {
    // A script that leaves f(1) unset: the step fails with the component's nil exception.
    SolverState s;
    prepare(s, 32, {"1", "1"});
    FakeScript script{s, [](const BigFloatArray& x, BigFloatArray& f) {
                          f[0] = x[0].Operator_Subtract(x[1]);
                      }};
    EXPECT_THROW(iterate(s, 114, script.runner()), zqNilObjectException);
}

TEST(Iterate, ArraysTooSmallForNRaiseOutOfBounds) {
    SolverState s;
    prepare(s, 32, {"1"});
    s.n = 3;  // the arrays hold two slots (upper bound 1)
    FakeScript script{s, [](const BigFloatArray&, BigFloatArray& f) { f[0] = BigFloat::Operator_Convert(1.0); }};
    EXPECT_THROW(iterate(s, 114, script.runner()), OutOfBoundsException);
}

}  // namespace
