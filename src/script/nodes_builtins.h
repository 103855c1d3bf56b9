#pragma once
// Nodes of the numeric and string built-ins, of Array(...) and of the inline If. The compiler
// chooses them only where no function of the script, the library or the host of that name takes
// the arguments (compiler_builtins.cpp); what they compute is in builtins.cpp.

#include "script/nodes.h"

namespace script {

enum class Fn : uint8_t {
    // Double in, Double out, as the C library computes them
    Floor, Ceiling, Round, AbsDbl, Sqrt, Exp, Log, Sin, Cos, Tan, ASin, ACos, ATan, Pow, ATan2, MaxDbl, MinDbl,
    // on Integers, wrapping in 32 bits as Integer arithmetic does
    AbsInt, MaxInt, MinInt,
    Sign,  // of a Double: -1, 0 or 1 (0 for NaN)
    // text
    Split, Join, Left, Right, Mid, InStr, Trim, Uppercase, Lowercase, Replace, ReplaceAll, NthField,
    CountFields, CDbl, CStrInt, CStrDbl, CStrBool, CStrStr,
};

// A built-in of one to three arguments or, for Max and Min, of any number; an argument left out
// (Split's delimiter, Mid's length, InStr's start) has its default in the node.
struct FnNode final : ENode {
    Fn which;
    std::vector<ENodePtr> args;
    FnNode(Fn w, std::vector<ENodePtr> a) : which(w), args(std::move(a)) {}
    Value eval(Frame& f) override;
};

// If(condition, a, b): only the branch chosen is evaluated.
struct ChooseNode final : ENode {
    ENodePtr cond, yes, no;
    ChooseNode(ENodePtr c, ENodePtr a, ENodePtr b) : cond(std::move(c)), yes(std::move(a)), no(std::move(b)) {}
    Value eval(Frame& f) override { return cond->eval(f).b ? yes->eval(f) : no->eval(f); }
};

// Array(a, b, ...): a new array of the values, in order.
struct ArrayOfNode final : ENode {
    std::vector<ENodePtr> items;
    Value fill;  // the element type's default value
    ArrayOfNode(std::vector<ENodePtr> i, Value fl) : items(std::move(i)), fill(std::move(fl)) {}
    Value eval(Frame& f) override;
};

}  // namespace script
