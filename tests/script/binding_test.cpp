// The host side: methods bound by name with typed signatures and overloads, properties read and
// written by the script, members left unbound out of its reach.

#include <gtest/gtest.h>

#include "handle_host.h"

namespace {

// A host whose members reach the script only through the bindMethod and bindProperty calls in its
// constructor. The tests read its fields to see what the script did.
class ProbeHost : public XojoScript {
public:
    int32_t count = 0;
    double ratio = 0;
    std::string label;
    bool flag = false;
    int32_t secret = 42;  // public in C++, but never bound
    std::vector<std::string> seen;
    // Half stores its argument here, so a test can check the exact Double that arrived.
    double lastDouble = 0;

    // All four Kind overloads are bound under the same name. The static_cast picks which C++
    // overload each pointer refers to, and the script's argument type then chooses among them.
    ProbeHost() {
        bindMethod("Kind", static_cast<std::string (ProbeHost::*)(int32_t)>(&ProbeHost::Kind));
        bindMethod("Kind", static_cast<std::string (ProbeHost::*)(double)>(&ProbeHost::Kind));
        bindMethod("Kind", static_cast<std::string (ProbeHost::*)(const std::string&)>(&ProbeHost::Kind));
        bindMethod("Kind", static_cast<std::string (ProbeHost::*)(bool)>(&ProbeHost::Kind));
        // Twice is a const member function; the test of name case shows it binds like the others.
        bindMethod("Half", &ProbeHost::Half);
        bindMethod("Note", &ProbeHost::Note);
        bindMethod("Twice", &ProbeHost::Twice);
        bindMethod("Mix", &ProbeHost::Mix);
        // The properties point at the host's own fields. A script assignment writes the field
        // directly, and the value stays on the host from one run to the next.
        bindProperty("count", &ProbeHost::count);
        bindProperty("ratio", &ProbeHost::ratio);
        bindProperty("label", &ProbeHost::label);
        bindProperty("flag", &ProbeHost::flag);
    }
    std::string Kind(int32_t) { return "Integer"; }
    std::string Kind(double) { return "Double"; }
    std::string Kind(const std::string&) { return "String"; }
    std::string Kind(bool) { return "Boolean"; }
    double Half(double d) {
        lastDouble = d;
        return d / 2;
    }
    void Note(std::string s) { seen.push_back(std::move(s)); }
    int32_t Twice(int32_t n) const { return 2 * n; }
    std::string Mix(int32_t a, double b, const std::string& c, bool d) {
        return std::to_string(a) + "|" + std::to_string(b) + "|" + c + "|" + (d ? "T" : "F");
    }
};

// A fresh engine is made per call, and it runs only if compiling succeeded. The result is
// host->seen, the accumulated Note strings, which is the only output these tests read.
std::vector<std::string> run(const std::shared_ptr<ProbeHost>& host, const std::string& source) {
    RbScript engine;
    engine.setContext(host);
    engine.setSource(source);
    CompileResult r = compileWith(engine);
    EXPECT_FALSE(r.failed) << "line " << r.line << " error " << r.number << ": " << r.message;
    if (!r.failed) engine.Run();
    return host->seen;
}

TEST(Binding, OverloadsAreChosenByArgumentType) {
    struct Row {
        const char* argument;
        const char* kind;
    };
    const Row rows[] = {
        {"3", "Integer"}, {"3.0", "Double"}, {"1e2", "Double"}, {"\"3\"", "String"}, {"True", "Boolean"},
        {"2 + 3", "Integer"}, {"2 / 3", "Double"}, {"2 ^ 2", "Double"}, {"7 \\ 2", "Integer"},
    };
    // A new host for each row keeps seen to the single Note of that row.
    for (const Row& row : rows) {
        auto host = std::make_shared<ProbeHost>();
        run(host, std::string("Note(Kind(") + row.argument + "))");
        ASSERT_EQ(host->seen.size(), 1u) << row.argument;
        EXPECT_EQ(host->seen[0], row.kind) << row.argument;
    }
}

// 2147483647 must reach Half as exactly 2147483647.0, so ratio is 1073741823.5. Half(3) is the
// last call, so lastDouble ends at 3.0 and Note records "1.5".
TEST(Binding, IntegerPassesForDoubleExactly) {
    auto host = std::make_shared<ProbeHost>();
    run(host, "Dim n As Integer = 2147483647\nratio = Half(n)\nNote(Str(Half(3)))");
    EXPECT_EQ(host->lastDouble, 3.0);
    EXPECT_EQ(host->ratio, 2147483647.0 / 2);
    EXPECT_EQ(host->seen, std::vector<std::string>{"1.5"});
}

// One engine is run twice. count goes 1 then 2, ratio 0.5 then 1.0, label "x" then "xx", and flag
// True then False. Mix prints the Double through std::to_string, hence six decimals.
TEST(Binding, PropertiesAreReadAndWrittenAndPersistAcrossRuns) {
    auto host = std::make_shared<ProbeHost>();
    RbScript engine;
    engine.setContext(host);
    engine.setSource("count = count + 1\nratio = ratio + 0.5\nlabel = label + \"x\"\nflag = Not flag\n"
                     "Note(Mix(count, ratio, label, flag))");
    engine.Run();
    engine.Run();
    EXPECT_EQ(host->count, 2);
    EXPECT_EQ(host->ratio, 1.0);
    EXPECT_EQ(host->label, "xx");
    EXPECT_FALSE(host->flag);
    EXPECT_EQ(host->seen, (std::vector<std::string>{"1|0.500000|x|T", "2|1.000000|xx|F"}));
}

// The script writes COUNT, TWICE and note in other cases than they were bound in; Twice(21) gives
// 42.
TEST(Binding, NamesIgnoreCaseAndConstMethodsBind) {
    auto host = std::make_shared<ProbeHost>();
    run(host, "COUNT = TWICE(21)\nnote(str(Count))");
    EXPECT_EQ(host->count, 42);
    EXPECT_EQ(host->seen, std::vector<std::string>{"42"});
}

// Every row must fail to compile with its number. secret is never bound. Kind with no argument or
// with Nil matches none of the four overloads. A String cannot go into the Integer property count.
TEST(Binding, UnboundMembersAreUndefinedIdentifiers) {
    struct Row {
        const char* source;
        int number;
    };
    const Row rows[] = {
        {"secret = 1", 11},
        {"Note(Str(secret))", 11},
        {"Note(Kind())", 8},
        {"Note(Kind(Nil))", 9},
        {"count = \"text\"", 2},
        {"Twice(2)", 31},  // a result cannot be dropped silently
    };
    // A fresh engine and host for each row, so no row's compile sees another's state.
    for (const Row& row : rows) {
        RbScript engine;
        engine.setContext(std::make_shared<ProbeHost>());
        engine.setSource(row.source);
        CompileResult r = compileWith(engine);
        EXPECT_TRUE(r.failed) << row.source;
        EXPECT_EQ(r.number, row.number) << row.source << ": " << r.message;
    }
}

// Inside a class method, Twice(4) gives 8 and count is set to 4, showing both bound methods and
// bound properties are reached from there.
TEST(Binding, HostMethodsAreCallableFromClassMethods) {
    auto host = std::make_shared<ProbeHost>();
    run(host,
        "Class Greeter\n"
        "  Sub Greet(n As Integer)\n"
        "    Note(\"hello \" + Str(Twice(n)))\n"
        "    count = n\n"
        "  End Sub\n"
        "End Class\n"
        "Dim g As New Greeter\n"
        "g.Greet(4)");
    EXPECT_EQ(host->seen, std::vector<std::string>{"hello 8"});
    EXPECT_EQ(host->count, 4);
}

// After setContext(other), Run is called without setSource, yet the write lands on other. With a
// null context, compiling fails because count is no longer defined.
TEST(Binding, ChangingTheContextRecompilesAgainstItsBindings) {
    auto host = std::make_shared<ProbeHost>();
    RbScript engine;
    engine.setContext(host);
    engine.setSource("count = 7");
    engine.Run();
    EXPECT_EQ(host->count, 7);
    auto other = std::make_shared<ProbeHost>();
    engine.setContext(other);
    engine.Run();
    EXPECT_EQ(other->count, 7);
    engine.setContext(nullptr);
    CompileResult r = compileWith(engine);
    EXPECT_EQ(r.number, 11) << "without a context its names are undefined";
}

// Host values of class types travel as opaque Variants: held and handed back, never used.
struct Ticket {
    int32_t number;
};
struct Receipt {
    std::string text;
};

// BoxHost binds methods only. read records, in order, the number of every Ticket that ReadTicket
// receives.
class BoxHost : public XojoScript {
public:
    std::vector<int32_t> read;
    BoxHost() {
        bindMethod("MakeTicket", &BoxHost::MakeTicket);
        bindMethod("MakeReceipt", &BoxHost::MakeReceipt);
        bindMethod("ReadTicket", &BoxHost::ReadTicket);
    }
    Ticket MakeTicket(int32_t n) { return Ticket{n}; }
    Receipt MakeReceipt() { return Receipt{"paid"}; }
    void ReadTicket(const Ticket& t) { read.push_back(t.number); }
};

// Row one passes the same ticket on through a copied Variant. Row two: v is unset, so Is Nil holds
// and ticket 1 is read, then ReadTicket(v) raises NilObjectException. Row three passes a Receipt
// where a Ticket is expected, so nothing is read.
TEST(Binding, OpaqueHostValuesAreCarriedAndHandedBack) {
    struct Row {
        const char* source;
        std::vector<int32_t> read;
        const char* fault;  // the run's exception, by class, or ""
    };
    const Row rows[] = {
        {"Dim v As Variant = MakeTicket(5)\nDim w As Variant = v\nReadTicket(w)\nReadTicket(MakeTicket(6))", {5, 6}, ""},
        {"Dim v As Variant\nIf v Is Nil Then ReadTicket(MakeTicket(1))\nReadTicket(v)", {1}, "NilObjectException"},
        {"Dim v As Variant = MakeReceipt()\nReadTicket(v)", {}, "RuntimeException"},
    };
    for (const Row& row : rows) {
        auto host = std::make_shared<BoxHost>();
        RbScript engine;
        engine.setContext(host);
        engine.setSource(row.source);
        ASSERT_FALSE(compileWith(engine).failed) << row.source;
        std::string fault;
        // Any exception other than the two caught here leaves the loop and fails the test through
        // gtest.
        try {
            engine.Run();
        } catch (const NilObjectException&) {
            fault = "NilObjectException";
        } catch (const RuntimeException&) {
            fault = "RuntimeException";
        }
        EXPECT_EQ(fault, row.fault) << row.source;
        EXPECT_EQ(host->read, row.read) << row.source;
    }
    // A number literal cannot initialise a Variant in this host's scripts; compiling fails.
    RbScript engine;
    engine.setContext(std::make_shared<BoxHost>());
    engine.setSource("Dim v As Variant = 5");
    EXPECT_EQ(compileWith(engine).number, 2) << "numbers are not host values";
}

}  // namespace
