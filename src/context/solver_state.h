#pragma once
// The numbers a main window's Newton solver works on. The main window carries one of these; the
// script context reads its x() and writes its f() while a script runs.
//
// Arrays follow the script dialect's convention: an array has an upper bound (-1 when empty), and
// resizing to upper bound n gives n + 1 slots.

#include <cstdint>
#include <vector>

#include "bignum/bigfloat.h"

using BigFloatArray = std::vector<BigFloat>;

inline int32_t ubound(const BigFloatArray& a) { return static_cast<int32_t>(a.size()) - 1; }

// Resizes `a` to upper bound `upper`; elements below the new bound keep their values.
inline void redim(BigFloatArray& a, int32_t upper) { a.resize(upper < 0 ? 0 : static_cast<size_t>(upper) + 1); }

struct SolverState {
    BigFloatArray x;    // the current unknowns x(0) ... x(n-1)
    BigFloatArray f;    // the f() values the script handed back in its latest run
    int32_t n = 0;      // number of equations, which is also the number of unknowns
    BigFloatArray xt;   // base point of the current Newton step
    BigFloatArray ft;   // f() at the lower half-step of the Jacobian column being built
    BigFloat det;       // determinant of the last Jacobian; zero marks a failed solve
    BigFloat dx;        // relative step of the finite differences
    BigFloatArray fc;   // f() at the base point of the last Newton step
};
