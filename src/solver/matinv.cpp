// Gauss-Jordan with full pivoting. Row and column interchanges each negate the row or column that
// moves away from the pivot position, so every interchange leaves the determinant unchanged and
// det is the plain product of the pivots. The unscramble at the end undoes the interchanges in
// reverse order, each as the transposed interchange with the matching sign change.
//
// There is no tolerance anywhere: the pivot is the first entry of strictly greatest magnitude in
// row-major order, and only a pivot that compares equal to zero stops the inversion.
//
// The entries are worked on in place (InPlaceArithmetic): every result is the value the chain of
// Operator_ calls gives, rounded at the same precision in the same order, but written into the
// entry's own value, so that an elimination step allocates nothing. Interchanges move handles.
// Once the block has been read in full, which raises what reading it would, indices are not
// checked again.

#include "solver/matinv.h"

#include <utility>
#include <vector>

#include "bignum/inplace.h"
#include "framework/run_watch.h"

namespace {

// Raises what reading the block's entries in row-major order would: OutOfBoundsException for the
// first slot outside the matrix, zqNilObjectException for the first empty one (as zqAbs does).
void checkBlock(BigFloatMatrix& a, int32_t n) {
    for (int32_t j = 0; j < n; ++j)
        for (int32_t k = 0; k < n; ++k)
            if (const BigFloat& v = a(j, k); v.isNil())
                zqAbs(v);
}

// Finds the pivot of elimination step i in the block i ... n-1; records its row and column.
// Only a strictly greater magnitude replaces the pivot: ties keep the first entry. Returns false
// when every entry is zero.
bool searchPivot(BigFloatMatrix& a, int32_t i, int32_t n, const BigFloat& zero, InPlaceArithmetic& ops,
                 int32_t& row, int32_t& column) {
    const BigFloat* pivot = &zero;
    for (int32_t j = i; j < n; ++j) {
        for (int32_t k = i; k < n; ++k) {
            const BigFloat& v = a.at(j, k);
            if (ops.greaterMagnitude(v, *pivot)) {
                pivot = &v;
                row = j;
                column = k;
            }
        }
    }
    return pivot != &zero;
}

// Moves row r to position i; the row moved away from i changes sign.
void interchangeRows(BigFloatMatrix& a, int32_t i, int32_t r, int32_t n, const InPlaceArithmetic& ops) {
    for (int32_t k = 0; k < n; ++k) {
        std::swap(a.at(i, k), a.at(r, k));
        ops.negate(a.at(r, k));
    }
}

// Moves column c to position i; the column moved away from i changes sign.
void interchangeColumns(BigFloatMatrix& a, int32_t i, int32_t c, int32_t n, const InPlaceArithmetic& ops) {
    for (int32_t j = 0; j < n; ++j) {
        std::swap(a.at(j, i), a.at(j, c));
        ops.negate(a.at(j, c));
    }
}

// One elimination step about the pivot now standing at (i, i).
void eliminate(BigFloatMatrix& a, int32_t i, int32_t n, const BigFloat& pivot, InPlaceArithmetic& ops) {
    for (int32_t j = 0; j < n; ++j)
        if (j != i)
            ops.divideNegated(a.at(j, i), pivot);
    const BigFloat* rowI = &a.at(i, 0);
    for (int32_t j = 0; j < n; ++j) {
        if (j == i)
            continue;
        BigFloat* rowJ = &a.at(j, 0);
        ops.addProducts(rowJ, rowJ[i], rowI, n, i);
        runwatch::tick();  // a large block takes long and allocates nothing: a stop is seen here
    }
    for (int32_t k = 0; k < n; ++k)
        if (k != i)
            ops.divide(a.at(i, k), pivot);
    a.at(i, i) = pivot.Operator_DivideRight(1.0);
}

// Undoes the interchanges of step i: its row interchange as a column interchange, then its
// column interchange as a row interchange.
void unscramble(BigFloatMatrix& a, int32_t i, int32_t r, int32_t c, int32_t n, const InPlaceArithmetic& ops) {
    if (r > i) {
        for (int32_t j = 0; j < n; ++j) {
            std::swap(a.at(j, i), a.at(j, r));
            ops.negate(a.at(j, i));
        }
    }
    if (c > i) {
        for (int32_t k = 0; k < n; ++k) {
            std::swap(a.at(i, k), a.at(c, k));
            ops.negate(a.at(i, k));
        }
    }
}

}  // namespace

void matInv(SolverState& s, BigFloatMatrix& a) {
    const int32_t n = s.n;
    const size_t slots = n < 0 ? 0 : static_cast<size_t>(n) + 1;  // upper bound n
    std::vector<int32_t> pivotRows(slots, 0);
    std::vector<int32_t> pivotColumns(slots, 0);
    s.det = BigFloat::Operator_Convert(1.0);
    checkBlock(a, n);

    const BigFloat zero = BigFloat::Operator_Convert(0.0);
    InPlaceArithmetic ops;
    for (int32_t i = 0; i < n; ++i) {
        if (!searchPivot(a, i, n, zero, ops, pivotRows[i], pivotColumns[i])) {
            s.det = zero;
            return;  // singular: the block stays partly reduced
        }
        if (pivotRows[i] > i)
            interchangeRows(a, i, pivotRows[i], n, ops);
        if (pivotColumns[i] > i)
            interchangeColumns(a, i, pivotColumns[i], n, ops);
        // A handle of its own: the slot gets 1 / pivot while the pivot is still needed.
        const BigFloat pivot = a.at(i, i);
        eliminate(a, i, n, pivot, ops);
        s.det = s.det.Operator_Multiply(pivot);
    }

    for (int32_t i = n - 1; i >= 0; --i)
        unscramble(a, i, pivotRows[i], pivotColumns[i], n, ops);
}
