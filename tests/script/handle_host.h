/*
 * Provides a test context that the script engine calls by name: the constructor binds each
 * script-visible name to a member, and each member that yields an operand stores a double under
 * the next integer id and returns that id. Operations read their operands back through value(),
 * write results through make() and record each call's name in calls unless recordCalls is off.
 * Destructor calls record the id in released and erase it from the table. Inputs come from x
 * through SC_BFGetx, and SC_BFPutf copies results into f. The free helpers load the library text
 * and compile an engine while capturing its last compiler error.
 */
#pragma once
// A small context for tests: operands are doubles kept under ids 1, 2, 3, ... in a table, as the
// program's big-number context keeps its values, and every call is recorded by name so a test
// can see which overload and which Right form the script chose.

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "script/rbscript.h"
#include "script/xojoscript.h"

// Thrown by quotient when the divisor is zero. It derives from std::runtime_error, so a catch of
// std::exception also catches it.
struct HostDivideByZero : std::runtime_error {
    HostDivideByZero() : std::runtime_error("division by zero") {}
};

class HandleHost : public XojoScript {
public:
    // Maps each live id to its value. make adds an entry and SC_BFDestructor removes it, so after
    // a run that releases every handle the table is empty.
    std::map<int32_t, double> table;
    // Pre-incremented in make, so the first id is 1. It is never reset, so ids keep rising across
    // runs and an erased id is not issued again.
    int32_t lastId = 0;
    // Overloads are recorded with a "(Double)" or "(id)" suffix, so a test can tell which one the
    // engine chose.
    std::vector<std::string> calls;
    // Ids in the order their Destructor calls arrived; a repeated id stays in the list, so double
    // releases can be detected.
    std::vector<int32_t> released;
    // Inputs indexed by SC_BFGetx; at() throws std::out_of_range for an index past the end.
    std::vector<double> x;
    std::vector<double> f;
    std::vector<std::string> printed;
    std::string output;
    int32_t nEqs = 0;
    // When false, make and note skip the push_back, so a very long script does not grow calls by
    // one entry per operation.
    bool recordCalls = true;

    HandleHost() {
        // The cast picks one overload out of the ambiguous member pointer. Both overloads are
        // bound under one name, so the engine chooses between them by argument type.
        bindMethod("SC_BFConstructor", static_cast<int32_t (HandleHost::*)(double)>(&HandleHost::SC_BFConstructor));
        bindMethod("SC_BFConstructor", static_cast<int32_t (HandleHost::*)(const std::string&)>(&HandleHost::SC_BFConstructor));
        bindMethod("SC_BFDestructor", &HandleHost::SC_BFDestructor);
        bindMethod("SC_BFStr", &HandleHost::SC_BFStr);
        bindMethod("SC_BFOperatorAdd", &HandleHost::SC_BFOperatorAdd);
        bindMethod("SC_BFOperatorAddDouble", &HandleHost::SC_BFOperatorAddDouble);
        bindMethod("SC_BFOperatorSubtract", &HandleHost::SC_BFOperatorSubtract);
        bindMethod("SC_BFOperatorSubtractDouble", &HandleHost::SC_BFOperatorSubtractDouble);
        bindMethod("SC_BFOperatorSubtractRightDouble", &HandleHost::SC_BFOperatorSubtractRightDouble);
        bindMethod("SC_BFOperatorMultiply", &HandleHost::SC_BFOperatorMultiply);
        bindMethod("SC_BFOperatorMultiplyDouble", &HandleHost::SC_BFOperatorMultiplyDouble);
        bindMethod("SC_BFOperatorDivide", &HandleHost::SC_BFOperatorDivide);
        bindMethod("SC_BFOperatorDivideDouble", &HandleHost::SC_BFOperatorDivideDouble);
        bindMethod("SC_BFOperatorDivideRightDouble", &HandleHost::SC_BFOperatorDivideRightDouble);
        bindMethod("SC_BFOperatorPower", static_cast<int32_t (HandleHost::*)(int32_t, int32_t)>(&HandleHost::SC_BFOperatorPower));
        bindMethod("SC_BFOperatorPower", static_cast<int32_t (HandleHost::*)(int32_t, double)>(&HandleHost::SC_BFOperatorPower));
        bindMethod("SC_BFOperatorPowerToInteger", &HandleHost::SC_BFOperatorPowerToInteger);
        bindMethod("SC_BFOperatorNegate", &HandleHost::SC_BFOperatorNegate);
        bindMethod("SC_BFOperatorCompare", static_cast<int32_t (HandleHost::*)(int32_t, int32_t)>(&HandleHost::SC_BFOperatorCompare));
        bindMethod("SC_BFOperatorCompare", static_cast<int32_t (HandleHost::*)(int32_t, double)>(&HandleHost::SC_BFOperatorCompare));
        bindMethod("SC_BFOperatorConvert", &HandleHost::SC_BFOperatorConvert);
        bindMethod("SC_BFzqFunction", &HandleHost::SC_BFzqFunction);
        bindMethod("SC_BFzqBesselJ", &HandleHost::SC_BFzqBesselJ);
        bindMethod("SC_BFzqAbs", &HandleHost::unary);
        bindMethod("SC_BFzqGamma", &HandleHost::unary);
        bindMethod("SC_BFzqErf", &HandleHost::unary);
        bindMethod("SC_BFzqErfc", &HandleHost::unary);
        bindMethod("SC_BFzqFresnelS", &HandleHost::unary);
        bindMethod("SC_BFzqFresnelC", &HandleHost::unary);
        for (const char* name : {"SC_BFzqaTan2", "SC_BFzqBesselY", "SC_BFzqBesselI", "SC_BFzqBesselK", "SC_BFzqBeta",
                                 "SC_BFzqExpInt"})
            bindMethod(name, &HandleHost::binary);
        bindMethod("SC_BFzqIbeta", &HandleHost::ternary);
        bindMethod("SC_BFzqKummerM", &HandleHost::ternary);
        bindMethod("SC_BFzqPi", &HandleHost::constant);
        bindMethod("SC_BFzqEulerGamma", &HandleHost::constant);
        // Both setters share the single precision field, so setting either one changes what both
        // getters return.
        bindMethod("SC_BFSetPrecision", &HandleHost::setPrecision);
        bindMethod("SC_BFSetOutputPrecision", &HandleHost::setPrecision);
        bindMethod("SC_BFGetPrecision", &HandleHost::getPrecision);
        bindMethod("SC_BFGetOutputPrecision", &HandleHost::getPrecision);
        bindMethod("SC_BFGetx", &HandleHost::SC_BFGetx);
        bindMethod("SC_BFPutf", &HandleHost::SC_BFPutf);
        bindMethod("print", static_cast<void (HandleHost::*)(const std::string&)>(&HandleHost::print));
        // Binds the fields by pointer, so script reads and assignments of output and nEqs go
        // straight to these members.
        bindProperty("output", &HandleHost::output);
        bindProperty("nEqs", &HandleHost::nEqs);
    }

    int32_t SC_BFConstructor(double d) { return make("SC_BFConstructor(Double)", d); }
    // std::stod throws std::invalid_argument on text without a leading number, and it stops at the
    // first character it cannot parse.
    int32_t SC_BFConstructor(const std::string& s) { return make("SC_BFConstructor(String)", std::stod(s)); }
    void SC_BFDestructor(int32_t id) {
        // The id is recorded before the erase; erasing an id that is not in the table does
        // nothing, but the id is still recorded.
        released.push_back(id);
        table.erase(id);
    }
    // Uses the stream's default precision of six significant digits, e.g. 2.5 gives "2.5" and
    // 1.0/3 gives "0.333333".
    std::string SC_BFStr(int32_t id) {
        std::ostringstream os;
        os << value(id);
        return os.str();
    }
    int32_t SC_BFOperatorAdd(int32_t a, int32_t b) { return make("SC_BFOperatorAdd", value(a) + value(b)); }
    int32_t SC_BFOperatorAddDouble(int32_t a, double d) { return make("SC_BFOperatorAddDouble", value(a) + d); }
    int32_t SC_BFOperatorSubtract(int32_t a, int32_t b) { return make("SC_BFOperatorSubtract", value(a) - value(b)); }
    int32_t SC_BFOperatorSubtractDouble(int32_t a, double d) { return make("SC_BFOperatorSubtractDouble", value(a) - d); }
    // Right forms take the number first, e.g. 7 - x(0) with x(0) = 4 gives 7 - 4 = 3.
    int32_t SC_BFOperatorSubtractRightDouble(double d, int32_t a) {
        return make("SC_BFOperatorSubtractRightDouble", d - value(a));
    }
    int32_t SC_BFOperatorMultiply(int32_t a, int32_t b) { return make("SC_BFOperatorMultiply", value(a) * value(b)); }
    int32_t SC_BFOperatorMultiplyDouble(int32_t a, double d) { return make("SC_BFOperatorMultiplyDouble", value(a) * d); }
    // quotient throws before make runs, so a zero divisor issues no id and records no call.
    int32_t SC_BFOperatorDivide(int32_t a, int32_t b) { return make("SC_BFOperatorDivide", quotient(value(a), value(b))); }
    int32_t SC_BFOperatorDivideDouble(int32_t a, double d) { return make("SC_BFOperatorDivideDouble", quotient(value(a), d)); }
    int32_t SC_BFOperatorDivideRightDouble(double d, int32_t a) {
        return make("SC_BFOperatorDivideRightDouble", quotient(d, value(a)));
    }
    int32_t SC_BFOperatorPower(int32_t a, int32_t b) { return make("SC_BFOperatorPower(id)", std::pow(value(a), value(b))); }
    int32_t SC_BFOperatorPower(int32_t a, double d) { return make("SC_BFOperatorPower(Double)", std::pow(value(a), d)); }
    // Unlike the other int32_t second arguments, n is the exponent itself and is not looked up in
    // the table, e.g. value 4 with n = 3 gives 64.
    int32_t SC_BFOperatorPowerToInteger(int32_t a, int32_t n) {
        return make("SC_BFOperatorPowerToInteger", std::pow(value(a), n));
    }
    int32_t SC_BFOperatorNegate(int32_t a) { return make("SC_BFOperatorNegate", -value(a)); }
    // Returns -1, 0 or 1 rather than an id, so no operand is created. For example, 4 against 2
    // gives sign(2) = 1.
    int32_t SC_BFOperatorCompare(int32_t a, int32_t b) { return note("SC_BFOperatorCompare(id)", sign(value(a) - value(b))); }
    int32_t SC_BFOperatorCompare(int32_t a, double d) { return note("SC_BFOperatorCompare(Double)", sign(value(a) - d)); }
    // Issues a fresh id holding the same value, so the result is a separate handle with its own
    // release.
    int32_t SC_BFOperatorConvert(int32_t a) { return make("SC_BFOperatorConvert", value(a)); }
    // code selects the operation: 0 squares, 1 takes the square root, 4 the sine, 5 the cosine,
    // and any other code gives NaN.
    int32_t SC_BFzqFunction(int32_t a, int32_t code) {
        double v = value(a);
        switch (code) {
            case 0: return make("SC_BFzqFunction", v * v);
            case 1: return make("SC_BFzqFunction", std::sqrt(v));
            case 4: return make("SC_BFzqFunction", std::sin(v));
            case 5: return make("SC_BFzqFunction", std::cos(v));
            default: return make("SC_BFzqFunction", NAN);
        }
    }
    // Both the order and the argument are ids; for example, order 0 at argument 0 gives 1.
    int32_t SC_BFzqBesselJ(int32_t n, int32_t xv) { return make("SC_BFzqBesselJ", std::cyl_bessel_j(value(n), value(xv))); }
    // i is an index into x, not an id; each call issues a new handle.
    int32_t SC_BFGetx(int32_t i) { return make("SC_BFGetx", x.at(size_t(i))); }
    // id is looked up in the table and i is an index into f. resize fills any skipped slots with
    // 0.0.
    void SC_BFPutf(int32_t id, int32_t i) {
        if (f.size() <= size_t(i)) f.resize(size_t(i) + 1);
        f[size_t(i)] = value(id);
    }
    void print(const std::string& s) { printed.push_back(s); }
    // Stand-ins for the functions this host does not compute: they only issue ids.
    int32_t unary(int32_t a) { return make("unary", value(a)); }
    int32_t binary(int32_t a, int32_t b) { return make("binary", value(a) + value(b)); }
    int32_t ternary(int32_t a, int32_t b, int32_t c) { return make("ternary", value(a) + value(b) + value(c)); }
    int32_t constant() { return make("constant", 3); }
    void setPrecision(int32_t p) { precision = p; }
    int32_t getPrecision() { return precision; }
    int32_t precision = 32;

    // An unknown or already erased id reads as 0.0 instead of throwing.
    double value(int32_t id) const {
        auto it = table.find(id);
        return it == table.end() ? 0.0 : it->second;
    }

private:
    // Every operand-producing member passes through here, so each result gets exactly one new id.
    int32_t make(const char* name, double v) {
        if (recordCalls) calls.push_back(name);
        table[++lastId] = v;
        return lastId;
    }
    int32_t note(const char* name, int32_t r) {
        if (recordCalls) calls.push_back(name);
        return r;
    }
    // Only an exact zero divisor throws; -0.0 compares equal to 0 and throws too.
    static double quotient(double a, double b) {
        if (b == 0) throw HostDivideByZero();
        return a / b;
    }
    // A NaN difference gives 0, because both comparisons are false.
    static int32_t sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }
};

inline std::string readTestFile(const std::string& relative) {
    // Opened in binary mode, so line ends stay as they are stored on disk. The directory comes
    // from a compile-time macro.
    std::ifstream in(std::string(ZERIFEX_TEST_SOURCE_DIR) + "/" + relative, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + relative);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// The library with its line ends made CR, as the program stores it, and no line end at the end.
inline std::string libraryPrefix() {
    // Trailing CRs and LFs are stripped first, then every LF becomes CR, so a CRLF pair inside the
    // text becomes two CRs.
    std::string s = readTestFile("library/bigfloat_library.xs");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    for (char& c : s)
        if (c == '\n') c = '\r';
    return s;
}

// line -1 and events 0 mean no error was reported. line, number and message keep the last report,
// while events counts all of them.
struct CompileResult {
    bool failed = false;
    int line = -1;
    int number = 0;
    std::string message;
    int events = 0;
};

inline CompileResult compileWith(RbScript& engine) {
    CompileResult r;
    // The lambda captures r by reference, so it is cleared below before r is returned; otherwise
    // the engine would keep a callback into a dead local.
    engine.CompilerError = [&r](RbScript&, int32_t line, int32_t number, const std::string& message) {
        ++r.events;
        r.line = line;
        r.number = number;
        r.message = message;
    };
    engine.Precompile(2);
    // Failure is read from the engine state after Precompile, not from whether the callback fired.
    r.failed = engine.State() == RbScript::kStateCompilerError;
    engine.CompilerError = nullptr;
    return r;
}
