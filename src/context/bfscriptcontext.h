#pragma once
// BFScriptContext: the object an equation script calls back into. The script never holds a
// big-float value itself; its BigFloat handles hold operand ids, and every operation goes through
// one of the SC_BF methods below, which looks the values up in the operand table, lets the
// big-number component compute, stores the result under a new id and returns that id.
//
// Every method that returns a new id follows one rule: look up the inputs (creating nothing),
// make sure the table exists, advance the id counter, compute, store, return the id. When the
// computation raises, the counter stays advanced and nothing is stored: that id is never used.
// No method catches anything; faults reach the button action that runs the script.

#include <cstdint>
#include <memory>
#include <string>

#include "bignum/bigfloat.h"
#include "context/operand_table.h"
#include "context/solver_state.h"
#include "framework/pair.h"
#include "script/xojoscript.h"

class BFScriptContext : public XojoScript {
public:
    using Dictionary = OperandTable;

    // A context for the main window whose solver state is `owner`; the owner outlives every use
    // of the context by a script.
    explicit BFScriptContext(SolverState& owner);

    std::string output;   // f() values as text, appended to by the script for "Calculate f()"
    int32_t nEqs = 0;     // number of equations, read by the script library

    int32_t SC_BFConstructor(double d);
    int32_t SC_BFConstructor(const std::string& s);
    void SC_BFDestructor(int32_t id);
    BigFloat SC_BFOperand(int32_t id) const;
    std::string SC_BFStr(int32_t id);
    int32_t SC_BFOperatorAdd(int32_t a, int32_t b);
    Pair<BigFloat> SC_BFOperands(int32_t a, int32_t b) const;
    int32_t SC_BFOperatorAddDouble(int32_t a, double d);
    int32_t SC_BFOperatorSubtract(int32_t a, int32_t b);
    int32_t SC_BFOperatorSubtractDouble(int32_t a, double d);
    int32_t SC_BFOperatorSubtractRightDouble(double d, int32_t a);
    int32_t SC_BFOperatorMultiply(int32_t a, int32_t b);
    int32_t SC_BFOperatorMultiplyDouble(int32_t a, double d);
    int32_t SC_BFOperatorDivide(int32_t a, int32_t b);
    int32_t SC_BFOperatorDivideDouble(int32_t a, double d);
    int32_t SC_BFOperatorDivideRightDouble(double d, int32_t a);
    int32_t SC_BFzqAbs(int32_t id);
    int32_t SC_BFzqFunction(int32_t id, int32_t code);
    void SC_BFSetPrecision(int32_t p);
    int32_t SC_BFGetPrecision();
    void SC_BFSetOutputPrecision(int32_t p);
    int32_t SC_BFGetOutputPrecision();
    int32_t SC_BFOperatorCompare(int32_t a, int32_t b);
    int32_t SC_BFOperatorCompare(int32_t a, double d);
    int32_t SC_BFOperatorConvert(int32_t id);
    int32_t SC_BFOperatorPower(int32_t a, int32_t b);
    int32_t SC_BFOperatorPower(int32_t a, double d);
    int32_t SC_BFOperatorPowerToInteger(int32_t a, int32_t n);
    int32_t SC_BFzqaTan2(int32_t y, int32_t x);
    int32_t SC_BFzqPi();
    int32_t SC_BFzqGamma(int32_t id);
    int32_t SC_BFGetx(int32_t i);
    void SC_BFPutf(int32_t id, int32_t i);
    int32_t SC_BFOperatorNegate(int32_t id);
    int32_t SC_BFzqBesselJ(int32_t n, int32_t x);
    int32_t SC_BFzqBesselY(int32_t n, int32_t x);
    int32_t SC_BFzqBesselI(int32_t n, int32_t x);
    int32_t SC_BFzqBesselK(int32_t n, int32_t x);
    int32_t SC_BFzqBeta(int32_t a, int32_t b);
    int32_t SC_BFzqIbeta(int32_t a, int32_t b, int32_t x);
    int32_t SC_BFzqErf(int32_t id);
    int32_t SC_BFzqErfc(int32_t id);
    int32_t SC_BFzqExpInt(int32_t n, int32_t x);
    int32_t SC_BFzqFresnelS(int32_t id);
    int32_t SC_BFzqFresnelC(int32_t id);
    int32_t SC_BFzqKummerM(int32_t a, int32_t b, int32_t x);
    int32_t SC_BFzqEulerGamma();

    // For tests and diagnostics: the table (nil until the first operand-creating call) and the
    // last id issued.
    const Dictionary* table() const { return BFDictionary.get(); }
    int32_t lastIssuedId() const { return BFoperandIndex; }

private:
    std::unique_ptr<Dictionary> BFDictionary;  // the operand table, made on first use
    int32_t BFoperandIndex = 0;                // the last operand id issued
    SolverState* owner_;

    void bindScriptInterface();
    int32_t issueId();
    template <class Compute>
    int32_t newOperand(Compute&& compute);
    template <class Operation>
    int32_t newFromFirst(const BigFloat& first, Operation&& operation);
};
