// Newton's method with a finite-difference Jacobian. Values are shared, never copied: xt, fc and
// ft take the very BigFloat values of x and f. Nothing here catches an exception; whatever the
// script or the big-number component raises leaves at once, with the state as it stands.
//
// The Jacobian's entries and the new x() are computed in place (InPlaceArithmetic), with the
// results the Operator_ calls give. Where the arrays are too small the checked loops run instead
// and raise OutOfBoundsException where they always did.

#include "solver/newton.h"

#include "bignum/inplace.h"
#include "solver/checked_array.h"
#include "solver/matinv.h"

namespace {

bool holds(const BigFloatArray& a, int32_t n) { return ubound(a) >= n - 1; }

// Column j of the Jacobian: (f - ft) / h.
void assembleColumn(SolverState& s, BigFloatMatrix& jacobian, int32_t j, const BigFloat& h) {
    const int32_t n = s.n;
    if (!jacobian.contains(n - 1, j) || !holds(s.f, n) || !holds(s.ft, n)) {
        for (int32_t i = 0; i < n; ++i)
            jacobian(i, j) = element(s.f, i).Operator_Subtract(element(s.ft, i)).Operator_Divide(h);
        return;
    }
    InPlaceArithmetic ops;  // after the script's run: the precision it leaves is the one in force
    for (int32_t i = 0; i < n; ++i)
        ops.differenceQuotient(jacobian.at(i, j), s.f[i], s.ft[i], h);
}

// x = xt - J^-1 fc. Each product is subtracted on its own, in k order, so every partial result
// is rounded.
void update(SolverState& s, BigFloatMatrix& jacobian) {
    const int32_t n = s.n;
    if (n > 0 && (!holds(s.x, n) || !holds(s.xt, n) || !holds(s.fc, n) || !jacobian.contains(n - 1, n - 1))) {
        for (int32_t i = 0; i < n; ++i) {
            BigFloat& xi = element(s.x, i);
            xi = element(s.xt, i);
            for (int32_t k = 0; k < n; ++k)
                xi = xi.Operator_Subtract(jacobian(i, k).Operator_Multiply(element(s.fc, k)));
        }
        return;
    }
    InPlaceArithmetic ops;
    for (int32_t i = 0; i < n; ++i) {
        BigFloat& xi = s.x[i];
        xi = s.xt[i];  // shared with xt(i): the first subtraction makes x(i) a value of its own
        const BigFloat* row = &jacobian.at(i, 0);
        for (int32_t k = 0; k < n; ++k)
            ops.subtractProduct(xi, row[k], s.fc[k]);
    }
}

}  // namespace

void Newton(SolverState& s, BigFloatMatrix& jacobian, const std::function<void()>& runScript) {
    const int32_t n = s.n;
    runScript();  // at the base point
    for (int32_t i = 0; i < n; ++i)
        element(s.fc, i) = element(s.f, i);

    for (int32_t j = 0; j < n; ++j) {
        const BigFloat xtj = element(s.xt, j);  // a handle of its own: the script runs meanwhile
        const BigFloat h = s.dx.Operator_Multiply(xtj);  // relative step: sign and scale of xt(j)
        element(s.x, j) = xtj.Operator_Subtract(h.Operator_Divide(int32_t{2}));
        runScript();
        for (int32_t i = 0; i < n; ++i)
            element(s.ft, i) = element(s.f, i);
        // Left at the upper half-step on purpose: later columns are differenced there.
        element(s.x, j) = xtj.Operator_Add(h.Operator_Divide(int32_t{2}));
        runScript();
        assembleColumn(s, jacobian, j, h);
    }

    matInv(s, jacobian);
    update(s, jacobian);
}

namespace {

// True when no x(i) differs from its base value xt(i) at the working precision.
bool unchanged(SolverState& s) {
    for (int32_t i = 0; i < s.n; ++i)
        if (element(s.x, i).Operator_Compare(element(s.xt, i)) != 0)
            return false;
    return true;
}

}  // namespace

void iterate(SolverState& s, int32_t maxIterations, const std::function<void()>& runScript,
             const std::function<void(int64_t step)>& onStep) {
    BigFloatMatrix jacobian;
    jacobian.redim(s.n, s.n);
    // A 64-bit counter: maxIterations may be the largest 32-bit value.
    for (int64_t step = 1; step <= maxIterations; ++step) {
        for (int32_t i = 0; i < s.n; ++i)
            element(s.xt, i) = element(s.x, i);
        Newton(s, jacobian, runScript);
        if (onStep)
            onStep(step);
        if (s.det.Operator_Compare(int32_t{0}) == 0)
            return;  // singular Jacobian
        if (unchanged(s))
            return;  // converged
    }
    s.det = BigFloat::Operator_Convert(0.0);  // iteration limit: reported as a failure
}
