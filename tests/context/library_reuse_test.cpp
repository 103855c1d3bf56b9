// The script library compiled once and reused: every source below is compiled twice, as one text
// and as equations and suffix on top of the compiled prefix, and must give the same compile
// error (line, number, message) or the same run: output, f(), the exception that ends it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "context/bfscriptcontext.h"
#include "context/script_library.h"
#include "script/rbscript.h"

namespace {

struct Outcome {
    std::string compileError;
    std::string output;
    std::vector<std::string> f;
    std::string exception;
    size_t tableLeft = 0;
};

Outcome runWith(const std::string& equations, const std::string& suffix, bool reuse, int runs = 2) {
    zqSetPrecision(32);
    zqSetOutputPrecision(32);
    SolverState state;
    state.n = 3;
    redim(state.x, state.n);
    redim(state.f, state.n);
    for (int i = 0; i < 3; ++i)
        state.x[static_cast<size_t>(i)] = zqEquateBF_S(std::to_string(i + 2));
    Outcome o;
    RbScript engine;
    engine.CompilerError = [&](RbScript&, int32_t line, int32_t number, const std::string& message) {
        o.compileError = "line " + std::to_string(line) + " error " + std::to_string(number) + ": " + message;
    };
    const std::string source = scriptLibraryPrefix() + "\n" + equations + "\n" + suffix + "\n";
    for (int run = 0; run < runs && o.compileError.empty(); ++run) {  // each run with a new context, as each press
        auto ctx = std::make_shared<BFScriptContext>(state);
        ctx->nEqs = state.n;
        engine.setContext(ctx);
        engine.setSource(source, reuse ? scriptLibraryPrefix().size() + 1 : 0);
        engine.Precompile(2);
        if (engine.State() == RbScript::kStateCompilerError)
            break;
        try {
            engine.Run();
        } catch (const std::exception& e) {
            o.exception += std::string(typeid(e).name()) + ": " + e.what() + "; ";
        }
        o.output += ctx->output + "|";
        o.tableLeft += ctx->table() ? ctx->table()->size() : 0;
    }
    for (size_t i = 0; i < state.f.size(); ++i)
        o.f.push_back(state.f[i].isNil() ? "Nil" : Str(state.f[i]));
    return o;
}

void expectSame(const std::string& equations) {
    for (const std::string* suffix : {&scriptLibrarySuffix1(), &scriptLibrarySuffix2()}) {
        Outcome whole = runWith(equations, *suffix, false);
        Outcome reused = runWith(equations, *suffix, true);
        EXPECT_EQ(reused.compileError, whole.compileError) << equations;
        EXPECT_EQ(reused.output, whole.output) << equations;
        EXPECT_EQ(reused.f, whole.f) << equations;
        EXPECT_EQ(reused.exception, whole.exception) << equations;
        EXPECT_EQ(reused.tableLeft, whole.tableLeft) << equations;
    }
}

const char* const kSample =
    "f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\r"
    "f(1) = x(1)^3 + 4*x(2)^2 - 7*x(0) - 23\r"
    "f(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76\r";

class LibraryReuse : public testing::TestWithParam<const char*> {};

TEST_P(LibraryReuse, SameAsCompilingTheWholeText) {
    expectSame(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Equations, LibraryReuse,
    testing::Values(
        kSample,
        // declarations of names the library does not use, and of names it does
        "Dim q As BigFloat = x(0) * 2\rf(0) = q - 1\rf(1) = q\rf(2) = q + q",
        "Dim x As Integer\rf(0) = 1",
        "Dim a As BigFloat = x(1)\rf(0) = a\rf(1) = a\rf(2) = a",
        "Const kBFFunctionSqr = 7\rf(0) = 1",
        "Const kMine = 2\rf(0) = x(0) * kMine\rf(1) = 1\rf(2) = 2",
        "Function Twice(b As BigFloat) As BigFloat\r  Return b + b\rEnd Function\rf(0) = Twice(x(0))\rf(1) = 0\rf(2) = 0",
        "Function Sqr(b As BigFloat) As BigFloat\r  Return b\rEnd Function\rf(0) = Sqr(x(0))\rf(1) = 0\rf(2) = 0",
        "Class Pair\r  a As Integer\rEnd Class\rDim p As New Pair\rp.a = 3\rf(0) = x(0) * p.a\rf(1) = 0\rf(2) = 0",
        "Class BigFloat\rEnd Class\rf(0) = 1",
        "Sub Getx(i As Integer)\rEnd Sub\rf(0) = 1",
        // a function of the equations that the library's own calls then choose over the host's
        "Function SC_BFStr(i As Integer) As String\r  Return \"mine\"\rEnd Function\rf(0) = 1\rf(1) = 2\rf(2) = 3",
        "Dim SC_BFGetx As Integer = 2\rf(0) = 1",
        // compile errors on the equations' lines, the suffix's and at the end
        "f(0) = x(0)\rf(1) = y\rf(2) = 1",
        "f(0) = \"text\"",
        "f(0) = x(0) +",
        "If x(0) > 1 Then\rf(0) = 1",
        "#endif\rf(0) = 1",
        "#if TargetLinux\rf(0) = 1",
        "f(0) = x(0) _",
        "Next",
        // run-time faults and the module variables of the library
        "f(0) = x(0) / (x(0) - x(0))",
        "f(0) = Log(x(0) - x(0))",
        "f(5) = 1",
        "iEqs123 = 7\rf(0) = x(0)\rf(1) = 1\rf(2) = 2",
        "Return\rf(0) = 1"));

// A library that does not compile by itself, or whose meaning depends on what follows it, is
// compiled with the rest: the text as a whole decides.
TEST(LibraryReuseEdges, ChangedLibraryTextIsCompiledAfresh) {
    Outcome first = runWith(kSample, scriptLibrarySuffix1(), true);
    Outcome second = runWith("f(0) = 2\rf(1) = 3\rf(2) = 4", scriptLibrarySuffix1(), true);
    Outcome third = runWith(kSample, scriptLibrarySuffix1(), true);
    EXPECT_EQ(first.output, third.output);
    EXPECT_NE(first.output, second.output);
    EXPECT_EQ(second.output.substr(0, 2), "2" + second.output.substr(1, 1));
}

}  // namespace
