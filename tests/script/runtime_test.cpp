// Run-time behaviour: exceptions leaving Run, objects released on every path, Destructors that
// throw, the step budget, and each Run starting afresh.

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>

#include "framework/run_watch.h"
#include "handle_host.h"

namespace {

struct HostFault : std::runtime_error {
    HostFault() : std::runtime_error("host fault") {}
};

// Host context for the runtime tests, whose methods the scripts call by name. `events` records
// what the scripts and Destructors logged, in order, and `destroyed` counts `Destroyed` calls.
// `engine` is not owned and is null until someone sets it; `Script` points it at its own engine so
// that `RunAgain` can call `Run` on the engine that is already running.
class EventHost : public XojoScript {
public:
    std::vector<std::string> events;
    int32_t destroyed = 0;
    RbScript* engine = nullptr;
    EventHost() {
        bindMethod("Log", &EventHost::Log);
        bindMethod("Fail", &EventHost::Fail);
        bindMethod("FailBounds", &EventHost::FailBounds);
        bindMethod("Destroyed", &EventHost::Destroyed);
        bindMethod("RunAgain", &EventHost::RunAgain);
    }
    void Log(const std::string& s) { events.push_back(s); }
    // Logs before it throws, so a test can see where the failure fell among the Destructor logs
    // even when the `HostFault` itself is dropped.
    void Fail(const std::string& why) {
        events.push_back("fail " + why);
        throw HostFault();
    }
    // A framework exception raised from host code, used to check that it leaves `Run` with its own
    // class.
    void FailBounds() { throw OutOfBoundsException("host index"); }
    void Destroyed() { ++destroyed; }
    void RunAgain() { engine->Run(); }
};

// One compiled script with its own `EventHost`. `host` is declared first, so it exists before
// `engine` is wired to it. A compile failure is only recorded as a test failure; the object is
// still built, and the test goes on to call `Run`.
struct Script {
    std::shared_ptr<EventHost> host = std::make_shared<EventHost>();
    RbScript engine;
    explicit Script(const std::string& source, uint64_t budget = 0) {
        host->engine = &engine;
        engine.setContext(host);
        engine.setSource(source);
        engine.setStepBudget(budget);
        CompileResult r = compileWith(engine);
        EXPECT_FALSE(r.failed) << "line " << r.line << " error " << r.number << ": " << r.message;
    }
};

// Prefix class whose Destructor logs "drop " plus the name given to its Constructor, so `events`
// shows which objects were released and in what order.
const char* const kTracked =
    "Class Tracked\n"
    "  Private mName As String\n"
    "  Sub Constructor(name As String)\n"
    "    mName = name\n"
    "  End Sub\n"
    "  Sub Destructor()\n"
    "    Log(\"drop \" + mName)\n"
    "  End Sub\n"
    "End Class\n";

// Trace: `Inner`'s local `b` is released as `HostFault` unwinds `Inner`, then module-level `a` is
// released as `Run` ends. "not reached" is never logged, the exception leaves `Run` as
// `HostFault`, and the engine is left in the runtime-error state with no live objects.
TEST(Runtime, HostExceptionLeavesRunUnchangedAfterDestructorsRan) {
    Script s(std::string(kTracked) +
             "Sub Inner()\n"
             "  Dim b As New Tracked(\"b\")\n"
             "  Fail(\"inner\")\n"
             "End Sub\n"
             "Dim a As New Tracked(\"a\")\n"
             "Inner\n"
             "Log(\"not reached\")\n");
    EXPECT_THROW(s.engine.Run(), HostFault);
    EXPECT_EQ(s.host->events, (std::vector<std::string>{"fail inner", "drop b", "drop a"}));
    EXPECT_EQ(s.engine.liveObjects(), 0u);
    EXPECT_EQ(s.engine.State(), RbScript::kStateRuntimeError);
}

// `t` is declared without `New`, so it is Nil. The message names the class, the method and its
// parameter types.
TEST(Runtime, NilObjectMessageNamesTheMethod) {
    Script s("Class Thing\n"
             "  Function Twice(n As Integer) As Integer\n"
             "    Return 2 * n\n"
             "  End Function\n"
             "End Class\n"
             "Dim t As Thing\n"
             "Log(Str(t.Twice(2)))\n");
    try {
        s.engine.Run();
        // Reached only if `Run` returned normally.
        ADD_FAILURE() << "no exception";
    } catch (const NilObjectException& e) {
        EXPECT_STREQ(e.what(), "Thing.Twice(Integer) called on Nil");
    }
}

TEST(Runtime, FrameworkExceptionFromHostKeepsItsClass) {
    Script s("FailBounds()");
    EXPECT_THROW(s.engine.Run(), OutOfBoundsException);
}

// `c(-1)` is an empty array, so `c(1)` faults out of bounds. Unwinding `Work` releases `b`, whose
// Destructor calls `Fail`. Its `HostFault` is dropped; the log entry remains because `Fail` logs
// before throwing.
TEST(Runtime, DestructorThrowingWhileUnwindingIsDropped) {
    Script s("Class Bomb\n"
             "  Sub Destructor()\n"
             "    Fail(\"in destructor\")\n"
             "  End Sub\n"
             "End Class\n"
             "Sub Work()\n"
             "  Dim b As New Bomb\n"  // released while the bounds fault unwinds
             "  Dim c(-1) As Integer\n"
             "  c(1) = 2\n"
             "End Sub\n"
             "Work\n");
    EXPECT_THROW(s.engine.Run(), OutOfBoundsException);  // the first fault is the one reported
    EXPECT_EQ(s.host->events, std::vector<std::string>{"fail in destructor"});
    EXPECT_EQ(s.engine.liveObjects(), 0u);
}

// `b = Nil` releases the `Bomb` outside any unwinding, so its `HostFault` leaves `Run` and "after"
// is never logged.
TEST(Runtime, DestructorThrowingInNormalFlowStopsTheScript) {
    Script s("Class Bomb\n"
             "  Sub Destructor()\n"
             "    Fail(\"in destructor\")\n"
             "  End Sub\n"
             "End Class\n"
             "Dim b As New Bomb\n"
             "b = Nil\n"
             "Log(\"after\")\n");
    EXPECT_THROW(s.engine.Run(), HostFault);
    EXPECT_EQ(s.host->events, std::vector<std::string>{"fail in destructor"});
}

// A Destructor runs in full even when the run's step budget is spent or another Destructor's
// exception is waiting to be raised: what it holds is still handed back.
TEST(Runtime, DestructorsRunWhenTheBudgetIsSpentOrAnotherFailed) {
    // The Destructor declares a local before logging, so a "drop" entry shows that the whole body
    // ran, not just its first statement.
    const std::string counted =
        "Class Counted\n"
        "  Sub Constructor()\n"
        "    Log(\"make\")\n"
        "  End Sub\n"
        "  Sub Destructor()\n"
        "    Dim note As String = \"drop\"\n"
        "    Log(note)\n"
        "  End Sub\n"
        "End Class\n";
    // Each pass makes a `Tracked` and releases the one before, until the 5000-step budget runs
    // out. `keep`, made before the loop, must still be released after the limit is hit.
    Script spent(std::string(kTracked) + "Dim keep As New Tracked(\"kept\")\nWhile True\n  Dim t As New Tracked(\"loop\")\nWend\n", 5000);
    EXPECT_THROW(spent.engine.Run(), ScriptStepLimitException);
    const auto& ev = spent.host->events;
    // `Tracked`'s Constructor logs nothing, so more than ten entries means more than ten loop
    // objects were dropped before the limit.
    ASSERT_GT(ev.size(), 10u);
    EXPECT_EQ(ev.back(), "drop kept");
    EXPECT_EQ(spent.engine.liveObjects(), 0u);

    // `h = Nil` releases `Holder`, which releases its `Bomb` and its `Counted`. The expected
    // events show `Bomb`'s Destructor failing first while `Counted`'s Destructor still logs "drop"
    // afterwards. The waiting `HostFault` then leaves `Run`, so "after" is never logged.
    Script failed(counted +
                  "Class Bomb\n"
                  "  Sub Destructor()\n"
                  "    Fail(\"in destructor\")\n"
                  "  End Sub\n"
                  "End Class\n"
                  "Class Holder\n"
                  "  bomb As Bomb\n"
                  "  other As Counted\n"
                  "End Class\n"
                  "Dim h As New Holder\n"
                  "h.bomb = New Bomb\n"
                  "h.other = New Counted\n"
                  "h = Nil\n"
                  "Log(\"after\")\n");
    EXPECT_THROW(failed.engine.Run(), HostFault);
    EXPECT_EQ(failed.host->events, (std::vector<std::string>{"make", "fail in destructor", "drop"}));
}

TEST(Runtime, LongChainsAndCyclesAreReleased) {
    struct Row {
        const char* name;
        const char* body;
        int32_t destroyed;
    };
    // Each row's expected count equals the number of `Node`s its body makes. Trace of the chain
    // row: 100000 nodes are linked through `nextNode`, and `head = Nil` drops the whole chain at
    // once. The cycle and self-reference rows leave their objects held until the run ends.
    const Row rows[] = {
        {"chain of 100000 dropped at once",
         "Dim head As Node\nFor i As Integer = 1 To 100000\n  Dim n As New Node\n  n.nextNode = head\n  head = n\nNext\nhead = Nil\n",
         100000},
        {"two objects in a cycle, at the end of the run",
         "Dim a As New Node\nDim b As New Node\na.nextNode = b\nb.nextNode = a\n", 2},
        {"an object referring to itself", "Dim a As New Node\na.nextNode = a\n", 1},
        {"array of objects", "Dim v(9) As Node\nFor i As Integer = 0 To 9\n  v(i) = New Node\nNext\n", 10},
    };
    // Each row gets a fresh engine and host, with `Node` prepended, so counts never carry over
    // between rows.
    for (const Row& row : rows) {
        Script s(std::string("Class Node\n"
                             "  nextNode As Node\n"
                             "  Sub Destructor()\n"
                             "    Destroyed\n"
                             "  End Sub\n"
                             "End Class\n") +
                 row.body);
        s.engine.Run();
        EXPECT_EQ(s.host->destroyed, row.destroyed) << row.name;
        EXPECT_EQ(s.engine.liveObjects(), 0u) << row.name;
    }
}

// Objects of a class of numbers only end without a frame; held by a cycle, they still see their
// Destructor run once, when the run ends.
TEST(Runtime, NumberObjectsHeldByACycleEndOnce) {
    // Three `Leaf`s in all. `loose` is released at once by `loose = Nil`; the two held by the
    // `a`/`b` cycle are released at the end of the run. Each Destructor runs exactly once, so the
    // total is 3.
    Script s("Class Leaf\n"
             "  n As Integer\n"
             "  Sub Destructor()\n"
             "    Destroyed\n"
             "  End Sub\n"
             "End Class\n"
             "Class Node\n"
             "  nextNode As Node\n"
             "  leaf As Leaf\n"
             "End Class\n"
             "Dim a As New Node\n"
             "Dim b As New Node\n"
             "a.nextNode = b\n"
             "b.nextNode = a\n"
             "a.leaf = New Leaf\n"
             "b.leaf = New Leaf\n"
             "Dim loose As New Leaf\n"
             "loose = Nil\n");
    s.engine.Run();
    EXPECT_EQ(s.host->destroyed, 3);
    EXPECT_EQ(s.engine.liveObjects(), 0u);
}

// The endless loop hits the 5000-step limit on both runs. The 100-pass loop finishes within 5000
// steps on each of three runs of one engine, giving three "done" entries, so spent steps are not
// carried from one run to the next.
TEST(Runtime, StepBudgetStopsEndlessScriptsAndResetsEachRun) {
    Script s("Dim i As Integer\nWhile True\n  i = i + 1\nWend\n", 5000);
    EXPECT_THROW(s.engine.Run(), ScriptStepLimitException);
    EXPECT_THROW(s.engine.Run(), ScriptStepLimitException);
    Script t("Dim i As Integer\nFor i = 1 To 100\nNext\nLog(\"done\")", 5000);
    for (int k = 0; k < 3; ++k) t.engine.Run();  // the budget is per run
    EXPECT_EQ(t.host->events.size(), 3u);
}

// Each level makes a `Tracked` before recursing, so the number of "drop level" entries is the
// depth reached. A second run on the same engine must fail and log exactly as many again.
TEST(Runtime, RecursionOverflowIsAnExceptionAndTheEngineStaysUsable) {
    Script s(std::string(kTracked) +
             "Function Deep(n As Integer) As Integer\n"
             "  Dim t As New Tracked(\"level\")\n"
             "  Return Deep(n + 1)\n"
             "End Function\n"
             "Log(Str(Deep(0)))\n");
    EXPECT_THROW(s.engine.Run(), StackOverflowException);
    EXPECT_EQ(s.engine.liveObjects(), 0u);
    size_t drops = s.host->events.size();
    EXPECT_GT(drops, 100u);
    EXPECT_THROW(s.engine.Run(), StackOverflowException);
    EXPECT_EQ(s.host->events.size(), 2 * drops) << "the second run fails at the same depth";
}

// On a thread with a small stack the native stack runs out before the call-depth limit: the
// engine must notice and raise, not crash.
TEST(Runtime, DeepRecursionOnASmallThreadStackRaises) {
    // `live` starts at 1, so if the `StackOverflowException` branch never runs, the `live == 0`
    // check still fails.
    struct Outcome {
        std::string fault;
        size_t live = 1;
        size_t enters = 0;
        size_t drops = 0;
    } outcome;
    // Captures nothing, so it converts to the plain function pointer `pthread_create` needs.
    // `Outcome` reaches it through `arg`.
    auto body = [](void* arg) -> void* {
        auto* out = static_cast<Outcome*>(arg);
        auto host = std::make_shared<EventHost>();
        RbScript engine;
        engine.setContext(host);
        // 1900 levels, each evaluating a deeply nested expression around the recursive call, so
        // each level uses more native stack. Each level logs "enter" before making its `Tracked`.
        engine.setSource(std::string(kTracked) +
                         "Function Deep(n As Integer) As Integer\n"
                         "  Log(\"enter\")\n"
                         "  Dim t As New Tracked(\"level\")\n"
                         "  If n = 0 Then Return 0\n"
                         "  Return ((((((((Deep(n - 1) + 1) * 1) + 0) * 1) + 0) * 1) + 0) * 1)\n"
                         "End Function\n"
                         "Log(Str(Deep(1900)))\n");
        try {
            engine.Run();
            out->fault = "none";
        } catch (const StackOverflowException&) {
            out->fault = "StackOverflowException";
            out->live = engine.liveObjects();
            // Every entry is either "enter" or a `Tracked` drop. Equal counts mean each entered
            // frame released its object while unwinding.
            for (const std::string& e : host->events) (e == "enter" ? out->enters : out->drops) += 1;
        } catch (const std::exception& e) {
            // Any other exception is recorded by its text, which makes the fault check fail with a
            // readable value.
            out->fault = e.what();
        }
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 512 KiB is the thread's native stack size, smaller than the deep recursion needs.
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, body, &outcome), 0);
    // `outcome` is read only after the join, so nothing races with the thread's writes.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(outcome.fault, "StackOverflowException");
    EXPECT_EQ(outcome.live, 0u);
    EXPECT_GT(outcome.enters, 10u);
    EXPECT_EQ(outcome.drops, outcome.enters) << "every unwound frame's object ran its Destructor";
}

TEST(Runtime, EachRunStartsAfresh) {
    // If state carried over, the second run would see `n` of 1 and a one-element `v`. Each run
    // starts from 0 and an empty array, and after one `Append` the `Ubound` is 0, so both runs log
    // "1 0".
    Script s("Dim n As Integer\nDim v(-1) As String\nn = n + 1\nv.Append(\"x\")\nLog(Str(n) + \" \" + Str(Ubound(v)))");
    s.engine.Run();
    s.engine.Run();
    EXPECT_EQ(s.host->events, (std::vector<std::string>{"1 0", "1 0"}));
}

TEST(Runtime, RunFromInsideRunIsRefused) {
    // `RunAgain` calls `Run` on the engine that is already running it. The nested call is refused
    // with `ScriptReentryException`, and the outer run ends in the runtime-error state.
    Script s("RunAgain()");
    EXPECT_THROW(s.engine.Run(), ScriptReentryException);
    EXPECT_EQ(s.engine.State(), RbScript::kStateRuntimeError);
}

TEST(Runtime, OperandsAreReleasedInOrder) {
    auto host = std::make_shared<HandleHost>();
    // `x` holds two values and `nEqs` is 2, so the script's `f` gets two elements. The handle ids
    // in the comment below follow from these.
    host->x = {3, 4};
    host->nEqs = 2;
    RbScript engine;
    engine.setContext(host);
    // ids: x(0) 1, x(1) 2, x(0)*x(1) 3, 3 + x(0) 4 = f(0), x(1) - 1 5 = f(1)
    engine.setSource(libraryPrefix() + "\rf(0) = x(0)*x(1) + x(0)\rf(1) = x(1) - 1\r");
    ASSERT_FALSE(compileWith(engine).failed);
    engine.Run();
    // The temporary goes when its statement ends; at the end x() goes, then f(), in index order.
    EXPECT_EQ(host->released, (std::vector<int32_t>{3, 1, 2, 4, 5}));
    // Nothing is left in the host's handle table after the run.
    EXPECT_TRUE(host->table.empty());
}

// The run watch: a poll that raises ends the run wherever it is, the engine stays usable; the
// memory budget ends a run that outgrows it where it asks for more, and every byte a run counted
// is given back when it ends.
struct Stop : std::runtime_error {
    Stop() : std::runtime_error("stop") {}
};

// Poll callback counting its calls. It throws `Stop` on the call whose count equals `stopAt`; the
// count is at least 1 after the increment, so a `stopAt` of 0 never matches.
struct PollCount {
    int polls = 0;
    int stopAt = 0;  // 0: never
    static void poll(void* data) {
        auto* self = static_cast<PollCount*>(data);
        if (++self->polls == self->stopAt) throw Stop();
    }
};

TEST(RunWatch, APollThatRaisesEndsTheRunWhereverItIs) {
    // Three ways to run without end: an empty loop, a `Do` loop whose exit test can never be true,
    // and an exponentially branching recursion.
    const char* const endless[] = {
        "While True\nWend\n",
        "Dim i As Integer\nDo\n  i = i + 1\nLoop Until i < 0 And i > 0\n",
        "Function Fib(k As Integer) As Integer\n  If k < 2 Then Return k\n"
        "  Return Fib(k - 1) + Fib(k - 2)\nEnd Function\nLog(str(Fib(80)))\n",
    };
    for (const char* source : endless) {
        SCOPED_TRACE(source);
        Script s(std::string(kTracked) + "Dim keep As New Tracked(\"kept\")\n" + source);
        PollCount count{0, 50};
        {
            // `INT64_MAX` as the memory budget keeps memory out of play. The inner block closes
            // the session before the checks that follow it.
            runwatch::Session watch(INT64_MAX, &PollCount::poll, &count);
            EXPECT_THROW(s.engine.Run(), Stop);
        }
        EXPECT_GE(count.polls, 50);  // the Destructors run while unwinding may poll again
        EXPECT_EQ(s.host->events, std::vector<std::string>{"drop kept"});
        EXPECT_EQ(s.engine.liveObjects(), 0u);
        EXPECT_EQ(s.engine.State(), RbScript::kStateRuntimeError);
    }
    // Without a poll the step budget still holds, and a short run never polls at all.
    Script t("Dim i As Integer\nFor i = 1 To 100\nNext\nLog(\"done\")", 5000);
    PollCount count;
    // A session with no poll callback and no data pointer.
    runwatch::Session watch(INT64_MAX, nullptr, nullptr);
    t.engine.Run();
    EXPECT_EQ(count.polls, 0);
    EXPECT_EQ(t.host->events, std::vector<std::string>{"done"});
}

TEST(RunWatch, APollingRunKeepsItsStepBudget) {
    // `stopAt` is 0, so polling never ends the run; the 100000-step budget must still raise, after
    // more than one poll.
    Script s("Dim i As Integer\nWhile True\n  i = i + 1\nWend\n", 100000);
    PollCount count;
    runwatch::Session watch(INT64_MAX, &PollCount::poll, &count);
    EXPECT_THROW(s.engine.Run(), ScriptStepLimitException);
    EXPECT_GT(count.polls, 1);
}

TEST(RunWatch, TheMemoryBudgetEndsARunThatOutgrowsIt) {
    // Cases that outgrow the budget: growing an integer array, a string array, a linked chain of
    // objects each holding an array, one large `ReDim`, and strings growing by a fixed piece or by
    // doubling.
    const char* const hogs[] = {
        "Dim a(-1) As Integer\nWhile True\n  a.Append(1)\nWend\n",
        "Dim a(-1) As String\nDim s As String = \"0123456789\"\nWhile True\n  a.Append(s + str(a.Ubound))\nWend\n",
        "Class Pair\n  Dim items(10) As Integer\n  Dim other As Pair\nEnd Class\n"
        "Dim head As Pair\nWhile True\n  Dim p As New Pair\n  p.other = head\n  head = p\nWend\n",
        "Dim a(-1) As Integer\nReDim a(16000000)\n",
        "Dim s As String\nWhile True\n  s = s + \"0123456789\"\nWend\n",
        "Dim s As String = \"x\"\nWhile True\n  s = s + \"\" + s\nWend\n",
    };
    for (const char* source : hogs) {
        SCOPED_TRACE(source);
        Script s(source);
        const int64_t before = runwatch::held();
        {
            // `16 << 20` is a 16 MiB budget.
            runwatch::Session watch(16 << 20, nullptr, nullptr);
            EXPECT_THROW(s.engine.Run(), OutOfMemoryException);
            // Checked while the session is still open: every byte the failed run counted has been
            // given back.
            EXPECT_EQ(runwatch::held(), before);
        }
        EXPECT_EQ(s.engine.liveObjects(), 0u);
        // A small run under a new session with the same budget must finish, so the earlier failure
        // leaves nothing behind that counts against it.
        Script t("Dim a(-1) As String\na.Append(\"x\")\nLog(\"done\")");
        runwatch::Session watch(16 << 20, nullptr, nullptr);
        t.engine.Run();
        EXPECT_EQ(t.host->events, std::vector<std::string>{"done"});
    }
}

}  // namespace
