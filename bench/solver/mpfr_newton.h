#pragma once
// The floor for Iterate: the same Newton iteration as the solver (the same finite-difference
// Jacobian, Gauss-Jordan inversion with full pivoting and the same pivot choice, the same update
// and the same stop), written directly on MPFR with in-place operations on values made once at
// the precision of BigFloat values (working precision plus guard bits). Nothing is allocated
// inside the iteration and no result is checked: it is what the arithmetic alone costs.

#include <mpfr.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace floor_mpfr {

// A vector of MPFR values of one precision, made once.
class Values {
public:
    Values(size_t count, mpfr_prec_t bits) : v_(count) {
        for (auto& x : v_)
            mpfr_init2(x.v, bits);
    }
    ~Values() {
        for (auto& x : v_)
            mpfr_clear(x.v);
    }
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;
    mpfr_ptr operator[](size_t i) { return v_[i].v; }
    size_t size() const { return v_.size(); }

private:
    struct Slot {
        mpfr_t v;
    };
    std::vector<Slot> v_;
};

// Sign of |a| - |b| once both are rounded to `workingBits` (the solver's pivot comparison).
inline int compareMagnitudes(mpfr_srcptr a, mpfr_srcptr b, mpfr_ptr ra, mpfr_ptr rb) {
    const int c = mpfr_cmpabs(a, b);
    if (c <= 0)
        return c < 0 ? -1 : 0;
    if (mpfr_zero_p(b))
        return 1;
    mpfr_abs(ra, a, MPFR_RNDN);
    mpfr_abs(rb, b, MPFR_RNDN);
    return mpfr_cmp(ra, rb) > 0 ? 1 : 0;
}

// The n x n matrix a (row-major) inverted in place; false when a pivot is zero.
inline bool matInv(Values& a, int32_t n, mpfr_ptr det, mpfr_ptr product, mpfr_ptr ra, mpfr_ptr rb) {
    std::vector<int32_t> rows(n), columns(n);
    auto at = [&](int32_t i, int32_t j) { return a[static_cast<size_t>(i) * n + j]; };
    mpfr_set_ui(det, 1, MPFR_RNDN);
    for (int32_t i = 0; i < n; ++i) {
        int32_t r = -1, c = -1;
        for (int32_t j = i; j < n; ++j)
            for (int32_t k = i; k < n; ++k)
                if (r < 0 ? !mpfr_zero_p(at(j, k)) : compareMagnitudes(at(j, k), at(r, c), ra, rb) > 0) {
                    r = j;
                    c = k;
                }
        if (r < 0) {
            mpfr_set_zero(det, 1);
            return false;
        }
        rows[i] = r;
        columns[i] = c;
        if (r > i)
            for (int32_t k = 0; k < n; ++k) {
                mpfr_swap(at(i, k), at(r, k));
                mpfr_neg(at(r, k), at(r, k), MPFR_RNDN);
            }
        if (c > i)
            for (int32_t j = 0; j < n; ++j) {
                mpfr_swap(at(j, i), at(j, c));
                mpfr_neg(at(j, c), at(j, c), MPFR_RNDN);
            }
        mpfr_ptr pivot = at(i, i);
        for (int32_t j = 0; j < n; ++j)
            if (j != i) {
                mpfr_div(at(j, i), at(j, i), pivot, MPFR_RNDN);
                mpfr_neg(at(j, i), at(j, i), MPFR_RNDN);
            }
        for (int32_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            mpfr_ptr aji = at(j, i);
            for (int32_t k = 0; k < n; ++k)
                if (k != i) {
                    mpfr_mul(product, aji, at(i, k), MPFR_RNDN);
                    mpfr_add(at(j, k), at(j, k), product, MPFR_RNDN);
                }
        }
        for (int32_t k = 0; k < n; ++k)
            if (k != i)
                mpfr_div(at(i, k), at(i, k), pivot, MPFR_RNDN);
        mpfr_mul(det, det, pivot, MPFR_RNDN);
        mpfr_ui_div(pivot, 1, pivot, MPFR_RNDN);
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        if (rows[i] > i)
            for (int32_t j = 0; j < n; ++j) {
                mpfr_swap(at(j, i), at(j, rows[i]));
                mpfr_neg(at(j, i), at(j, i), MPFR_RNDN);
            }
        if (columns[i] > i)
            for (int32_t k = 0; k < n; ++k) {
                mpfr_swap(at(i, k), at(columns[i], k));
                mpfr_neg(at(i, k), at(i, k), MPFR_RNDN);
            }
    }
    return true;
}

// The equations: f from x, both n values.
using Equations = std::function<void(Values& x, Values& f)>;

// Newton from x until a step leaves every x(i) equal to its base value at `workingBits`, the
// Jacobian is singular or maxIterations steps have run. Returns the number of steps, negative
// when the iteration failed.
class Newton {
public:
    Newton(int32_t n, mpfr_prec_t workingBits, mpfr_prec_t valueBits)
        : n_(n), x(n, valueBits), f(n, valueBits), xt_(n, valueBits), ft_(n, valueBits),
          fc_(n, valueBits), jacobian_(static_cast<size_t>(n) * n, valueBits), scratch_(5, valueBits),
          working_(2, workingBits) {}

    int64_t iterate(int64_t maxIterations, double dx, const Equations& equations) {
        mpfr_ptr h = scratch_[0], half = scratch_[1], det = scratch_[2], product = scratch_[3],
                 step = scratch_[4];
        mpfr_set_d(step, dx, MPFR_RNDN);
        for (int64_t count = 1; count <= maxIterations; ++count) {
            for (int32_t i = 0; i < n_; ++i)
                mpfr_set(xt_[i], x[i], MPFR_RNDN);
            equations(x, f);
            for (int32_t i = 0; i < n_; ++i)
                mpfr_set(fc_[i], f[i], MPFR_RNDN);
            for (int32_t j = 0; j < n_; ++j) {
                mpfr_mul(h, step, xt_[j], MPFR_RNDN);
                mpfr_div_si(half, h, 2, MPFR_RNDN);
                mpfr_sub(x[j], xt_[j], half, MPFR_RNDN);
                equations(x, f);
                for (int32_t i = 0; i < n_; ++i)
                    mpfr_set(ft_[i], f[i], MPFR_RNDN);
                mpfr_add(x[j], xt_[j], half, MPFR_RNDN);
                equations(x, f);
                for (int32_t i = 0; i < n_; ++i) {
                    mpfr_ptr jij = jacobian_[static_cast<size_t>(i) * n_ + j];
                    mpfr_sub(jij, f[i], ft_[i], MPFR_RNDN);
                    mpfr_div(jij, jij, h, MPFR_RNDN);
                }
            }
            if (!matInv(jacobian_, n_, det, product, working_[0], working_[1]))
                return -count;
            for (int32_t i = 0; i < n_; ++i) {
                mpfr_set(x[i], xt_[i], MPFR_RNDN);
                for (int32_t k = 0; k < n_; ++k) {
                    mpfr_mul(product, jacobian_[static_cast<size_t>(i) * n_ + k], fc_[k], MPFR_RNDN);
                    mpfr_sub(x[i], x[i], product, MPFR_RNDN);
                }
            }
            bool unchanged = true;
            for (int32_t i = 0; i < n_ && unchanged; ++i) {
                mpfr_set(working_[0], x[i], MPFR_RNDN);
                mpfr_set(working_[1], xt_[i], MPFR_RNDN);
                unchanged = mpfr_equal_p(working_[0], working_[1]);
            }
            if (unchanged)
                return count;
        }
        return -maxIterations;
    }

private:
    int32_t n_;

public:
    Values x, f;

private:
    Values xt_, ft_, fc_, jacobian_, scratch_, working_;
};

}  // namespace floor_mpfr
