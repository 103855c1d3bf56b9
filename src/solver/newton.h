#pragma once
// The Newton iteration of "Iterate": central-difference Jacobian, Gauss-Jordan inverse, update,
// and the exact convergence test. The function values come only from running the compiled
// equation script, which the caller hands in as `runScript`: each call runs the whole script
// once, and when it returns s.f(0) ... s.f(n-1) hold f() at the current s.x.

#include <cstdint>
#include <functional>

#include "context/solver_state.h"
#include "solver/bigfloat_matrix.h"

// One Newton step from the base point s.xt (s.x equals it on entry). Runs the script 2n + 1
// times: at the base point, then for each column j at xt(j) - h/2 and xt(j) + h/2 with
// h = dx * xt(j); x(j) stays at its upper half-step while later columns are evaluated. Leaves
// f() at the base point in s.fc, the inverted Jacobian in `jacobian`, its determinant in s.det
// and the new point xt - J^-1 fc in s.x. Catches nothing: a zero xt(j) raises
// zqDivideByZeroException at the first division by h.
void Newton(SolverState& s, BigFloatMatrix& jacobian, const std::function<void()>& runScript);

// Runs Newton steps until a step leaves every x(i) equal to its base value at the working
// precision (det non-zero), the Jacobian is singular (det zero) or maxIterations steps have run
// (det set to zero). maxIterations below 1 runs nothing and leaves det zero. `onStep`, when set,
// hears the number of each step as it ends (s.x the new point, s.xt its base); it may raise to
// end the iteration.
void iterate(SolverState& s, int32_t maxIterations, const std::function<void()>& runScript,
             const std::function<void(int64_t step)>& onStep = {});
