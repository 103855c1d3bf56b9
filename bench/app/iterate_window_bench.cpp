// The whole "Iterate" button on every reference system at 32, 100 and 1000 figures, beside a
// hand-written C++ Newton on bare BigFloat that takes the same steps (central differences with the
// relative step 1e-7, unknowns left at their upper half-steps, Gauss-Jordan inversion with full
// pivoting, the same update and the same exact stop). The ratio of the two is what running the
// equations as a script through the window costs.
//
// One benchmark iteration is one press on an open main window: reading the fields, a new script
// context, compiling, the iteration and the display. Only putting the starting estimates back
// between presses is left out of the time. The counter iterate_ms is the part the window's own
// clock measures (the iteration alone, shown in its time field), so the press's fixed cost
// (mostly compiling the script library) can be told apart from the cost of running the script.

#include <benchmark/benchmark.h>

#include "common/hand_equations.h"

#include <QApplication>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bignum/bigfloat.h"
#include "framework/modalrecorder.h"
#include "app/window1.h"

namespace {

struct Case {
    std::string name;
    int n = 0;
    std::vector<std::string> x0;
    std::string script;  // line ends as the equations area holds them (CR)
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

std::vector<Case> loadCases()
{
    std::ifstream in(ZERIFEX_TESTDATA_DIR "/solver_cases.tsv");
    std::string line;
    std::vector<Case> cases;
    if (!std::getline(in, line))
        return cases;
    const std::vector<std::string> header = split(line, '\t');
    auto at = [&](const char* name) {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name)
                return i;
        return header.size();
    };
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = split(line, '\t');
        if (fields.size() < header.size())
            continue;
        Case c;
        c.name = fields[at("name")];
        c.n = std::stoi(fields[at("n")]);
        c.x0 = split(fields[at("x0")], ',');
        std::string script = fields[at("script")];
        for (size_t i = 0; (i = script.find("\\n", i)) != std::string::npos;)
            script.replace(i, 2, "\r");
        c.script = script;
        cases.push_back(c);
    }
    return cases;
}

// ---- the hand-written solver

using Vector = std::vector<BigFloat>;
using System = bench::Equations;

BigFloat num(double d) { return BigFloat::Operator_Convert(d); }

const std::map<std::string, bench::Equations>& systems() { return bench::handWritten(); }

// Gauss-Jordan inversion in place with full pivoting; returns the determinant (0: singular).
// A row or column interchange negates the row or column moved away, so the determinant is the
// plain product of the pivots.
BigFloat invert(std::vector<Vector>& a, int n)
{
    std::vector<int> pivotRow(n), pivotColumn(n);
    BigFloat det = num(1.0);
    for (int i = 0; i < n; ++i) {
        BigFloat pivot = num(0.0);
        for (int j = i; j < n; ++j)
            for (int k = i; k < n; ++k)
                if (zqAbs(a[j][k]).Operator_Compare(zqAbs(pivot)) > 0) {
                    pivot = a[j][k];
                    pivotRow[i] = j;
                    pivotColumn[i] = k;
                }
        if (pivot.Operator_Compare(int32_t{0}) == 0)
            return num(0.0);
        if (const int r = pivotRow[i]; r > i)
            for (int k = 0; k < n; ++k) {
                BigFloat t = a[i][k];
                a[i][k] = a[r][k];
                a[r][k] = t.Operator_Negate();
            }
        if (const int c = pivotColumn[i]; c > i)
            for (int j = 0; j < n; ++j) {
                BigFloat t = a[j][i];
                a[j][i] = a[j][c];
                a[j][c] = t.Operator_Negate();
            }
        for (int j = 0; j < n; ++j)
            if (j != i)
                a[j][i] = a[j][i].Operator_Divide(pivot).Operator_Negate();
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                if (j != i && k != i)
                    a[j][k] = a[j][k].Operator_Add(a[j][i].Operator_Multiply(a[i][k]));
        for (int k = 0; k < n; ++k)
            if (k != i)
                a[i][k] = a[i][k].Operator_Divide(pivot);
        a[i][i] = pivot.Operator_DivideRight(1.0);
        det = det.Operator_Multiply(pivot);
    }
    for (int i = n - 1; i >= 0; --i) {
        if (const int r = pivotRow[i]; r > i)
            for (int j = 0; j < n; ++j) {
                BigFloat t = a[j][i];
                a[j][i] = a[j][r].Operator_Negate();
                a[j][r] = t;
            }
        if (const int c = pivotColumn[i]; c > i)
            for (int k = 0; k < n; ++k) {
                BigFloat t = a[i][k];
                a[i][k] = a[c][k].Operator_Negate();
                a[c][k] = t;
            }
    }
    return det;
}

// Newton's method from x until a step changes no x(i); false on a singular Jacobian or at the limit.
bool solve(const System& system, Vector& x, int n, int maxIterations)
{
    const BigFloat dx = num(1e-7);
    Vector f(n), ft(n), fc(n), xt(n);
    std::vector<Vector> jacobian(n, Vector(n));
    for (int step = 0; step < maxIterations; ++step) {
        xt = x;
        system(x, fc);
        for (int j = 0; j < n; ++j) {
            const BigFloat h = dx.Operator_Multiply(xt[j]);
            x[j] = xt[j].Operator_Subtract(h.Operator_Divide(int32_t{2}));
            system(x, ft);
            x[j] = xt[j].Operator_Add(h.Operator_Divide(int32_t{2}));
            system(x, f);
            for (int i = 0; i < n; ++i)
                jacobian[i][j] = f[i].Operator_Subtract(ft[i]).Operator_Divide(h);
        }
        if (invert(jacobian, n).Operator_Compare(int32_t{0}) == 0)
            return false;
        bool unchanged = true;
        for (int i = 0; i < n; ++i) {
            x[i] = xt[i];
            for (int k = 0; k < n; ++k)
                x[i] = x[i].Operator_Subtract(jacobian[i][k].Operator_Multiply(fc[k]));
            unchanged = unchanged && x[i].Operator_Compare(xt[i]) == 0;
        }
        if (unchanged)
            return true;
    }
    return false;
}

int maxIterationsFor(int digits) { return digits <= 16 ? 50 : 50 + 4 * (digits - 16); }

// ---- the two benchmarks

void BM_IterateButton(benchmark::State& state, const Case& c, int digits)
{
    ModalRecorder modals;
    Window1* w = Window::Make<Window1>();
    QString estimates;
    for (const std::string& value : c.x0)
        estimates += QString::fromStdString(value) + u'\r';
    w->TextAreaScript()->SetText(QString::fromStdString(c.script));
    w->TextFieldNumEqs()->SetText(QString::number(c.n));
    w->TextFieldIntSF()->SetText(QString::number(digits));
    w->TextFieldExtSF()->SetText(QString::number(digits));
    double iterateSeconds = 0;  // what the window's own clock took for the iteration alone
    for (auto _ : state) {
        state.PauseTiming();
        w->TextAreax()->SetText(estimates);
        state.ResumeTiming();
        w->PushButton3()->Push();
        state.PauseTiming();
        iterateSeconds += w->TextFieldTime()->Text().toDouble();
        state.ResumeTiming();
    }
    state.counters["iterate_ms"] =
        benchmark::Counter(iterateSeconds * 1000, benchmark::Counter::kAvgIterations);
    static std::string failure;  // SkipWithError keeps the pointer
    if (!modals.messages().isEmpty()) {
        failure = modals.messages().join(QStringLiteral(" | ")).toStdString();
        state.SkipWithError(failure.c_str());
    }
    w->isChanged = false;
    w->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The press's fixed part on its own: Compile on the default window (library and equations
// compiled, nothing run).
void BM_CompileButton(benchmark::State& state)
{
    ModalRecorder modals;
    Window1* w = Window::Make<Window1>();
    for (auto _ : state)
        w->PushButton2()->Push();
    w->isChanged = false;
    w->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_IterateHandWritten(benchmark::State& state, const Case& c, int digits)
{
    const System& system = systems().at(c.name);
    zqSetPrecision(digits);
    zqSetOutputPrecision(digits);
    bool converged = true;
    for (auto _ : state) {
        Vector x;
        for (const std::string& value : c.x0)
            x.push_back(zqEquateBF_S(value));
        converged = solve(system, x, c.n, maxIterationsFor(digits)) && converged;
        benchmark::DoNotOptimize(x);
    }
    if (!converged)
        state.SkipWithError("Newton's method did not converge");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    static const std::vector<Case> cases = loadCases();
    benchmark::RegisterBenchmark("Window/CompileOnly", BM_CompileButton)->Unit(benchmark::kMillisecond);
    for (int digits : {32, 100, 1000})
        for (const Case& c : cases) {
            const std::string suffix = c.name + "/" + std::to_string(digits);
            benchmark::RegisterBenchmark(("Window/" + suffix).c_str(), BM_IterateButton, c, digits)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("HandWritten/" + suffix).c_str(), BM_IterateHandWritten, c, digits)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
