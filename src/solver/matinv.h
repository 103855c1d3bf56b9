#pragma once
// Matrix inversion in place by Gauss-Jordan elimination with full pivoting, in BigFloat at the
// working precision.

#include "context/solver_state.h"
#include "solver/bigfloat_matrix.h"

// Replaces rows and columns 0 ... s.n-1 of `a` by the inverse of that block and sets s.det to
// its determinant. When every entry of the block still to be reduced is exactly zero, s.det
// becomes zero and `a` keeps the partly reduced block (interchanged, eliminated, not
// unscrambled). Reads s.n, writes s.det and `a`, touches nothing else; catches nothing.
void matInv(SolverState& s, BigFloatMatrix& a);
