// The script's view of the context: every SC_BF method and the two public fields, by name.
// The operand table and the id counter stay out of the script's reach.

#include "context/bfscriptcontext.h"

// Each SC_BF method and the two fields are registered under a string name; a script call reaches
// this object only through the names given here. The names are spelled exactly as the methods are,
// so renaming a method here also changes what the script must call.
void BFScriptContext::bindScriptInterface() {
    using C = BFScriptContext;
    // The cast picks the double overload. Without it, the overloaded name has no single
    // member-pointer type, and the call does not compile. The string overload below is cast the
    // same way, and both are bound under one name.
    bindMethod("SC_BFConstructor", static_cast<int32_t (C::*)(double)>(&C::SC_BFConstructor));
    bindMethod("SC_BFConstructor",
               static_cast<int32_t (C::*)(const std::string&)>(&C::SC_BFConstructor));
    bindMethod("SC_BFDestructor", &C::SC_BFDestructor);
    bindMethod("SC_BFOperand", &C::SC_BFOperand);    // values travel as opaque Variants
    bindMethod("SC_BFStr", &C::SC_BFStr);
    bindMethod("SC_BFOperatorAdd", &C::SC_BFOperatorAdd);
    // Hands out two values at once as a Pair<BigFloat>, rather than two separate operand lookups.
    bindMethod("SC_BFOperands", &C::SC_BFOperands);
    bindMethod("SC_BFOperatorAddDouble", &C::SC_BFOperatorAddDouble);
    bindMethod("SC_BFOperatorSubtract", &C::SC_BFOperatorSubtract);
    bindMethod("SC_BFOperatorSubtractDouble", &C::SC_BFOperatorSubtractDouble);
    bindMethod("SC_BFOperatorSubtractRightDouble", &C::SC_BFOperatorSubtractRightDouble);
    bindMethod("SC_BFOperatorMultiply", &C::SC_BFOperatorMultiply);
    bindMethod("SC_BFOperatorMultiplyDouble", &C::SC_BFOperatorMultiplyDouble);
    bindMethod("SC_BFOperatorDivide", &C::SC_BFOperatorDivide);
    bindMethod("SC_BFOperatorDivideDouble", &C::SC_BFOperatorDivideDouble);
    bindMethod("SC_BFOperatorDivideRightDouble", &C::SC_BFOperatorDivideRightDouble);
    bindMethod("SC_BFzqAbs", &C::SC_BFzqAbs);
    bindMethod("SC_BFzqFunction", &C::SC_BFzqFunction);
    // The precision and output-precision pairs are bound as plain setters and getters; none of
    // them issues an operand id.
    bindMethod("SC_BFSetPrecision", &C::SC_BFSetPrecision);
    bindMethod("SC_BFGetPrecision", &C::SC_BFGetPrecision);
    bindMethod("SC_BFSetOutputPrecision", &C::SC_BFSetOutputPrecision);
    bindMethod("SC_BFGetOutputPrecision", &C::SC_BFGetOutputPrecision);
    // Compare, like Power below, has an id–id and an id–double overload; each is registered
    // separately through its own cast.
    bindMethod("SC_BFOperatorCompare",
               static_cast<int32_t (C::*)(int32_t, int32_t)>(&C::SC_BFOperatorCompare));
    bindMethod("SC_BFOperatorCompare",
               static_cast<int32_t (C::*)(int32_t, double)>(&C::SC_BFOperatorCompare));
    bindMethod("SC_BFOperatorConvert", &C::SC_BFOperatorConvert);
    bindMethod("SC_BFOperatorPower",
               static_cast<int32_t (C::*)(int32_t, int32_t)>(&C::SC_BFOperatorPower));
    bindMethod("SC_BFOperatorPower",
               static_cast<int32_t (C::*)(int32_t, double)>(&C::SC_BFOperatorPower));
    bindMethod("SC_BFOperatorPowerToInteger", &C::SC_BFOperatorPowerToInteger);
    bindMethod("SC_BFzqaTan2", &C::SC_BFzqaTan2);
    bindMethod("SC_BFzqPi", &C::SC_BFzqPi);
    bindMethod("SC_BFzqGamma", &C::SC_BFzqGamma);
    // SC_BFGetx and SC_BFPutf are the script's only path to the owner's SolverState, reading x()
    // and writing f().
    bindMethod("SC_BFGetx", &C::SC_BFGetx);
    bindMethod("SC_BFPutf", &C::SC_BFPutf);
    bindMethod("SC_BFOperatorNegate", &C::SC_BFOperatorNegate);
    bindMethod("SC_BFzqBesselJ", &C::SC_BFzqBesselJ);
    bindMethod("SC_BFzqBesselY", &C::SC_BFzqBesselY);
    bindMethod("SC_BFzqBesselI", &C::SC_BFzqBesselI);
    bindMethod("SC_BFzqBesselK", &C::SC_BFzqBesselK);
    bindMethod("SC_BFzqBeta", &C::SC_BFzqBeta);
    bindMethod("SC_BFzqIbeta", &C::SC_BFzqIbeta);
    bindMethod("SC_BFzqErf", &C::SC_BFzqErf);
    bindMethod("SC_BFzqErfc", &C::SC_BFzqErfc);
    bindMethod("SC_BFzqExpInt", &C::SC_BFzqExpInt);
    bindMethod("SC_BFzqFresnelS", &C::SC_BFzqFresnelS);
    bindMethod("SC_BFzqFresnelC", &C::SC_BFzqFresnelC);
    bindMethod("SC_BFzqKummerM", &C::SC_BFzqKummerM);
    bindMethod("SC_BFzqEulerGamma", &C::SC_BFzqEulerGamma);
    // Properties are bound by member pointer, so the script reads and writes this object's own
    // output and nEqs fields.
    bindProperty("output", &C::output);
    bindProperty("nEqs", &C::nEqs);
}
