// Functions whose body only hands their arguments to the host (the library's operator methods,
// free functions, Destructor, Getx, Putf) run without a frame of their own. Each script below runs
// on the library as it is, on the same library with a local variable added to every function,
// which makes every call build its frame, and with the library compiled once and reused. What the
// host sees must be the same: the calls in order, the ids released in order, f(), output and the
// exception that ends the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "handle_host.h"

namespace {

const char* const kSuffix =
    "For iEqs123= 0 to nEqs-1\r\tPutf(f(iEqs123).GetID, iEqs123)\rNext\r"
    "For iEqs123= 0 to nEqs-1\r\toutput = output + str(f(iEqs123)) + \";\"\rNext\r";

// Every Function and Sub gets an unused local, so none of them takes a short way.
std::string withFrames(const std::string& source) {
    std::string out;
    size_t start = 0;
    while (start <= source.size()) {
        size_t end = source.find('\r', start);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(start, end - start);
        out += line;
        size_t first = line.find_first_not_of(" \t");
        std::string head = first == std::string::npos ? "" : line.substr(first);
        if (head.rfind("Private ", 0) == 0) head = head.substr(8);
        if (head.rfind("Function ", 0) == 0 || head.rfind("Sub ", 0) == 0) out += "\rDim framedLocal As Integer";
        if (end < source.size()) out += '\r';
        start = end + 1;
    }
    return out;
}

struct Outcome {
    std::vector<std::string> calls;
    std::vector<int32_t> released;
    std::vector<double> f;
    std::string output;
    std::string error;  // the exception's type, or empty
    size_t tableLeft = 0;
    size_t liveObjects = 0;
};

// `libraryLength`: the start of `source` compiled once as a shared library (0: the whole text at once).
Outcome runOnce(const std::string& source, const std::vector<double>& x, size_t libraryLength = 0) {
    auto host = std::make_shared<HandleHost>();
    host->x = x;
    host->nEqs = int32_t(x.size());
    RbScript engine;
    engine.setContext(host);
    engine.setSource(source, libraryLength);
    CompileResult r = compileWith(engine);
    EXPECT_FALSE(r.failed) << "line " << r.line << " error " << r.number << ": " << r.message;
    Outcome o;
    for (int run = 0; run < 2; ++run) {  // the second run starts from the first one's leftovers
        try {
            engine.Run();
        } catch (const std::exception& e) {
            o.error = typeid(e).name();
        }
    }
    o.calls = host->calls;
    o.released = host->released;
    o.f = host->f;
    o.output = host->output;
    o.tableLeft = host->table.size();
    o.liveObjects = engine.liveObjects();
    return o;
}

TEST(Forward, ShortCallsBehaveExactlyAsFramedCalls) {
    struct Row {
        const char* name;
        const char* equations;
        std::vector<double> x;
        bool fails;
    };
    const Row rows[] = {
        {"sample", "f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\rf(1) = x(1)^3 + 4*x(2)^2 -7*x(0) - 23\rf(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76",
         {1, 1, 1}, false},
        {"right forms and doubles", "f(0) = 7 - x(0)\rf(1) = 1 / x(1) + 0.5 * x(0)\rf(2) = -x(2) + x(0) ^ 0.5 - x(1) ^ x(0)",
         {4, 2, 3}, false},
        {"comparisons", "If x(0) > 0.5 And x(1) <= x(0) And 2 < x(0) And x(1) <> x(0) Then\r f(0) = x(0)\rElse\r f(0) = x(1)\rEnd If\rf(1) = x(1)",
         {3, 1}, false},
        {"functions", "f(0) = Sin(x(0)) + Sqrt(x(1)) * Cos(x(0)) + Pow(x(1), 2) + BesselJ(x(0), x(1))\rf(1) = x(1)", {0.5, 4}, false},
        {"user function", "Function Twice(a As BigFloat) As BigFloat\r  Return a * 2\rEnd Function\rf(0) = Twice(Twice(x(0)))",
         {1.5}, false},
        {"text", "f(0) = x(0) + 1\routput = Str(x(0)) + \",\"", {2.25}, false},
        // Forms the library does not write: an Integer parameter as a Double, getters on two
        // parameters and on an explicit Me, a constant the Constructor ignores, a Sub over a host Function.
        {"own forwarding functions",
         "Function FromInt(n As Integer) As BigFloat\r  Return New BigFloat(SC_BFConstructor(n), 0)\rEnd Function\r"
         "Function Plus(a As BigFloat, b As BigFloat) As BigFloat\r  Return New BigFloat(SC_BFOperatorAdd(a.GetID, b.GetID), 7)\rEnd Function\r"
         "Sub Show(a As BigFloat)\r  Call SC_BFOperatorCompare(a.GetID, 1.5)\rEnd Sub\r"
         "Class Box\r  Dim v As Integer\r  Sub Constructor(k As Integer)\r    v = k\r  End Sub\r"
         "  Function Id() As Integer\r    Return v\r  End Function\r"
         "  Function Twice() As BigFloat\r    Return New BigFloat(SC_BFOperatorAdd(Me.Id, Id), 0)\r  End Function\rEnd Class\r"
         "Show(x(0))\rDim t As BigFloat = FromInt(3)\rDim b As Box = New Box(t.GetID)\rf(0) = Plus(x(0), b.Twice)\rf(1) = FromInt(-2) - x(1)",
         {1.25, 0.5}, false},
        // Operands read where they are held (locals, module variables and arrays, properties of
        // Me), and beside them ones that a later operand changes: those are read before it.
        {"operands in place",
         "Dim g As BigFloat = x(0) * 2\rDim k As Integer = 1\r"
         "Function Bump() As BigFloat\r  g = x(1) + 5\r  k = 0\r  Return x(1)\rEnd Function\r"
         "Class Pair\r  Dim p As BigFloat\r  Dim q As BigFloat\r"
         "  Function Mix(r As BigFloat) As BigFloat\r    Dim s As BigFloat = p * q + r * p - q / r\r"
         "    Return s * r + p ^ 2 - 3 * q\r  End Function\rEnd Class\r"
         "Dim t As BigFloat = g\rDim pr As Pair = New Pair\rpr.p = x(1)\rpr.q = g\r"
         "f(0) = g * g + g * x(k) + x(k) * g - g * Bump() + x(k) * x(k) - g\r"
         "f(1) = t - 3 * x(k) + x(0) / t + pr.Mix(t) + x(1 - k) - x(k) * Bump()",
         {1.5, 2.5}, false},
        {"nil operand in place", "Dim b As BigFloat\rf(0) = x(0) + 1\rf(1) = b - x(0)", {1, 2}, true},
        {"nil right operand", "Dim b As BigFloat\rf(0) = x(0) + b", {1}, true},
        {"nil left operand", "Dim b As BigFloat\rf(0) = b * x(0)", {1}, true},
        {"nil function argument", "Dim b As BigFloat\rf(0) = Sin(b)", {1}, true},
        {"host fault", "Dim t As BigFloat = x(0) + 1\rf(0) = t / (x(0) - x(0))", {3}, true},
        {"index fault", "f(0) = Getx(5)", {3}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string source = libraryPrefix() + "\r" + row.equations + "\r" + kSuffix;
        Outcome quick = runOnce(source, row.x);
        std::string framedSource = withFrames(source);
        ASSERT_GT(framedSource.size(), source.size() + 40 * 27) << "every function has its local";
        Outcome framed = runOnce(framedSource, row.x);
        // The library compiled once and reused, the rest compiled on top of it (twice: the second
        // program finds the library already made).
        const size_t libraryLength = libraryPrefix().size() + 1;
        runOnce(source, row.x, libraryLength);
        Outcome split = runOnce(source, row.x, libraryLength);
        for (const Outcome* other : {&framed, &split}) {
            EXPECT_EQ(quick.calls, other->calls);
            EXPECT_EQ(quick.released, other->released);
            EXPECT_EQ(quick.f, other->f);
            EXPECT_EQ(quick.output, other->output);
            EXPECT_EQ(quick.error, other->error);
            EXPECT_EQ(other->tableLeft, 0u);
            EXPECT_EQ(other->liveObjects, 0u);
        }
        EXPECT_EQ(row.fails, !quick.error.empty()) << quick.error;
        EXPECT_EQ(quick.tableLeft, 0u);
        EXPECT_EQ(quick.liveObjects, 0u);
        EXPECT_FALSE(quick.calls.empty());
    }
}

// A Function whose body only calls the host as a statement returns its own default value, not
// the host's result; a Sub over a host Function drops the result.
TEST(Forward, StatementBodiesKeepTheirOwnResult) {
    std::string source = libraryPrefix() +
                         "\rFunction Peek(a As BigFloat) As Integer\r  Call SC_BFOperatorCompare(a.GetID, 0.0)\rEnd Function\r"
                         "Sub Touch(a As BigFloat)\r  Call SC_BFOperatorCompare(a.GetID, 0.0)\rEnd Sub\r"
                         "Touch(x(0))\rf(0) = x(0) + Peek(x(0))\r" +
                         kSuffix;
    Outcome o = runOnce(source, {5});
    ASSERT_EQ(o.f.size(), 1u);
    EXPECT_DOUBLE_EQ(o.f[0], 5);
    EXPECT_EQ(std::count(o.calls.begin(), o.calls.end(), "SC_BFOperatorCompare(Double)"), 4);
}

// A run stopped by its step budget still releases every handle it made, framed or not.
TEST(Forward, RunStoppedByTheStepBudgetReleasesEveryHandle) {
    std::string source = libraryPrefix() + "\rDim y As BigFloat = x(0)\rDo\r  y = y + x(0)\rLoop Until y < 0\r" + kSuffix;
    for (const std::string& text : {source, withFrames(source)}) {
        auto host = std::make_shared<HandleHost>();
        host->x = {1};
        host->nEqs = 1;
        host->recordCalls = false;
        RbScript engine;
        engine.setContext(host);
        engine.setStepBudget(10000);
        engine.setSource(text);
        ASSERT_FALSE(compileWith(engine).failed);
        EXPECT_THROW(engine.Run(), ScriptStepLimitException);
        EXPECT_GT(host->lastId, 100);
        EXPECT_TRUE(host->table.empty()) << host->table.size() << " operands left";
        EXPECT_EQ(engine.liveObjects(), 0u);
    }
}

}  // namespace
