#pragma once
// BigFloatMatrix: a two-dimensional array of BigFloat with the script dialect's bounds. Its size
// is given by upper bounds (rows, columns); upper bound u gives indices 0 ... u, and -1 makes a
// dimension empty. Every slot starts nil. An index outside the bounds raises
// OutOfBoundsException, as an array access in the dialect does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bignum/bigfloat.h"
#include "framework/exceptions.h"

class BigFloatMatrix {
public:
    BigFloatMatrix() = default;  // upper bounds (-1, -1): no slot
    BigFloatMatrix(int32_t rowsUpper, int32_t columnsUpper) { redim(rowsUpper, columnsUpper); }

    // Resizes to upper bounds (rowsUpper, columnsUpper); slots inside both the old and the new
    // bounds keep their values, new slots are nil.
    void redim(int32_t rowsUpper, int32_t columnsUpper) {
        const int32_t rows = rowsUpper < 0 ? 0 : rowsUpper + 1;
        const int32_t columns = columnsUpper < 0 ? 0 : columnsUpper + 1;
        std::vector<BigFloat> resized(static_cast<size_t>(rows) * static_cast<size_t>(columns));
        for (int32_t i = 0; i < rows && i < rows_; ++i)
            for (int32_t j = 0; j < columns && j < columns_; ++j)
                resized[static_cast<size_t>(i) * columns + j] = std::move(data_[offset(i, j)]);
        data_ = std::move(resized);
        rows_ = rows;
        columns_ = columns;
    }

    // Upper bound of dimension 1 (rows) or 2 (columns).
    int32_t ubound(int dimension) const { return (dimension == 1 ? rows_ : columns_) - 1; }

    BigFloat& operator()(int32_t row, int32_t column) { return data_[checkedOffset(row, column)]; }
    const BigFloat& operator()(int32_t row, int32_t column) const {
        return data_[checkedOffset(row, column)];
    }

    // True when slot (row, column) lies inside the bounds.
    bool contains(int32_t row, int32_t column) const noexcept {
        return row >= 0 && row < rows_ && column >= 0 && column < columns_;
    }
    // Slot (row, column) without the bounds check, for loops whose indices are proven inside
    // (contains); checked builds check it all the same.
    BigFloat& at(int32_t row, int32_t column) {
#ifdef ZERIFEX_CHECKED_BUILD
        return data_[checkedOffset(row, column)];
#else
        return data_[offset(row, column)];
#endif
    }

private:
    int32_t rows_ = 0;
    int32_t columns_ = 0;
    std::vector<BigFloat> data_;  // row-major

    size_t offset(int32_t row, int32_t column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    }
    size_t checkedOffset(int32_t row, int32_t column) const {
        if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
            throw OutOfBoundsException("matrix index (" + std::to_string(row) + ", " +
                                       std::to_string(column) + ") outside upper bounds (" +
                                       std::to_string(rows_ - 1) + ", " +
                                       std::to_string(columns_ - 1) + ")");
        return offset(row, column);
    }
};
