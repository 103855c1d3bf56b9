// Subclasses and exceptions at the engine's edges: what reaches the host when nothing catches,
// what a script cannot catch, faults of the host caught by RuntimeException, the compile errors
// of the new forms, and names that keep their old meaning.

#include <gtest/gtest.h>

#include "compile_error_table.h"
#include "handle_host.h"
#include "script/script_exceptions.h"

namespace {

// A fault of the host's kind, as the big-number functions raise them.
struct HostNumberFault : RuntimeException {
    HostNumberFault() : RuntimeException("zq fault from the host") {}
};
struct HostPlainFault : std::runtime_error {
    HostPlainFault() : std::runtime_error("not a RuntimeException") {}
};

class FaultHost : public XojoScript {
public:
    std::vector<std::string> printed;
    FaultHost() {
        bindMethod("print", &FaultHost::print);
        bindMethod("NumberFault", &FaultHost::NumberFault);
        bindMethod("PlainFault", &FaultHost::PlainFault);
        bindMethod("StopNow", &FaultHost::StopNow);
    }
    void print(const std::string& s) { printed.push_back(s); }
    double NumberFault() { throw HostNumberFault(); }
    void PlainFault() { throw HostPlainFault(); }
    void StopNow() { throw RunEndingException("stopped by the user"); }
};

struct ScriptRun {
    std::shared_ptr<FaultHost> host = std::make_shared<FaultHost>();
    RbScript engine;
    CompileResult compiled;
    explicit ScriptRun(const std::string& source, uint64_t budget = 0) {
        engine.setContext(host);
        engine.setSource(source);
        engine.setStepBudget(budget);
        compiled = compileWith(engine);
    }
};

// What leaves Run: the exception, or null.
std::exception_ptr runToEnd(ScriptRun& r) {
    EXPECT_FALSE(r.compiled.failed) << "line " << r.compiled.line + 1 << " error " << r.compiled.number << ": "
                                    << r.compiled.message;
    try {
        r.engine.Run();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

template <class E>
std::string messageIf(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const E& x) {
        return x.what();
    } catch (...) {
    }
    return "(another exception)";
}

const char* const kTracer =
    "Class Tracer\n"
    "  Dim tag As String\n"
    "  Sub Destructor()\n"
    "    print(\"drop \" + tag)\n"
    "  End Sub\n"
    "End Class\n";

TEST(UncaughtExceptions, ReachTheHostAsTheirClass) {
    struct Case {
        const char* raise;
        std::string (*read)(std::exception_ptr);
        const char* message;
    } cases[] = {
        {"Raise New NilObjectException(\"made\")", &messageIf<NilObjectException>, "made"},
        {"Raise New OutOfBoundsException", &messageIf<OutOfBoundsException>, "OutOfBoundsException"},
        {"Raise New ScriptDivideByZeroException(\"d\")", &messageIf<ScriptDivideByZeroException>, "d"},
        {"Raise New RuntimeException(\"plain\", 5)", &messageIf<ScriptRaisedException>, "plain"},
        {"Raise New Mine", &messageIf<ScriptRaisedException>, "Mine"},
    };
    for (const Case& c : cases) {
        ScriptRun r(std::string("Class Mine Inherits RuntimeException\nEnd Class\n") + kTracer +
              "Dim t As New Tracer\nt.tag = \"held\"\n" + c.raise + "\n");
        std::exception_ptr e = runToEnd(r);
        EXPECT_EQ(c.read(e), c.message) << c.raise;
        EXPECT_EQ(r.host->printed, std::vector<std::string>{"drop held"}) << c.raise;
        EXPECT_EQ(r.engine.liveObjects(), 0u);
    }
    ScriptRun r("Dim e As New RuntimeException(\"numbered\", 42)\nRaise e\n");
    try {
        std::rethrow_exception(runToEnd(r));
    } catch (const ScriptRaisedException& x) {
        EXPECT_EQ(x.className(), "RuntimeException");
        EXPECT_EQ(x.errorNumber(), 42);
    }
}

// A fault caught and raised again unchanged leaves Run as the very fault, so the host's
// message for it stays the same; changed, it leaves as the script's exception.
TEST(UncaughtExceptions, AFaultRaisedAgainIsTheFault) {
    ScriptRun same("Try\n  Call NumberFault\nCatch e As RuntimeException\n  print(e.Message)\n  Raise e\nEnd Try\n");
    std::exception_ptr e = runToEnd(same);
    EXPECT_EQ(messageIf<HostNumberFault>(e), "zq fault from the host");
    EXPECT_EQ(same.host->printed, std::vector<std::string>{"zq fault from the host"});
    ScriptRun changed("Try\n  Call NumberFault\nCatch e\n  e.Message = \"changed\"\n  Raise e\nEnd Try\n");
    EXPECT_EQ(messageIf<ScriptRaisedException>(runToEnd(changed)), "changed");
}

// Only RuntimeExceptions are caught; a stop or the step budget ends the run past every Catch and
// Finally, and so does an exception of another kind (after the Finally).
TEST(UncatchableExceptions, EndTheRun) {
    ScriptRun stop("Try\n  StopNow\nCatch\n  print(\"caught\")\nFinally\n  print(\"finally\")\nEnd Try\n");
    EXPECT_EQ(messageIf<RunEndingException>(runToEnd(stop)), "stopped by the user");
    EXPECT_TRUE(stop.host->printed.empty());

    ScriptRun budget("Try\n  While True\n  Wend\nCatch e As RuntimeException\n  print(\"caught\")\nFinally\n  print(\"f\")\nEnd Try\n",
               1000);
    std::exception_ptr e = runToEnd(budget);
    EXPECT_NE(messageIf<ScriptStepLimitException>(e), "(another exception)");
    EXPECT_TRUE(budget.host->printed.empty());

    ScriptRun plain("Try\n  PlainFault\nCatch\n  print(\"caught\")\nFinally\n  print(\"finally\")\nEnd Try\n");
    EXPECT_EQ(messageIf<HostPlainFault>(runToEnd(plain)), "not a RuntimeException");
    EXPECT_EQ(plain.host->printed, std::vector<std::string>{"finally"});
}

// The frames between the fault and the Catch are released in order while it unwinds, and a
// stack overflow caught far below leaves the engine able to call again.
TEST(CaughtExceptions, UnwindFramesAndRecoverFromOverflow) {
    ScriptRun r(std::string(kTracer) +
          "Function Down(n As Integer) As Integer\n"
          "  Dim t As New Tracer\n"
          "  t.tag = str(n)\n"
          "  If n < 3 Then Return Down(n + 1)\n"
          "  Return NumberFault\n"
          "End Function\n"
          "Function Forever(n As Integer) As Integer\n"
          "  Return Forever(n + 1)\n"
          "End Function\n"
          "Try\n  Call Down(1)\nCatch e\n  print(\"caught \" + e.Message)\nEnd Try\n"
          "For i As Integer = 1 To 2\n"
          "  Try\n    Call Forever(0)\n  Catch e As StackOverflowException\n    print(\"deep \" + str(Down(3) = 0))\n  End Try\n"
          "Next\n");
    std::exception_ptr e = runToEnd(r);
    EXPECT_EQ(messageIf<HostNumberFault>(e), "zq fault from the host");  // from Down(3) in the Catch
    EXPECT_EQ(r.host->printed, (std::vector<std::string>{"drop 3", "drop 2", "drop 1", "caught zq fault from the host",
                                                         "drop 3"}));
    EXPECT_EQ(r.engine.liveObjects(), 0u);
}

// A class after the library that overrides a method of a library class: the library's own calls
// of that method run the override, as they do when the whole text is compiled at once.
TEST(LibraryClasses, ASubclassAfterTheLibraryOverridesForTheLibrarysCalls) {
    const std::string library =
        "Class Base\n  Function Name() As String\n    Return \"base\"\n  End Function\n"
        "  Function Show() As String\n    Return \"I am \" + Name()\n  End Function\nEnd Class\n"
        "Function ShowAny(b As Base) As String\n  Return b.Show()\nEnd Function\n";
    const std::string rest =
        "Class Derived Inherits Base\n  Function Name() As String\n    Return \"derived\"\n  End Function\nEnd Class\n"
        "print(ShowAny(New Derived) + \", \" + ShowAny(New Base))\n";
    for (size_t libraryLength : {size_t(0), library.size()}) {
        auto host = std::make_shared<FaultHost>();
        RbScript engine;
        engine.setContext(host);
        engine.setSource(library + rest, libraryLength);
        ASSERT_FALSE(compileWith(engine).failed);
        engine.Run();
        EXPECT_EQ(host->printed, std::vector<std::string>{"I am derived, I am base"}) << libraryLength;
    }
}

const CompileErrorRow kErrors[] = {
    {"InheritsUnknownClass", "Class A Inherits Nowhere\nEnd Class", 63, 0},
    {"InheritsANumber", "Class A\nInherits Integer\nEnd Class", 28, 1},
    {"InheritsTwoClasses", "Class A\nEnd Class\nClass B\nEnd Class\nClass C Inherits A, B\nEnd Class", 25, 4},
    {"InheritsItself", "Class A Inherits B\nEnd Class\nClass B Inherits A\nEnd Class", 69, 0},
    {"PropertyDeclaredAgain", "Class A\nDim x As Integer\nEnd Class\nClass B Inherits A\nDim x As Double\nEnd Class", 22, 4},
    {"MethodNamedAsInheritedProperty", "Class A\nDim x As Integer\nEnd Class\nClass B Inherits A\nSub x()\nEnd Sub\nEnd Class", 22, 4},
    {"OverrideWithOtherResult",
     "Class A\nFunction F() As Integer\nEnd Function\nEnd Class\nClass B Inherits A\nFunction F() As String\nEnd Function\nEnd Class",
     93, 5},
    {"SuperWithoutParent", "Class A\nSub F()\nSuper.F\nEnd Sub\nEnd Class", 11, 2},
    {"SuperDestructorCalled", "Class A\nSub Destructor()\nEnd Sub\nEnd Class\nClass B Inherits A\nSub Destructor()\nSuper.Destructor\nEnd Sub\nEnd Class", 11, 6},
    {"SuperMethodMissing", "Class A\nEnd Class\nClass B Inherits A\nSub F()\nSuper.G\nEnd Sub\nEnd Class", 11, 4},
    {"ParentPrivateFromOutside", "Class A\nPrivate x As Integer\nEnd Class\nClass B Inherits A\nEnd Class\nDim b As New B\nb.x = 1", 53, 6},
    {"ParentWhereSubclassExpected", "Class A\nEnd Class\nClass B Inherits A\nEnd Class\nDim b As B = New A", 2, 4},
    {"IsAUnknownClass", "Class A\nEnd Class\nDim a As New A\nDim b As Boolean = a IsA Zed", 63, 3},
    {"IsAOnANumber", "Class A\nEnd Class\nDim b As Boolean = 3 IsA A", 2, 2},
    {"CatchNotAnException", "Class A\nEnd Class\nTry\nCatch e As A\nEnd Try", 35, 3},
    {"RaiseNotAnException", "Class A\nEnd Class\nRaise New A", 35, 2},
    {"RaiseANumber", "Raise 5", 35, 0},
    {"TryNotClosed", "Dim a As Integer\nTry\n  Try\n  End Try\n", 1, 1},
    {"TryWithoutAnyEndTryIsAName", "Dim a As Integer\nTry\na = 1\n", 11, 1},
    {"CatchAfterFinally", "Try\nFinally\nCatch\nEnd Try", 1, 2},
    {"CatchVariableOutOfScope", "Try\nCatch e\nEnd Try\ne.Message = \"x\"", 11, 3},
};

class ClassErrors : public testing::TestWithParam<CompileErrorRow> {};

TEST_P(ClassErrors, ReportNumberAndLine) { expectCompileError(GetParam(), std::make_shared<FaultHost>()); }

INSTANTIATE_TEST_SUITE_P(Table, ClassErrors, testing::ValuesIn(kErrors), rowName);

// Try, Catch, Finally, Raise, Super and IsA are not reserved: scripts that use these names for
// their own things mean what they meant.
TEST(OldMeanings, NamesOfTheNewFormsKeepTheirMeaning) {
    ScriptRun r("Sub Raise(n As Integer)\n  print(\"raise \" + str(n))\nEnd Sub\n"
          "Sub Try()\n  print(\"try\")\nEnd Sub\n"
          "Dim super As Integer = 4\nDim isa As Integer = 2\nDim catch As Integer = 1\n"
          "Raise 3\nTry\nRaise super * isa + catch\n"
          "Class C\n  Dim finally As Integer\nEnd Class\n"
          "Dim c As New C\nc.finally = 7\nprint(str(c.finally))\n");
    EXPECT_EQ(runToEnd(r), nullptr);
    EXPECT_EQ(r.host->printed, (std::vector<std::string>{"raise 3", "try", "raise 9", "7"}));
}

// A script's own class named like a built-in exception class is the script's.
TEST(OldMeanings, AScriptClassNamedRuntimeExceptionIsItsOwn) {
    ScriptRun r("Class RuntimeException\n  Dim Message As Integer = 5\nEnd Class\n"
          "Dim e As New RuntimeException\nprint(str(e.Message))\n"
          "Try\n  Dim a(0) As Integer\n  a(1) = 2\nCatch x As OutOfBoundsException\n  print(x.Message)\nEnd Try\n");
    EXPECT_EQ(runToEnd(r), nullptr);
    EXPECT_EQ(r.host->printed, (std::vector<std::string>{"5", "index 1 is outside the array (upper bound 0)"}));
}

}  // namespace
