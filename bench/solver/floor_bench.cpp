// Iterate and matInv beside their floor: the same algorithm written directly on MPFR with
// in-place operations (mpfr_newton.h), in one run.
//
// The system is Bratu's: f(i) = x(i-1) - 2 x(i) + x(i+1) + exp(x(i)) / (n+1)^2 with
// x(-1) = x(n) = 0, every x(i) = .1 at the start. "Script" is what the Iterate button runs (the
// equations as a script through the engine, context and script library), "Hand" the same iterate
// with the equations written in C++ on BigFloat, "Floor" the MPFR version. MatInv times one
// inversion of the system's Jacobian at the start point, ours on BigFloat beside the floor's.
// The sample equations (three polynomials) are timed the same way, Script beside Floor.
// The floor computes exp with Arb as the big-number component does, so that both sides spend the
// same on the equations and take the same steps.
//
// Compare the figures with compare_floor.py.

#include <benchmark/benchmark.h>

#include <arb.h>
#include <mpfr.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/hand_equations.h"
#include "mpfr_newton.h"
#include "solver_cases.h"
#include "timed_script_iterate.h"
#include "solver/matinv.h"

namespace {

// The equations as the user writes them.
std::string bratuScript(int32_t n) {
    const std::string scale = std::to_string((n + 1) * (n + 1));
    std::string s = "Dim i As Integer\r";
    s += "f(0) = -2*x(0) + x(1) + exp(x(0))/" + scale + "\r";
    s += "For i = 1 To " + std::to_string(n - 2) + "\r";
    s += "  f(i) = x(i-1) - 2*x(i) + x(i+1) + exp(x(i))/" + scale + "\r";
    s += "Next\r";
    s += "f(" + std::to_string(n - 1) + ") = x(" + std::to_string(n - 2) + ") - 2*x(" +
         std::to_string(n - 1) + ") + exp(x(" + std::to_string(n - 1) + "))/" + scale;
    return s;
}

std::string startColumn(int32_t n) {
    std::string column;
    for (int32_t i = 0; i < n; ++i)
        column += (i ? "\r" : "") + std::string(".1");
    return column;
}

// The equations on BigFloat, operation for operation as the script library performs them.
void bratuOnBigFloat(const BigFloatArray& x, BigFloatArray& f) {
    const int32_t n = static_cast<int32_t>(x.size()) - 1;  // the arrays have upper bound n
    const double scale = static_cast<double>(n + 1) * (n + 1);
    for (int32_t i = 0; i < n; ++i) {
        BigFloat v = x[i].Operator_Multiply(2.0);
        v = i > 0 ? x[i - 1].Operator_Subtract(v) : v.Operator_Negate();
        if (i + 1 < n)
            v = v.Operator_Add(x[i + 1]);
        f[i] = v.Operator_Add(zqExp(x[i]).Operator_Divide(scale));
    }
}

// exp as the big-number component computes it: Arb at the precision of values, more only when the
// ball is too wide, then one rounding; the balls are made once.
class ArbExp {
public:
    explicit ArbExp(mpfr_prec_t bits) : bits_(bits) {
        arb_init(x_);
        arb_init(r_);
    }
    ~ArbExp() {
        arb_clear(x_);
        arb_clear(r_);
    }
    ArbExp(const ArbExp&) = delete;
    ArbExp& operator=(const ArbExp&) = delete;
    void operator()(mpfr_ptr r, mpfr_srcptr x) {
        arf_set_mpfr(arb_midref(x_), x);
        mag_zero(arb_radref(x_));
        const slong target = bits_ - 8;
        for (slong prec = bits_;; prec *= 2) {
            arb_exp(r_, x_, prec);
            if (arb_rel_accuracy_bits(r_) >= target)
                break;
        }
        arf_get_mpfr(r, arb_midref(r_), MPFR_RNDN);
    }

private:
    mpfr_prec_t bits_;
    arb_t x_, r_;
};

// The equations on MPFR, in place.
floor_mpfr::Equations bratuOnMpfr(int32_t n, mpfr_prec_t bits) {
    auto t = std::make_shared<floor_mpfr::Values>(2, bits);
    auto exp = std::make_shared<ArbExp>(bits);
    const double scale = static_cast<double>(n + 1) * (n + 1);
    return [t, exp, n, scale](floor_mpfr::Values& x, floor_mpfr::Values& f) {
        mpfr_ptr v = (*t)[0], e = (*t)[1];
        for (int32_t i = 0; i < n; ++i) {
            mpfr_mul_ui(v, x[i], 2, MPFR_RNDN);
            if (i > 0)
                mpfr_sub(v, x[i - 1], v, MPFR_RNDN);
            else
                mpfr_neg(v, v, MPFR_RNDN);
            if (i + 1 < n)
                mpfr_add(v, v, x[i + 1], MPFR_RNDN);
            (*exp)(e, x[i]);
            mpfr_div_d(e, e, scale, MPFR_RNDN);
            mpfr_add(f[i], v, e, MPFR_RNDN);
        }
    };
}

// The sample equations on MPFR, in place, operation for operation as the script library performs
// them (an Integer operand goes in as a Double, x^k with an Integer k as an integer power).
floor_mpfr::Equations sampleOnMpfr(mpfr_prec_t bits) {
    auto t = std::make_shared<floor_mpfr::Values>(2, bits);
    return [t](floor_mpfr::Values& x, floor_mpfr::Values& f) {
        mpfr_ptr a = (*t)[0], b = (*t)[1];
        // f(i) = x(i)^3 +- k * x(j)^2 - m * x(l) - d, in the order the script evaluates it
        auto equation = [&](mpfr_ptr out, int cube, int square, double k, bool plus, int linear, double m,
                            bool linearPlus, double d) {
            mpfr_pow_si(a, x[cube], 3, MPFR_RNDN);
            mpfr_pow_si(b, x[square], 2, MPFR_RNDN);
            mpfr_mul_d(b, b, k, MPFR_RNDN);
            if (plus)
                mpfr_add(a, a, b, MPFR_RNDN);
            else
                mpfr_sub(a, a, b, MPFR_RNDN);
            mpfr_mul_d(b, x[linear], m, MPFR_RNDN);
            if (linearPlus)
                mpfr_add(a, a, b, MPFR_RNDN);
            else
                mpfr_sub(a, a, b, MPFR_RNDN);
            mpfr_sub_d(out, a, d, MPFR_RNDN);
        };
        equation(f[0], 0, 1, 2.0, false, 2, 3.0, true, 2.0);    // x(0)^3 - 2*x(1)^2 + 3*x(2) - 2
        equation(f[1], 1, 2, 4.0, true, 0, 7.0, false, 23.0);   // x(1)^3 + 4*x(2)^2 - 7*x(0) - 23
        equation(f[2], 2, 0, 3.0, false, 1, 8.0, false, 76.0);  // x(2)^3 - 3*x(0)^2 - 8*x(1) - 76
    };
}

// Bits of the working precision and of values, as the big-number component derives them.
mpfr_prec_t workingBitsFor(int32_t digits) {
    constexpr unsigned long long kLog2Ten = 14267572565ULL;  // ceil(log2(10) * 2^32)
    return static_cast<mpfr_prec_t>((static_cast<unsigned long long>(digits) * kLog2Ten + 0xFFFFFFFFULL) >> 32);
}
constexpr mpfr_prec_t kGuardBits = 32;

void BM_IterateScript(benchmark::State& st, int32_t n, int32_t digits) {
    const int64_t runs = bench::timeScriptIterate(st, bratuScript(n), n, startColumn(n), digits);
    st.counters["steps"] = static_cast<double>(runs / (2 * n + 1));
}

void BM_IterateHand(benchmark::State& st, int32_t n, int32_t digits) {
    const int64_t runs = bench::timeHandIterate(st, n, startColumn(n), digits, bratuOnBigFloat);
    st.counters["steps"] = static_cast<double>(runs / (2 * n + 1));
}

// Times the floor's Newton from `start` (decimal texts) with the equations `make(bits)` builds.
template <class Make>
void timeFloorIterate(benchmark::State& st, int32_t n, int32_t digits, const std::vector<std::string>& start,
                      Make make) {
    const mpfr_prec_t working = workingBitsFor(digits);
    int64_t steps = 0;
    for (auto _ : st) {
        st.PauseTiming();
        floor_mpfr::Newton newton(n, working, working + kGuardBits);
        const floor_mpfr::Equations equations = make(working + kGuardBits);
        for (int32_t i = 0; i < n; ++i)
            mpfr_set_str(newton.x[i], start[static_cast<size_t>(i)].c_str(), 10, MPFR_RNDN);
        st.ResumeTiming();
        steps = newton.iterate(maxIterationsFor(digits), kRelativeStep, equations);
        st.PauseTiming();
        if (steps < 0) {
            st.SkipWithError("the floor's iteration failed");
            break;
        }
        st.ResumeTiming();
    }
    st.counters["steps"] = static_cast<double>(steps);
}

void BM_IterateFloor(benchmark::State& st, int32_t n, int32_t digits) {
    timeFloorIterate(st, n, digits, std::vector<std::string>(static_cast<size_t>(n), ".1"),
                     [n](mpfr_prec_t bits) { return bratuOnMpfr(n, bits); });
}

// The sample equations (solver_cases.tsv) from their starting point, as the script and on MPFR.
const SolverCase& sampleCase() {
    static const SolverCase c = [] {
        for (const SolverCase& k : solver_cases::load(std::string(ZERIFEX_TESTDATA_DIR) + "/solver_cases.tsv"))
            if (k.name == "sample_three_equations")
                return k;
        return SolverCase();
    }();
    return c;
}

void BM_IterateSampleScript(benchmark::State& st, int32_t digits) {
    const SolverCase& c = sampleCase();
    const int64_t runs = bench::timeScriptIterate(st, c.script, c.n, solver_cases::xColumn(c), digits);
    st.counters["steps"] = static_cast<double>(runs / (2 * c.n + 1));
}

void BM_IterateSampleFloor(benchmark::State& st, int32_t digits) {
    const SolverCase& c = sampleCase();
    timeFloorIterate(st, c.n, digits, c.x0, sampleOnMpfr);
}

// The Jacobian of the system at the start point: -2 + exp(.1) / (n+1)^2 on the diagonal, 1 beside
// it, exact zeros elsewhere.
BigFloatMatrix bratuJacobian(int32_t n) {
    const BigFloat zero = BigFloat::Operator_Convert(0.0);
    const BigFloat diagonal =
        zqExp(zqEquateBF_S(".1")).Operator_Divide(static_cast<double>(n + 1) * (n + 1)).Operator_Subtract(2.0);
    BigFloatMatrix a(n, n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            // Values of their own, as the Jacobian's entries are.
            const BigFloat& v = i == j ? diagonal : (i - j == 1 || j - i == 1) ? BigFloat::Operator_Convert(1.0) : zero;
            a(i, j) = v.Operator_Add(0.0);
        }
    return a;
}

void BM_MatInvOurs(benchmark::State& st, int32_t n, int32_t digits) {
    zqSetPrecision(digits);
    SolverState s;
    s.n = n;
    for (auto _ : st) {
        st.PauseTiming();
        BigFloatMatrix a = bratuJacobian(n);
        st.ResumeTiming();
        matInv(s, a);
    }
}

void BM_MatInvFloor(benchmark::State& st, int32_t n, int32_t digits) {
    const mpfr_prec_t working = workingBitsFor(digits), bits = working + kGuardBits;
    floor_mpfr::Values a(static_cast<size_t>(n) * n, bits), scratch(2, bits), rounded(2, working);
    for (auto _ : st) {
        st.PauseTiming();
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j) {
                mpfr_ptr v = a[static_cast<size_t>(i) * n + j];
                if (i == j) {
                    mpfr_set_str(v, ".1", 10, MPFR_RNDN);
                    mpfr_exp(v, v, MPFR_RNDN);
                    mpfr_div_d(v, v, static_cast<double>(n + 1) * (n + 1), MPFR_RNDN);
                    mpfr_sub_ui(v, v, 2, MPFR_RNDN);
                } else {
                    mpfr_set_ui(v, i - j == 1 || j - i == 1 ? 1 : 0, MPFR_RNDN);
                }
            }
        st.ResumeTiming();
        floor_mpfr::matInv(a, n, scratch[0], scratch[1], rounded[0], rounded[1]);
    }
}

const bool registered = [] {
    struct Size {
        int32_t n, digits;
    };
    for (Size z : {Size{50, 32}, Size{100, 32}, Size{50, 100}, Size{100, 100}, Size{20, 1000}, Size{50, 1000}, Size{100, 1000}}) {
        const std::string suffix = "/bratu" + std::to_string(z.n) + "/" + std::to_string(z.digits);
        benchmark::RegisterBenchmark(("MatInv/Ours" + suffix).c_str(), BM_MatInvOurs, z.n, z.digits)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("MatInv/Floor" + suffix).c_str(), BM_MatInvFloor, z.n, z.digits)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Iterate/Script" + suffix).c_str(), BM_IterateScript, z.n, z.digits)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Iterate/Hand" + suffix).c_str(), BM_IterateHand, z.n, z.digits)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Iterate/Floor" + suffix).c_str(), BM_IterateFloor, z.n, z.digits)
            ->Unit(benchmark::kMillisecond);
    }
    for (int32_t digits : {32, 1000}) {
        const std::string suffix = "/sample_three_equations/" + std::to_string(digits);
        benchmark::RegisterBenchmark(("Iterate/Script" + suffix).c_str(), BM_IterateSampleScript, digits)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Iterate/Floor" + suffix).c_str(), BM_IterateSampleFloor, digits)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
