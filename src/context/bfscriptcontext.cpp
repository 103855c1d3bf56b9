/*
 * Gives scripts big-number values by integer id. Each creating call issues a fresh id through
 * issueId(), runs its computation, and stores the result under that id only if the computation
 * returns; BFDictionary is created on the first issue. SC_BFOperand gives an empty value for a
 * missing table or id, while SC_BFOperands reads an absent id as zero once the table exists.
 * Comparisons, precision calls and SC_BFPutf issue no id, and SC_BFGetx and SC_BFPutf reach the
 * owner's x and f arrays by index.
 */
#include "context/bfscriptcontext.h"

#include <limits>

#include "framework/exceptions.h"

// Keeps the owner by pointer for SC_BFGetx and SC_BFPutf, and binds the script interface while
// constructing.
BFScriptContext::BFScriptContext(SolverState& owner) : owner_(&owner) { bindScriptInterface(); }

// Steps 2 and 3 of the new-operand rule: the table exists from here on, and the counter moves to
// the new id whatever the computation does next.
int32_t BFScriptContext::issueId() {
    // Made lazily, so until the first id is issued every lookup takes the no-table path.
    if (!BFDictionary)
        BFDictionary = std::make_unique<Dictionary>();
    // Checked before the increment so the signed counter never overflows; once it reaches the
    // maximum, every creating call raises instead.
    if (BFoperandIndex == std::numeric_limits<int32_t>::max())
        throw RuntimeException("BFScriptContext: operand ids exhausted");  // never reuse a live id
    // Pre-increment: with the counter at 4 the new id is 5, and no id is handed out twice.
    return ++BFoperandIndex;
}

template <class Compute>
int32_t BFScriptContext::newOperand(Compute&& compute) {
    const int32_t id = issueId();
    // With the counter at 4, a throwing computation spends id 5, and the next creating call gets
    // 6.
    BigFloat result = compute();  // a throw here loses the id and stores nothing
    BFDictionary->insert_or_assign(id, std::move(result));
    return id;
}

// Operators call a method of their first value, so an empty first value is a nil object; the
// check comes after the id is issued, like any other failure of the computation.
template <class Operation>
int32_t BFScriptContext::newFromFirst(const BigFloat& first, Operation&& operation) {
    return newOperand([&] {
        // Inside the computation, so an empty first operand still spends its id before raising.
        if (first.isNil())
            throw NilObjectException("BFScriptContext: operator applied to a missing operand");
        return operation(first);
    });
}

// --- creation, release, lookup, text ---

int32_t BFScriptContext::SC_BFConstructor(double d) {
    return newOperand([&] { return BigFloat(d); });
}

int32_t BFScriptContext::SC_BFConstructor(const std::string& s) {
    return newOperand([&] { return BigFloat(s); });
}

// Releasing with no table or an unknown id does nothing.
void BFScriptContext::SC_BFDestructor(int32_t id) {
    if (BFDictionary)
        BFDictionary->erase(id);
}

BigFloat BFScriptContext::SC_BFOperand(int32_t id) const {
    // A missing table or id gives an empty value here, unlike SC_BFOperands, which gives zero once
    // the table exists.
    if (!BFDictionary)
        return BigFloat();
    const BigFloat* entry = BFDictionary->find(id);
    return entry ? *entry : BigFloat();
}

Pair<BigFloat> BFScriptContext::SC_BFOperands(int32_t a, int32_t b) const {
    // Before any id exists, both sides are default-constructed, so an operator on them raises for
    // a missing first operand.
    if (!BFDictionary)
        return {};
    // Once the table exists an absent id reads as a zero of its own, never stored.
    auto valueOf = [this](int32_t id) {
        const BigFloat* entry = BFDictionary->find(id);
        // Example: with the table made, adding id 3 to absent id 99 gives id 3's value plus a
        // fresh zero.
        return entry ? *entry : BigFloat::Operator_Convert(0.0);
    };
    Pair<BigFloat> pair;
    pair.Left = valueOf(a);
    pair.Right = valueOf(b);
    return pair;
}

std::string BFScriptContext::SC_BFStr(int32_t id) { return Str(SC_BFOperand(id)); }

int32_t BFScriptContext::SC_BFOperatorConvert(int32_t id) {
    BigFloat value = SC_BFOperand(id);  // the very value, an empty one included
    return newOperand([&] { return value; });
}

int32_t BFScriptContext::SC_BFGetx(int32_t i) {
    return newOperand([&] {
        // Valid indices are 0 to ubound inclusive; the check runs inside the computation, so an
        // out-of-range index still spends an id.
        if (i < 0 || i > ubound(owner_->x))
            throw OutOfBoundsException("SC_BFGetx: index " + std::to_string(i) + " outside x()");
        return owner_->x[static_cast<size_t>(i)];
    });
}

void BFScriptContext::SC_BFPutf(int32_t id, int32_t i) {
    // Checked before any lookup and issuing no id; an absent id stores an empty value into f.
    if (i < 0 || i > ubound(owner_->f))
        throw OutOfBoundsException("SC_BFPutf: index " + std::to_string(i) + " outside f()");
    owner_->f[static_cast<size_t>(i)] = SC_BFOperand(id);
}

// --- arithmetic ---

int32_t BFScriptContext::SC_BFOperatorAdd(int32_t a, int32_t b) {
    // Through SC_BFOperands, so once the table exists an absent first id reads as zero and raises
    // no nil error; the same holds for the other two-id operators.
    auto p = SC_BFOperands(a, b);
    return newFromFirst(p.Left, [&](const BigFloat& x) { return x.Operator_Add(p.Right); });
}

int32_t BFScriptContext::SC_BFOperatorAddDouble(int32_t a, double d) {
    // The double forms read through SC_BFOperand, so an absent id is empty and raises after its
    // new id is issued.
    return newFromFirst(SC_BFOperand(a), [&](const BigFloat& x) { return x.Operator_Add(d); });
}

int32_t BFScriptContext::SC_BFOperatorSubtract(int32_t a, int32_t b) {
    auto p = SC_BFOperands(a, b);
    return newFromFirst(p.Left, [&](const BigFloat& x) { return x.Operator_Subtract(p.Right); });
}

int32_t BFScriptContext::SC_BFOperatorSubtractDouble(int32_t a, double d) {
    return newFromFirst(SC_BFOperand(a), [&](const BigFloat& x) { return x.Operator_Subtract(d); });
}

int32_t BFScriptContext::SC_BFOperatorSubtractRightDouble(double d, int32_t a) {
    return newFromFirst(SC_BFOperand(a),
                        [&](const BigFloat& x) { return x.Operator_SubtractRight(d); });
}

int32_t BFScriptContext::SC_BFOperatorMultiply(int32_t a, int32_t b) {
    auto p = SC_BFOperands(a, b);
    return newFromFirst(p.Left, [&](const BigFloat& x) { return x.Operator_Multiply(p.Right); });
}

int32_t BFScriptContext::SC_BFOperatorMultiplyDouble(int32_t a, double d) {
    return newFromFirst(SC_BFOperand(a), [&](const BigFloat& x) { return x.Operator_Multiply(d); });
}

int32_t BFScriptContext::SC_BFOperatorDivide(int32_t a, int32_t b) {
    auto p = SC_BFOperands(a, b);
    return newFromFirst(p.Left, [&](const BigFloat& x) { return x.Operator_Divide(p.Right); });
}

int32_t BFScriptContext::SC_BFOperatorDivideDouble(int32_t a, double d) {
    return newFromFirst(SC_BFOperand(a), [&](const BigFloat& x) { return x.Operator_Divide(d); });
}

int32_t BFScriptContext::SC_BFOperatorDivideRightDouble(double d, int32_t a) {
    return newFromFirst(SC_BFOperand(a), [&](const BigFloat& x) { return x.Operator_DivideRight(d); });
}

int32_t BFScriptContext::SC_BFOperatorPower(int32_t a, int32_t b) {
    auto p = SC_BFOperands(a, b);
    return newFromFirst(p.Left, [&](const BigFloat& x) { return x.Operator_Power(p.Right); });
}

int32_t BFScriptContext::SC_BFOperatorPower(int32_t a, double d) {
    return newFromFirst(SC_BFOperand(a), [&](const BigFloat& x) { return x.Operator_Power(d); });
}

int32_t BFScriptContext::SC_BFOperatorPowerToInteger(int32_t a, int32_t n) {
    return newFromFirst(SC_BFOperand(a), [&](const BigFloat& x) { return x.Operator_Power(n); });
}

int32_t BFScriptContext::SC_BFOperatorNegate(int32_t id) {
    return newFromFirst(SC_BFOperand(id), [](const BigFloat& x) { return x.Operator_Negate(); });
}

// Comparisons create nothing: no table, no id.
static int32_t signOf(int32_t c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// Results are cut to -1, 0 or 1 by signOf; no table or id is made.
int32_t BFScriptContext::SC_BFOperatorCompare(int32_t a, int32_t b) {
    auto p = SC_BFOperands(a, b);
    // Only the first operand is checked; an absent second id reads as zero.
    if (p.Left.isNil())
        throw NilObjectException("SC_BFOperatorCompare: missing first operand");
    return signOf(p.Left.Operator_Compare(p.Right));
}

int32_t BFScriptContext::SC_BFOperatorCompare(int32_t a, double d) {
    BigFloat x = SC_BFOperand(a);
    if (x.isNil())
        throw NilObjectException("SC_BFOperatorCompare: missing first operand");
    return signOf(x.Operator_Compare(d));
}

// --- functions and precisions ---

int32_t BFScriptContext::SC_BFzqAbs(int32_t id) {
    BigFloat x = SC_BFOperand(id);
    // An empty value is passed on to zqAbs inside the computation, so the id is spent first.
    return newOperand([&] { return zqAbs(x); });
}

int32_t BFScriptContext::SC_BFzqFunction(int32_t id, int32_t code) {
    using Function = BigFloat (*)(const BigFloat&);
    // Indexed by function code; the script library declares the same codes as constants.
    static constexpr Function functions[] = {
        zqSqr,  zqSqrt, zqLog,  zqExp,  zqSin,  zqCos,   zqTan,   zqASin,
        zqACos, zqATan, zqSinh, zqCosh, zqTanh, zqASinh, zqACosh, zqATanh,
    };
    BigFloat x = SC_BFOperand(id);
    // The id is issued before the code is checked: code 16 or -1 returns 0 and still spends the
    // id, and a throwing function also spends it without storing anything.
    const int32_t newId = issueId();
    if (code < 0 || code >= static_cast<int32_t>(std::size(functions)))
        return 0;  // an unknown code names no value; the id is spent all the same
    BFDictionary->insert_or_assign(newId, functions[code](x));
    return newId;
}

void BFScriptContext::SC_BFSetPrecision(int32_t p) { zqSetPrecision(p); }
int32_t BFScriptContext::SC_BFGetPrecision() { return zqGetPrecision(); }
void BFScriptContext::SC_BFSetOutputPrecision(int32_t p) { zqSetOutputPrecision(p); }
int32_t BFScriptContext::SC_BFGetOutputPrecision() { return zqGetOutputPrecision(); }

int32_t BFScriptContext::SC_BFzqaTan2(int32_t y, int32_t x) {
    auto p = SC_BFOperands(y, x);
    return newOperand([&] { return zqATan2(p.Left, p.Right); });
}

int32_t BFScriptContext::SC_BFzqPi() {
    return newOperand([] { return zqPi(); });
}

int32_t BFScriptContext::SC_BFzqEulerGamma() {
    return newOperand([] { return zqEulerGamma(); });
}

// Each generated wrapper reads its operands before issuing the id, then stores the function's
// result under it.
#define ZQ_SINGLE(Method, function)                        \
    int32_t BFScriptContext::Method(int32_t id) {           \
        BigFloat x = SC_BFOperand(id);                     \
        return newOperand([&] { return function(x); });    \
    }
#define ZQ_PAIR(Method, function)                                       \
    int32_t BFScriptContext::Method(int32_t a, int32_t b) {              \
        auto p = SC_BFOperands(a, b);                                   \
        return newOperand([&] { return function(p.Left, p.Right); });   \
    }
// The third operand is read through SC_BFOperand, so an absent x stays empty, while absent a and b
// read as zero once the table exists.
#define ZQ_TRIPLE(Method, function)                                           \
    int32_t BFScriptContext::Method(int32_t a, int32_t b, int32_t x) {         \
        auto p = SC_BFOperands(a, b);                                         \
        BigFloat third = SC_BFOperand(x);                                     \
        return newOperand([&] { return function(p.Left, p.Right, third); });  \
    }

ZQ_SINGLE(SC_BFzqGamma, zqGamma)
ZQ_SINGLE(SC_BFzqErf, zqErf)
ZQ_SINGLE(SC_BFzqErfc, zqErfc)
ZQ_SINGLE(SC_BFzqFresnelS, zqFresnelS)
ZQ_SINGLE(SC_BFzqFresnelC, zqFresnelC)
ZQ_PAIR(SC_BFzqBesselJ, zqBesselJ)
ZQ_PAIR(SC_BFzqBesselY, zqBesselY)
ZQ_PAIR(SC_BFzqBesselI, zqBesselI)
ZQ_PAIR(SC_BFzqBesselK, zqBesselK)
ZQ_PAIR(SC_BFzqBeta, zqBeta)
ZQ_PAIR(SC_BFzqExpInt, zqExpInt)
ZQ_TRIPLE(SC_BFzqIbeta, zqIbeta)
ZQ_TRIPLE(SC_BFzqKummerM, zqKummerM)
