// Window1's solver methods: the three button actions (Compile, Calculate f(), Iterate), the
// compile-error handler, and the Newton methods, which hand the window's solver state and its
// script engine to the solver core.
//
// Each action runs inside one handler: whatever escapes its body, from the big-number component,
// the script engine or the framework, ends the action with one of its fixed messages and nothing
// more is displayed. Every message box goes through the framework's modal seam (MsgBox). The
// handler makes the action the calculation under way (calculation_run.h): it can be stopped, it
// has a memory budget, and while it runs no other action starts.

#include "app/window1.h"

#include <QString>

#include <malloc.h>

#include <exception>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/calculation_run.h"
#include "bignum/bigfloat.h"
#include "context/bfscriptcontext.h"
#include "framework/application.h"
#include "framework/modal.h"
#include "framework/runtime.h"
#include "solver/action_rules.h"
#include "solver/checked_array.h"
#include "solver/compile_errors.h"
#include "solver/matinv.h"
#include "solver/newton.h"

Window1ScriptEngine::Window1ScriptEngine(Window1* owner) : m_owner(owner) {}

Window1* Window1ScriptEngine::ownerWindow() const { return static_cast<Window1*>(m_owner.data()); }

namespace {

void message(std::string_view text)
{
    MsgBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string textOf(const TextArea* area) { return area->Text().toStdString(); }
std::string textOf(const TextField* field) { return field->Text().toStdString(); }

// The message for an exception that ended an action: stopped and out of memory here, the others
// by the solver's rules.
std::string failureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const RunStoppedException&) {
        return std::string(kStoppedMessage);
    } catch (const OutOfMemoryException&) {
        return std::string(kOutOfMemoryMessage);
    } catch (...) {
        return exceptionMessage(std::current_exception());
    }
}

bool endedOutOfMemory(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const OutOfMemoryException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Runs one action's body as the calculation under way, unless one is under way already (then the
// press does nothing); an exception that leaves it becomes the message for its class, shown once
// the run is over. A run stopped to close its window or to quit says nothing: the close or the
// quit is carried out then, asking only what they ask.
template <class Body>
void runAction(Window1& w, const QString& name, Body&& body)
{
    if (CalculationRun::current())
        return;
    std::exception_ptr failure;
    CalculationRun::Then then = CalculationRun::Then::Nothing;
    {
        CalculationRun run(w, name);
        try {
            body(run);
        } catch (...) {
            failure = std::current_exception();
        }
        then = run.then();
    }
    if (failure && endedOutOfMemory(failure))
        malloc_trim(0);  // what the run held is free again: give it back to the system
    if (failure && then == CalculationRun::Then::Nothing)
        message(failureMessage(failure));
    if (then == CalculationRun::Then::Close)
        w.Close();
    else if (then == CalculationRun::Then::Quit && Application::Instance())
        Application::Instance()->Quit();
}

// Elapsed seconds between two clock readings, as the time field shows them.
QString elapsedText(double startMicroseconds, double endMicroseconds)
{
    return Str((endMicroseconds - startMicroseconds) * 0.000001);
}

// The most equations the arrays are sized for. A typed number such as 1e12 would otherwise ask for
// tens of gigabytes at the first resize and bring the program down; beyond this the press ends
// with the message for an unknown error, as a failed allocation would. A million equations is far
// past any system the solver can work through (its Jacobian has n squared entries).
constexpr int32_t kMaxEquations = 1'000'000;

// Resizes each array to upper bound n.
void sizeArrays(int32_t n, std::initializer_list<BigFloatArray*> arrays)
{
    if (n > kMaxEquations)
        throw std::length_error("too many equations to size the solver's arrays: " + std::to_string(n));
    for (BigFloatArray* array : arrays)
        redim(*array, n);
}

// Reads "Number of equations:" into the window's n at once, before any test of it.
int32_t readNumberOfEquations(Window1& w)
{
    w.n = fieldTextToInt32(textOf(w.TextFieldNumEqs()));
    return w.n;
}

// Sets the working and the output precision from the two fields (0 or less stands for 32).
void applyPrecisions(Window1& w)
{
    const int32_t p = effectivePrecision(fieldTextToInt32(textOf(w.TextFieldIntSF())));
    const int32_t q = effectivePrecision(fieldTextToInt32(textOf(w.TextFieldExtSF())));
    zqSetPrecision(p);
    zqSetOutputPrecision(q);
}

// Reads the x() column into x(0) ... x(n-1); false (after its message) when the column is empty.
bool readEstimates(Window1& w)
{
    const std::string column = textOf(w.TextAreax());
    if (column.empty()) {
        message(kEnterEstimatesMessage);
        return false;
    }
    readXColumn(w, column);
    return true;
}

// Compiling takes some 220 bytes of memory per source byte, which the run watch does not see:
// a source too long to compile within the memory budget is refused before compiling starts.
constexpr int64_t kCompileBytesPerSourceByte = 256;

// Hands context and source to the window's engine and compiles; false when the compilation
// failed (its message has already been shown by the compile-error handler).
bool compile(Window1& w, const std::shared_ptr<BFScriptContext>& context, std::string source)
{
    if (static_cast<int64_t>(source.size()) > CalculationRun::budget() / kCompileBytesPerSourceByte)
        throw OutOfMemoryException("a source of " + std::to_string(source.size()) +
                                   " bytes is too long to compile within the memory budget");
    RbScript* engine = w.RbScriptBF();
    engine->setContext(context);
    engine->setSource(std::move(source), prefixLength(textOf(w.TextAreaPrefix())));
    engine->Precompile(2);
    return engine->State() != RbScript::kStateCompilerError;
}

// Whether an n x n Jacobian of values at the working precision in force fits in the memory
// budget. The matrix takes all of it at once, so a system too large for it is refused before
// anything is computed.
bool jacobianFits(int32_t n)
{
    const double bytes = static_cast<double>(n) * n * static_cast<double>(sizeof(BigFloat) + zqValueBytes());
    return bytes <= static_cast<double>(CalculationRun::budget());
}

// The largest |x(i) - xt(i)|, in three figures: how far the last Newton step moved x(). Only a
// stop or the memory budget may end the action here; any other fault leaves the text empty, so
// the progress never changes what an action computes.
QString movedText(const SolverState& s)
{
    struct OutputPrecision {  // the output precision is global: put back however this ends
        int32_t saved = zqGetOutputPrecision();
        ~OutputPrecision() { zqSetOutputPrecision(saved); }
    };
    try {
        BigFloat most = BigFloat::Operator_Convert(0.0);
        for (int32_t i = 0; i < s.n; ++i) {
            const BigFloat moved = zqAbs(element(s.x, i).Operator_Subtract(element(s.xt, i)));
            if (moved.Operator_Compare(most) > 0)
                most = moved;
        }
        OutputPrecision keep;
        zqSetOutputPrecision(3);
        return QString::fromStdString(Str(most));
    } catch (const RunStoppedException&) {
        throw;
    } catch (const OutOfMemoryException&) {
        throw;
    } catch (...) {
        return QString();
    }
}

}  // namespace

// Compile: the equations behind the prefix, compiled and not run.
void Window1::PushButton2_Action(PushButton*)
{
    runAction(*this, QStringLiteral("Compile"), [this](CalculationRun&) {
        auto context = std::make_shared<BFScriptContext>(*this);
        const std::string equations = textOf(TextAreaScript());
        if (equations.empty()) {
            message(kNoUserScriptMessage);
            return;
        }
        // With no equations to size the arrays for, say so as the other two actions do.
        if (readNumberOfEquations(*this) < 1) {
            message(kEnterNumberOfEquationsMessage);
            return;
        }
        sizeArrays(n, {&x, &f});
        if (compile(*this, context, compileSource(textOf(TextAreaPrefix()), equations)))
            message(kGoodCompileMessage);
    });
}

// Calculate f(): one run of the script at the given x(), showing f() and the time it took.
void Window1::PushButton1_Action(PushButton*)
{
    runAction(*this, QStringLiteral("Calculate f()"), [this](CalculationRun& run) {
        auto context = std::make_shared<BFScriptContext>(*this);
        if (readNumberOfEquations(*this) < 1) {
            message(kEnterNumberOfEquationsMessage);
            return;
        }
        sizeArrays(n, {&x, &f});
        const std::string equations = textOf(TextAreaScript());
        if (equations.empty()) {
            message(kEnterScriptMessage);
            return;
        }
        applyPrecisions(*this);
        context->nEqs = n;
        if (!readEstimates(*this))
            return;
        if (!compile(*this, context,
                     calculateSource(textOf(TextAreaPrefix()), equations, textOf(TextAreaSuffix1()))))
            return;
        const double start = Microseconds();
        RbScriptBF()->Run();
        const double end = Microseconds();
        run.finished();
        TextAreaf()->SetText(QString::fromStdString(context->output));
        TextFieldTime()->SetText(elapsedText(start, end));
    });
}

// Iterate: Newton steps from the given x(), then the new x(), f() at the last base point and the
// time; a zero determinant afterwards (singular Jacobian or iteration limit) is reported first.
void Window1::PushButton3_Action(PushButton*)
{
    runAction(*this, QStringLiteral("Iterate"), [this](CalculationRun& run) {
        auto context = std::make_shared<BFScriptContext>(*this);
        const std::string equations = textOf(TextAreaScript());
        if (equations.empty()) {
            message(kEnterScriptMessage);
            return;
        }
        if (readNumberOfEquations(*this) < 1) {
            message(kEnterNumberOfEquationsMessage);
            return;
        }
        sizeArrays(n, {&x, &f, &xt, &ft, &fc});
        applyPrecisions(*this);
        const int32_t maxIterations = maxIterationsInForce();  // from the precision as held, not as typed
        dx = BigFloat::Operator_Convert(kRelativeStep);
        context->nEqs = n;
        if (!jacobianFits(n)) {
            message(kJacobianTooLargeMessage);
            return;
        }
        if (!readEstimates(*this))
            return;
        if (!compile(*this, context,
                     iterateSource(textOf(TextAreaPrefix()), equations, textOf(TextAreaSuffix2()))))
            return;
        const double start = Microseconds();
        iterate(maxIterations);
        const double end = Microseconds();
        run.finished();
        if (det.Operator_Compare(int32_t{0}) == 0)
            message(kMayHaveFailedMessage);
        TextAreax()->SetText(QString::fromStdString(columnText(x, n)));
        TextAreaf()->SetText(QString::fromStdString(columnText(fc, n)));
        TextFieldTime()->SetText(elapsedText(start, end));
    });
}

void Window1::RbScriptBF_CompilerError(RbScript*, int32_t line, int32_t errorNumber, const std::string&)
{
    message(compileErrorMessage(line, errorNumber, numLinesPrefix));
}

void Window1::Newton(BigFloatMatrix& jacobian)
{
    RbScript* engine = RbScriptBF();
    ::Newton(*this, jacobian, [engine] { engine->Run(); });
}

void Window1::matInv(BigFloatMatrix& matrix)
{
    ::matInv(*this, matrix);
}

// Reports each step to the calculation under way when it is this window's.
void Window1::iterate(int32_t maxIterations)
{
    RbScript* engine = RbScriptBF();
    CalculationRun* run = CalculationRun::current();
    if (run && run->window() != this)
        run = nullptr;
    ::iterate(*this, maxIterations, [engine] { engine->Run(); }, [this, run, maxIterations](int64_t step) {
        if (run)
            run->setStep(step, maxIterations, [this] { return movedText(*this); });
    });
}
