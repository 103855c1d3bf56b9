// Gauss-Jordan with full pivoting. Row and column interchanges each negate the row or column that
// moves away from the pivot position, so every interchange leaves the determinant unchanged and
// det is the plain product of the pivots. The unscramble at the end undoes the interchanges in
// reverse order, each as the transposed interchange with the matching sign change.
//
// There is no tolerance anywhere: the pivot is the first entry of strictly greatest magnitude in
// row-major order, and only a pivot that compares equal to zero stops the inversion.

#include "solver/matinv.h"

#include <vector>

namespace {

// Finds the pivot of elimination step i in the block i ... n-1; records its row and column.
BigFloat searchPivot(const BigFloatMatrix& a, int32_t i, int32_t n, int32_t& row, int32_t& column) {
    BigFloat pivot = BigFloat::Operator_Convert(0.0);
    for (int32_t j = i; j < n; ++j) {
        for (int32_t k = i; k < n; ++k) {
            // Only a strictly greater magnitude replaces the pivot: ties keep the first entry.
            if (zqAbs(a(j, k)).Operator_Compare(zqAbs(pivot)) > 0) {
                pivot = a(j, k);
                row = j;
                column = k;
            }
        }
    }
    return pivot;
}

// Moves row r to position i; the row moved away from i changes sign.
void interchangeRows(BigFloatMatrix& a, int32_t i, int32_t r, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        BigFloat t = a(i, k);
        a(i, k) = a(r, k);
        a(r, k) = t.Operator_Negate();
    }
}

// Moves column c to position i; the column moved away from i changes sign.
void interchangeColumns(BigFloatMatrix& a, int32_t i, int32_t c, int32_t n) {
    for (int32_t j = 0; j < n; ++j) {
        BigFloat t = a(j, i);
        a(j, i) = a(j, c);
        a(j, c) = t.Operator_Negate();
    }
}

// One elimination step about the pivot now standing at (i, i).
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

// Undoes the interchanges of step i: its row interchange as a column interchange, then its
// column interchange as a row interchange.
void unscramble(BigFloatMatrix& a, int32_t i, int32_t r, int32_t c, int32_t n) {
    if (r > i) {
        for (int32_t j = 0; j < n; ++j) {
            BigFloat t = a(j, i);
            a(j, i) = a(j, r).Operator_Negate();
            a(j, r) = t;
        }
    }
    if (c > i) {
        for (int32_t k = 0; k < n; ++k) {
            BigFloat t = a(i, k);
            a(i, k) = a(c, k).Operator_Negate();
            a(c, k) = t;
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

    for (int32_t i = 0; i < n; ++i) {
        const BigFloat pivot = searchPivot(a, i, n, pivotRows[i], pivotColumns[i]);
        if (pivot.Operator_Compare(int32_t{0}) == 0) {
            s.det = BigFloat::Operator_Convert(0.0);
            return;  // singular: the block stays partly reduced
        }
        if (pivotRows[i] > i)
            interchangeRows(a, i, pivotRows[i], n);
        if (pivotColumns[i] > i)
            interchangeColumns(a, i, pivotColumns[i], n);
        eliminate(a, i, n, pivot);
        s.det = s.det.Operator_Multiply(pivot);
    }

    for (int32_t i = n - 1; i >= 0; --i)
        unscramble(a, i, pivotRows[i], pivotColumns[i], n);
}
