#pragma once
// Element access to the solver state's arrays with the dialect's bounds check: an index outside
// the array raises OutOfBoundsException instead of reading past the end.

#include <cstdint>
#include <string>

#include "context/solver_state.h"
#include "framework/exceptions.h"

inline void checkIndex(const BigFloatArray& a, int32_t i) {
    if (i < 0 || i > ubound(a))
        throw OutOfBoundsException("index " + std::to_string(i) + " outside upper bound " +
                                   std::to_string(ubound(a)));
}

inline BigFloat& element(BigFloatArray& a, int32_t i) {
    checkIndex(a, i);
    return a[static_cast<size_t>(i)];
}

inline const BigFloat& element(const BigFloatArray& a, int32_t i) {
    checkIndex(a, i);
    return a[static_cast<size_t>(i)];
}
