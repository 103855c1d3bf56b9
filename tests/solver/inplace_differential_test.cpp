// The in-place matInv and Newton step against the allocating code they replaced, kept here as the
// reference: random and edge-case matrices (ties, ties only at the working precision, zeros,
// singular blocks, values of other precisions, shared handles, n up to 60) and Newton steps on
// random systems, at 32, 100 and 1000 figures, compared bit for bit: the same precision, sign,
// exponent and every bit of the mantissa, and the same exceptions.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "bignum/bignum_internal.h"
#include "solver/checked_array.h"
#include "solver/matinv.h"
#include "solver/newton.h"

namespace reference {

// matInv and Newton as they were, operation for operation, on immutable values.

BigFloat searchPivot(const BigFloatMatrix& a, int32_t i, int32_t n, int32_t& row, int32_t& column) {
    // Full pivoting over rows and columns i to n−1. Starting from zero with a strict comparison
    // means that among equal magnitudes the first found in row-major order wins. If every
    // candidate is zero, the result is zero and row and column are left as the caller set them.
    BigFloat pivot = BigFloat::Operator_Convert(0.0);
    for (int32_t j = i; j < n; ++j)
        for (int32_t k = i; k < n; ++k)
            if (zqAbs(a(j, k)).Operator_Compare(zqAbs(pivot)) > 0) {
                // The signed value is kept even though the choice is made by magnitude, because
                // the determinant multiplies signed pivots.
                pivot = a(j, k);
                row = j;
                column = k;
            }
    return pivot;
}

// Swaps rows i and r but negates the row moved into r. One swap flips the determinant's sign and
// one negation flips it back. For example, [[1,2],[3,4]] becomes [[3,4],[−1,−2]], and both have
// determinant −2. The product of pivots is therefore the determinant with no parity to track.
void interchangeRows(BigFloatMatrix& a, int32_t i, int32_t r, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        BigFloat t = a(i, k);
        a(i, k) = a(r, k);
        a(r, k) = t.Operator_Negate();
    }
}

// The column counterpart of interchangeRows, with the same sign-preserving negation on column c.
void interchangeColumns(BigFloatMatrix& a, int32_t i, int32_t c, int32_t n) {
    for (int32_t j = 0; j < n; ++j) {
        BigFloat t = a(j, i);
        a(j, i) = a(j, c);
        a(j, c) = t.Operator_Negate();
    }
}

// One in-place Gauss-Jordan step. The pivot column is divided and negated first, because the
// update of the other entries reads those new column values together with the still undivided
// pivot row. The pivot row is divided only after that update, and the pivot slot is written last
// because every earlier step reads the pivot from the parameter, not from the matrix.
void eliminate(BigFloatMatrix& a, int32_t i, int32_t n, const BigFloat& pivot) {
    for (int32_t j = 0; j < n; ++j)
        if (j != i)
            a(j, i) = a(j, i).Operator_Divide(pivot).Operator_Negate();
    for (int32_t j = 0; j < n; ++j) {
        if (j == i)
            continue;
        for (int32_t k = 0; k < n; ++k)
            if (k != i)
                a(j, k) = a(j, k).Operator_Add(a(j, i).Operator_Multiply(a(i, k)));
    }
    for (int32_t k = 0; k < n; ++k)
        if (k != i)
            a(i, k) = a(i, k).Operator_Divide(pivot);
    a(i, i) = pivot.Operator_DivideRight(1.0);
}

// Undoes one step's interchanges in the result. A row swap of the input becomes a swap of columns
// i and r, and a column swap becomes a swap of rows i and c. Each time the negation sits on the
// opposite side, so it cancels the one applied during elimination.
void unscramble(BigFloatMatrix& a, int32_t i, int32_t r, int32_t c, int32_t n) {
    if (r > i)
        for (int32_t j = 0; j < n; ++j) {
            BigFloat t = a(j, i);
            a(j, i) = a(j, r).Operator_Negate();
            a(j, r) = t;
        }
    if (c > i)
        for (int32_t k = 0; k < n; ++k) {
            BigFloat t = a(i, k);
            a(i, k) = a(c, k).Operator_Negate();
            a(c, k) = t;
        }
}

// Worked example: [[1,2],[3,4]] picks 4 at (1,1), swaps to [[4,−3],[−2,1]], then picks −0.5. det =
// 4 · (−0.5) = −2, and unscrambling yields [[−2,1],[1.5,−0.5]]. Vectors hold n+1 slots, and a
// negative n gives none and skips every loop.
void matInv(SolverState& s, BigFloatMatrix& a) {
    const int32_t n = s.n;
    const size_t slots = n < 0 ? 0 : static_cast<size_t>(n) + 1;
    std::vector<int32_t> pivotRows(slots, 0), pivotColumns(slots, 0);
    s.det = BigFloat::Operator_Convert(1.0);
    for (int32_t i = 0; i < n; ++i) {
        const BigFloat pivot = searchPivot(a, i, n, pivotRows[i], pivotColumns[i]);
        // On a zero pivot, det becomes 0 and the matrix is left partly eliminated and not
        // unscrambled. The singular-block test compares exactly this partial state.
        if (pivot.Operator_Compare(int32_t{0}) == 0) {
            s.det = BigFloat::Operator_Convert(0.0);
            return;
        }
        if (pivotRows[i] > i)
            interchangeRows(a, i, pivotRows[i], n);
        if (pivotColumns[i] > i)
            interchangeColumns(a, i, pivotColumns[i], n);
        eliminate(a, i, n, pivot);
        s.det = s.det.Operator_Multiply(pivot);
    }
    // Unscrambling runs from the last step back to the first, because each step's swaps act on the
    // result of the earlier steps.
    for (int32_t i = n - 1; i >= 0; --i)
        unscramble(a, i, pivotRows[i], pivotColumns[i], n);
}

// Runs the script 1 + 2n times. The first run evaluates the base point, which callers put in both
// x and xt. Each column then takes two more runs, at x(j) = xt(j) ∓ h/2, and the central
// difference of the two results is Jacobian column j. After that, x = xt − J⁻¹·fc.
void Newton(SolverState& s, BigFloatMatrix& jacobian, const std::function<void()>& runScript) {
    const int32_t n = s.n;
    runScript();
    for (int32_t i = 0; i < n; ++i)
        element(s.fc, i) = element(s.f, i);
    for (int32_t j = 0; j < n; ++j) {
        const BigFloat xtj = element(s.xt, j);
        // The step is relative to the coordinate. For example, dx = 1e-7 and xt = 2 give h = 2e-7
        // and evaluation points 2 − 1e-7 and 2 + 1e-7. A zero coordinate makes h zero and the
        // later division raises.
        const BigFloat h = s.dx.Operator_Multiply(xtj);
        element(s.x, j) = xtj.Operator_Subtract(h.Operator_Divide(int32_t{2}));
        runScript();
        for (int32_t i = 0; i < n; ++i)
            element(s.ft, i) = element(s.f, i);
        element(s.x, j) = xtj.Operator_Add(h.Operator_Divide(int32_t{2}));
        runScript();
        for (int32_t i = 0; i < n; ++i)
            jacobian(i, j) = element(s.f, i).Operator_Subtract(element(s.ft, i)).Operator_Divide(h);
    }
    reference::matInv(s, jacobian);
    for (int32_t i = 0; i < n; ++i) {
        // x(i) is rebuilt from xt. This also discards the xt + h/2 left there by the column loop.
        // Each row reads only xt, the inverse and fc, so writing x(i) cannot disturb later rows.
        BigFloat& xi = element(s.x, i);
        xi = element(s.xt, i);
        for (int32_t k = 0; k < n; ++k)
            xi = xi.Operator_Subtract(jacobian(i, k).Operator_Multiply(element(s.fc, k)));
    }
}

}  // namespace reference

namespace {

// Both nil, or the same precision, sign and value (a zero's sign included).
testing::AssertionResult sameBits(const BigFloat& a, const BigFloat& b) {
    // A nil value has no number to compare, so nil matches only nil.
    if (a.isNil() || b.isNil()) {
        if (a.isNil() && b.isNil())
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << (a.isNil() ? "nil" : Str(a)) << " against " << (b.isNil() ? "nil" : Str(b));
    }
    mpfr_srcptr x = a.rep()->ptr(), y = b.rep()->ptr();
    // Precision is compared in bits, and the sign bit is compared separately because mpfr_equal_p
    // treats +0 and −0 as equal.
    if (mpfr_get_prec(x) == mpfr_get_prec(y) && mpfr_signbit(x) == mpfr_signbit(y) &&
        (mpfr_equal_p(x, y) || (mpfr_zero_p(x) && mpfr_zero_p(y))))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << bignum::describe(x) << " (" << mpfr_get_prec(x) << " bits) against "
                                       << bignum::describe(y) << " (" << mpfr_get_prec(y) << " bits)";
}

// ASSERT here returns only from this helper. Reporting stops after five mismatches so a wholly
// different matrix does not flood the output. Bounds are inclusive, so the nil row and column n
// are compared too.
void expectSameMatrix(BigFloatMatrix& a, BigFloatMatrix& b, const std::string& where) {
    ASSERT_EQ(a.ubound(1), b.ubound(1));
    ASSERT_EQ(a.ubound(2), b.ubound(2));
    int failures = 0;
    for (int32_t i = 0; i <= a.ubound(1) && failures < 5; ++i)
        for (int32_t j = 0; j <= a.ubound(2) && failures < 5; ++j)
            if (const auto same = sameBits(a(i, j), b(i, j)); !same) {
                ADD_FAILURE() << where << ", entry (" << i << ", " << j << "): " << same.message();
                ++failures;
            }
}

// A deep copy: every slot a value of its own, so that nothing is shared between the two runs.
BigFloatMatrix deepCopy(BigFloatMatrix& a) {
    // Each copy gets a new rep at the source's own precision, so mpfr_set copies exactly and
    // rounding never applies. Nil slots stay nil.
    BigFloatMatrix b(a.ubound(1), a.ubound(2));
    for (int32_t i = 0; i <= a.ubound(1); ++i)
        for (int32_t j = 0; j <= a.ubound(2); ++j)
            if (!a(i, j).isNil()) {
                BigFloat v(bignum::newRep(mpfr_get_prec(a(i, j).rep()->ptr())));
                mpfr_set(bignum::mp(v), a(i, j).rep()->ptr(), MPFR_RNDN);
                b(i, j) = v;
            }
    return b;
}

// Random entries from a fixed seed, of the kinds named.
class Entries {
public:
    // A fixed seed makes every run draw the same sequence. Changing the order or number of draws
    // in any caller changes every later entry.
    explicit Entries(uint32_t seed) : random_(seed) {}
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(random_() % bound); }

    // Small integers: many equal magnitudes, many exact zeros.
    BigFloat smallInteger() { return BigFloat::Operator_Convert(static_cast<double>(static_cast<int>(below(5)) - 2)); }
    // A decimal of up to 12 digits with an exponent between -30 and 30.
    BigFloat decimal() {
        // This gives a sign, up to six digits on each side of the point, and an exponent from −30
        // to 30.
        std::string text = (below(2) ? "-" : "") + std::to_string(below(1000000)) + "." +
                           std::to_string(below(1000000)) + "e" + std::to_string(static_cast<int>(below(61)) - 30);
        return zqEquateBF_S(text);
    }
    // A quotient of small integers: inexact at every precision.
    BigFloat quotient() {
        // The numerator runs from −9 to 9 and the denominator from 1 to 9, so zero can occur.
        return BigFloat::Operator_Convert(static_cast<double>(static_cast<int>(below(19)) - 9))
            .Operator_Divide(BigFloat::Operator_Convert(static_cast<double>(below(9) + 1)));
    }

private:
    std::mt19937 random_;
};

enum class Kind { Dense, Ties, Sparse, Mixed, GuardBitTies, RankDeficient, ZeroColumn, Huge };

// Used only for failure messages.
const char* name(Kind k) {
    switch (k) {
    case Kind::Dense: return "dense";
    case Kind::Ties: return "ties";
    case Kind::Sparse: return "sparse";
    case Kind::Mixed: return "mixed";
    case Kind::GuardBitTies: return "guard_bit_ties";
    case Kind::RankDeficient: return "rank_deficient";
    case Kind::ZeroColumn: return "zero_column";
    case Kind::Huge: return "huge_and_tiny";
    }
    return "";
}

// An n x n block in a matrix of upper bounds (n, n), as iterate makes it: row and column n nil.
BigFloatMatrix makeMatrix(Kind kind, int32_t n, uint32_t seed) {
    Entries e(seed);
    BigFloatMatrix a(n, n);
    // Equal at the working precision, different in the guard bits.
    const BigFloat nudge = zqEquateBF_S("1e-" + std::to_string(zqGetPrecision() + 3));
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            switch (kind) {
            case Kind::Dense: a(i, j) = e.quotient(); break;
            case Kind::Ties: a(i, j) = e.smallInteger(); break;
            case Kind::Sparse: a(i, j) = e.below(4) == 0 ? e.quotient() : BigFloat::Operator_Convert(0.0); break;
            case Kind::Mixed: a(i, j) = e.below(3) == 0 ? e.smallInteger() : e.decimal(); break;
            case Kind::GuardBitTies: {
                const BigFloat v = e.smallInteger();
                a(i, j) = e.below(2) ? v.Operator_Multiply(nudge.Operator_Add(1.0)) : v;
                break;
            }
            case Kind::RankDeficient: a(i, j) = e.quotient(); break;
            case Kind::ZeroColumn: a(i, j) = j == n / 2 ? BigFloat::Operator_Convert(0.0) : e.quotient(); break;
            case Kind::Huge: a(i, j) = e.decimal().Operator_Multiply(zqEquateBF_S(e.below(2) ? "1e-100000" : "1e100000")); break;
            }
        }
    // For n of 2 or less this leaves a plain dense matrix.
    if (kind == Kind::RankDeficient && n > 2)  // the last row the sum of the first two
        for (int32_t j = 0; j < n; ++j)
            a(n - 1, j) = a(0, j).Operator_Add(a(1, j));
    return a;
}

// Inverts deep copies of `a` both ways and compares the matrices and determinants.
void compareInversions(BigFloatMatrix& a, int32_t n, const std::string& where) {
    // Each side gets its own deep copy, so neither run can see the other's writes and a itself
    // stays untouched.
    BigFloatMatrix ours = deepCopy(a), theirs = deepCopy(a);
    SolverState s, t;
    s.n = t.n = n;
    matInv(s, ours);
    reference::matInv(t, theirs);
    EXPECT_TRUE(sameBits(s.det, t.det)) << where << ": det";
    expectSameMatrix(ours, theirs, where);
}

struct Sizes {
    int32_t digits;
    std::vector<int32_t> n;
};

void PrintTo(const Sizes& sizes, std::ostream* os) { *os << sizes.digits << " figures"; }

class RandomMatrices : public testing::TestWithParam<Sizes> {};

TEST_P(RandomMatrices, InvertBitForBitLikeTheReference) {
    const Sizes& size = GetParam();
    const Kind kinds[] = {Kind::Dense, Kind::Ties, Kind::Sparse, Kind::Mixed, Kind::GuardBitTies,
                          Kind::RankDeficient, Kind::ZeroColumn, Kind::Huge};
    // The seed starts at the precision and rises per matrix, so every matrix within one precision
    // has its own seed. The first one at 32 figures uses 33.
    uint32_t seed = static_cast<uint32_t>(size.digits);
    // The precision is set before any matrix is made, because the converted entries and the
    // guard-bit nudge take it at creation.
    zqSetPrecision(size.digits);
    for (int32_t n : size.n)
        for (Kind kind : kinds) {
            if (size.digits == 1000 && n == 60 && kind != Kind::Ties && kind != Kind::Dense)
                continue;  // the largest size at the highest precision twice is enough
            BigFloatMatrix a = makeMatrix(kind, n, ++seed);
            compareInversions(a, n, std::string(name(kind)) + " n=" + std::to_string(n) + " at " +
                                        std::to_string(size.digits) + " figures");
        }
}

INSTANTIATE_TEST_SUITE_P(InPlaceDifferential, RandomMatrices,
                         testing::Values(Sizes{32, {1, 2, 3, 5, 8, 13, 25, 40, 60}},
                                         Sizes{100, {1, 2, 4, 9, 17, 33, 60}}, Sizes{1000, {1, 3, 7, 20, 60}}),
                         [](const auto& info) { return std::to_string(info.param.digits) + "_digits"; });

TEST(InPlaceDifferential, SingularBlocksStopAtTheSameStepWithTheSamePartialResult) {
    for (int32_t digits : {32, 100, 1000}) {
        zqSetPrecision(digits);
        for (int32_t n : {2, 5, 12}) {
            // Two equal rows; all zeros; one non-zero entry; rank one.
            std::vector<BigFloatMatrix> cases;
            // Case 0 copies row 0 into the last row. Case 1 is all zeros, so the first search
            // already finds zero. Case 2 is zeros except −3 at (n−1, 0). Case 3 is (i+1)(j−2),
            // which has rank one. Each case is singular in exact arithmetic. Where a zero pivot
            // actually appears depends on rounding, and both versions must agree on it.
            cases.push_back(makeMatrix(Kind::Ties, n, 7u * n));
            for (int32_t j = 0; j < n; ++j)
                cases.back()(n - 1, j) = cases.back()(0, j);
            cases.push_back(BigFloatMatrix(n, n));
            for (int32_t i = 0; i < n; ++i)
                for (int32_t j = 0; j < n; ++j)
                    cases.back()(i, j) = BigFloat::Operator_Convert(0.0);
            cases.push_back(cases.back());
            cases.back()(n - 1, 0) = BigFloat::Operator_Convert(-3.0);
            cases.push_back(BigFloatMatrix(n, n));
            for (int32_t i = 0; i < n; ++i)
                for (int32_t j = 0; j < n; ++j)
                    cases.back()(i, j) = BigFloat::Operator_Convert((i + 1.0) * (j - 2.0));
            for (size_t c = 0; c < cases.size(); ++c)
                compareInversions(cases[c], n, "singular case " + std::to_string(c) + " n=" + std::to_string(n) +
                                                   " at " + std::to_string(digits));
        }
    }
}

TEST(InPlaceDifferential, ValuesOfOtherPrecisionsAndSharedHandlesGiveTheSameResults) {
    // Entries made at 60 and at 20 figures, inverted at 32; the caller keeps a copy that shares
    // every value, which must come through unchanged.
    for (int32_t made : {60, 20}) {
        zqSetPrecision(made);
        BigFloatMatrix a = makeMatrix(Kind::Mixed, 9, 99u + made);
        a(3, 4) = a(1, 1);  // one value in two slots
        // The entries keep the 60 or 20 figures they were made with, while the inversion works at
        // 32.
        zqSetPrecision(32);
        BigFloatMatrix kept = deepCopy(a);
        BigFloatMatrix shared = a;
        BigFloatMatrix theirs = deepCopy(a);
        SolverState s, t;
        s.n = t.n = 9;
        // matInv works on shared, and afterwards a is checked against kept. Any write into a value
        // that a also holds therefore shows up as a mismatch.
        matInv(s, shared);
        reference::matInv(t, theirs);
        EXPECT_TRUE(sameBits(s.det, t.det)) << made;
        expectSameMatrix(shared, theirs, "made at " + std::to_string(made));
        expectSameMatrix(a, kept, "the caller's copy");
    }
}

TEST(InPlaceDifferential, AnEmptySlotOrASmallMatrixRaisesTheSameBeforeAnythingChanges) {
    zqSetPrecision(32);
    struct Row {
        int32_t upper, n, nilRow, nilColumn;
    };
    // Rows 1, 2 and 4 place one nil inside or at the corner of the n×n block. Row 3 gives upper
    // bound 2 with n = 4, so indices 3 fall out of bounds.
    for (Row row : {Row{3, 3, 2, 1}, Row{3, 3, 0, 0}, Row{2, 4, -1, -1}, Row{4, 4, 3, 3}}) {
        BigFloatMatrix a = makeMatrix(Kind::Dense, row.upper, 5);
        if (row.nilRow >= 0)
            a(row.nilRow, row.nilColumn) = BigFloat();
        // Filling row and column upper means that, when n exceeds upper, the reachable slots hold
        // values and the out-of-range index is what raises.
        for (int32_t k = 0; k <= row.upper; ++k)  // row and column `upper` hold values too
            a(row.upper, k) = a(k, row.upper) = BigFloat::Operator_Convert(1.0);
        BigFloatMatrix ours = deepCopy(a), theirs = deepCopy(a);
        SolverState s, t;
        s.n = t.n = row.n;
        std::string ourError, theirError;
        try {
            matInv(s, ours);
        } catch (const std::exception& e) {
            // typeid(e).name() is the dynamic type, so the exception's type must match as well as
            // its message.
            ourError = typeid(e).name() + std::string(": ") + e.what();
        }
        try {
            reference::matInv(t, theirs);
        } catch (const std::exception& e) {
            theirError = typeid(e).name() + std::string(": ") + e.what();
        }
        // The reference must raise in every row, so two empty strings can never pass as equal.
        EXPECT_FALSE(theirError.empty());
        EXPECT_EQ(ourError, theirError);
        EXPECT_TRUE(sameBits(s.det, t.det));
        // The state after the throw must match too: the determinant and any entries already
        // changed.
        expectSameMatrix(ours, theirs, "after " + theirError);
    }
}

// A random polynomial system of n equations: f(i) = sum of c(i,j) x(j)^(1 + (i + j) % 3) - b(i).
std::function<void(const BigFloatArray&, BigFloatArray&)> randomSystem(int32_t n, uint32_t seed) {
    // About one coefficient in three is zero. Adding 5 to every diagonal coefficient keeps the
    // diagonal away from zero. The exponent 1 + (i + j) % 3 cycles through 1, 2 and 3; for
    // example, i = 0 and j = 1 give x(1)².
    Entries e(seed);
    std::vector<std::vector<BigFloat>> c(n, std::vector<BigFloat>(n));
    std::vector<BigFloat> b(n);
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j)
            c[i][j] = e.below(3) ? e.quotient() : BigFloat::Operator_Convert(0.0);
        c[i][i] = c[i][i].Operator_Add(5.0);
        b[i] = e.quotient();
    }
    // c, b and n are captured by value, so the returned function outlives this call.
    return [c, b, n](const BigFloatArray& x, BigFloatArray& f) {
        for (int32_t i = 0; i < n; ++i) {
            BigFloat sum = b[i].Operator_Negate();
            for (int32_t j = 0; j < n; ++j)
                sum = sum.Operator_Add(c[i][j].Operator_Multiply(x[j].Operator_Power(1 + (i + j) % 3)));
            f[i] = sum;
        }
    };
}

void prepare(SolverState& s, int32_t n, uint32_t seed) {
    Entries e(seed);
    s.n = n;
    for (BigFloatArray* a : {&s.x, &s.f, &s.xt, &s.ft, &s.fc})
        redim(*a, n);
    // This is the relative step that Newton multiplies by each coordinate.
    s.dx = BigFloat::Operator_Convert(1e-7);
    for (int32_t i = 0; i < n; ++i)
        s.x[i] = e.quotient().Operator_Add(0.3);  // never zero
}

TEST(InPlaceDifferential, NewtonStepsGiveTheSameJacobianPointAndDeterminant) {
    for (int32_t digits : {32, 100, 1000}) {
        zqSetPrecision(digits);
        for (int32_t n : {1, 2, 6, 15}) {
            // Both sides use the same equations and the same starting seed, so they start from
            // identical points.
            const auto equations = randomSystem(n, 1000u + n);
            SolverState s, t;
            prepare(s, n, 77u + n);
            prepare(t, n, 77u + n);
            BigFloatMatrix ours(n, n), theirs(n, n);
            for (int32_t step = 0; step < 4; ++step) {
                const std::string where = "n=" + std::to_string(n) + " step " + std::to_string(step) + " at " +
                                          std::to_string(digits);
                // Each step takes the previous step's result as its base point, so any difference
                // carries through to the later steps.
                s.xt = s.x;
                t.xt = t.x;
                Newton(s, ours, [&] { equations(s.x, s.f); });
                reference::Newton(t, theirs, [&] { equations(t.x, t.f); });
                EXPECT_TRUE(sameBits(s.det, t.det)) << where;
                expectSameMatrix(ours, theirs, where);
                for (int32_t i = 0; i < n; ++i) {
                    EXPECT_TRUE(sameBits(s.x[i], t.x[i])) << where << ": x(" << i << ")";
                    EXPECT_TRUE(sameBits(s.fc[i], t.fc[i])) << where << ": fc(" << i << ")";
                }
            }
        }
    }
}

}  // namespace

namespace {

TEST(InPlaceDifferential, AJacobianTooSmallRaisesAtTheSameRunWithTheSameState) {
    zqSetPrecision(32);
    const auto equations = randomSystem(3, 5);
    // Upper bounds (2, 1): columns 0 and 1 fit, column 2 does not; (1, 2): row 2 never fits.
    for (auto [rows, columns] : {std::pair{2, 1}, std::pair{1, 2}}) {
        SolverState s, t;
        prepare(s, 3, 9);
        prepare(t, 3, 9);
        s.xt = s.x;
        t.xt = t.x;
        BigFloatMatrix ours(rows, columns), theirs(rows, columns);
        int ourRuns = 0, theirRuns = 0;
        std::string ourError, theirError;
        try {
            // For (2, 1), columns 0 and 1 take runs 1 to 5, and column 2 raises at its first write
            // after 7 runs. For (1, 2), column 0 raises when it writes row 2, after 3 runs.
            Newton(s, ours, [&] { ++ourRuns; equations(s.x, s.f); });
        } catch (const OutOfBoundsException& e) {
            ourError = e.what();
        }
        try {
            reference::Newton(t, theirs, [&] { ++theirRuns; equations(t.x, t.f); });
        } catch (const OutOfBoundsException& e) {
            theirError = e.what();
        }
        EXPECT_FALSE(theirError.empty());
        EXPECT_EQ(ourError, theirError);
        EXPECT_EQ(ourRuns, theirRuns);
        expectSameMatrix(ours, theirs, "the Jacobian left behind");
        // The coordinates of the columns already evaluated are left at xt + h/2, because the final
        // update is never reached. Both sides must leave them alike.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_TRUE(sameBits(s.x[i], t.x[i])) << i;
    }
}

}  // namespace
