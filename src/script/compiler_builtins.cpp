// Compiler: the numeric and string built-ins, Array(...) and the inline If.
//
// A function of the script, of the library or of the host always wins over a built-in of the same
// name: the built-ins below are tried only when none of those takes the arguments under the usual
// overload rules, conversions included, so Sqrt(2) in an equation keeps calling the library's
// Sqrt(BigFloat). Among themselves they follow the same rules (Abs(Integer) for an Integer,
// Abs(Double) for a Double). The older built-ins (Chr, Str, Asc, Len, Val, Ubound) stay with the
// other methods in gather().

#include "script/compiler_internal.h"

namespace script {

namespace {

// Parameter and result codes: I Integer, D Double, S String, B Boolean, A String().
struct Signature {
    const char* name;
    Fn fn;
    const char* params;
    char result;
};

const Signature kSignatures[] = {
    {"floor", Fn::Floor, "D", 'D'},        {"ceiling", Fn::Ceiling, "D", 'D'},
    {"round", Fn::Round, "D", 'D'},        {"abs", Fn::AbsInt, "I", 'I'},
    {"abs", Fn::AbsDbl, "D", 'D'},         {"sign", Fn::Sign, "D", 'I'},
    {"sqrt", Fn::Sqrt, "D", 'D'},          {"exp", Fn::Exp, "D", 'D'},
    {"log", Fn::Log, "D", 'D'},            {"sin", Fn::Sin, "D", 'D'},
    {"cos", Fn::Cos, "D", 'D'},            {"tan", Fn::Tan, "D", 'D'},
    {"asin", Fn::ASin, "D", 'D'},          {"acos", Fn::ACos, "D", 'D'},
    {"atan", Fn::ATan, "D", 'D'},          {"pow", Fn::Pow, "DD", 'D'},
    {"atan2", Fn::ATan2, "DD", 'D'},       {"split", Fn::Split, "S", 'A'},
    {"split", Fn::Split, "SS", 'A'},       {"join", Fn::Join, "A", 'S'},
    {"join", Fn::Join, "AS", 'S'},         {"left", Fn::Left, "SI", 'S'},
    {"right", Fn::Right, "SI", 'S'},       {"mid", Fn::Mid, "SI", 'S'},
    {"mid", Fn::Mid, "SII", 'S'},          {"instr", Fn::InStr, "SS", 'I'},
    {"instr", Fn::InStr, "ISS", 'I'},      {"trim", Fn::Trim, "S", 'S'},
    {"uppercase", Fn::Uppercase, "S", 'S'}, {"lowercase", Fn::Lowercase, "S", 'S'},
    {"replace", Fn::Replace, "SSS", 'S'},  {"replaceall", Fn::ReplaceAll, "SSS", 'S'},
    {"nthfield", Fn::NthField, "SSI", 'S'}, {"countfields", Fn::CountFields, "SS", 'I'},
    {"cdbl", Fn::CDbl, "S", 'D'},          {"cstr", Fn::CStrInt, "I", 'S'},
    {"cstr", Fn::CStrDbl, "D", 'S'},       {"cstr", Fn::CStrBool, "B", 'S'},
    {"cstr", Fn::CStrStr, "S", 'S'},
};

Type typeOf(char code) {
    switch (code) {
        case 'I': return Type::of(TypeKind::Integer);
        case 'D': return Type::of(TypeKind::Double);
        case 'S': return Type::of(TypeKind::String);
        case 'B': return Type::of(TypeKind::Boolean);
        default: return Type::of(TypeKind::String).arrayOf();
    }
}

Candidate builtinCandidate(const std::string& name, std::vector<Type> params, Type result) {
    Candidate c;
    c.kind = CandKind::Builtin;
    c.params = std::move(params);
    c.result = result;
    c.level = 3;
    c.display = signature(name, c.params);
    return c;
}

}  // namespace

bool Compiler::isBuiltinName(const std::string& name) {
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> out{"if", "array", "max", "min"};
        for (const Signature& s : kSignatures) out.insert(s.name);
        return out;
    }();
    return names.count(name) != 0;
}

CE Compiler::builtinOrCall(AExpr& e, const std::vector<Candidate>& theirs, std::vector<CE> args) {
    if (std::optional<CE> b = builtin(e, theirs, args)) return std::move(*b);
    const Candidate& k = resolve(theirs, args, e.line, e.spelling);
    return call(k, nullptr, std::move(args), e.line);
}

std::optional<CE> Compiler::builtin(AExpr& e, const std::vector<Candidate>& theirs, std::vector<CE>& args) {
    std::vector<Type> types, declared;
    for (const CE& a : args) {
        types.push_back(a.t);
        declared.push_back(a.declared);
    }
    // Theirs take the arguments also when they do so only by narrowing (a Double to an Integer).
    if (!theirs.empty() && (tryResolve(theirs, types, e.line, e.spelling, nullptr, &declared) ||
                            tryResolve(theirs, types, e.line, e.spelling, nullptr, &declared, true)))
        return std::nullopt;
    if (e.text == "if") return inlineIf(e, args);
    if (e.text == "array") {
        if (!theirs.empty() && !commonType(args, e.line, false)) return std::nullopt;
        return arrayOf(e, args);
    }
    std::vector<Candidate> mine;
    std::vector<Fn> fns;
    if (e.text == "max" || e.text == "min") {
        const bool max = e.text == "max";
        const size_t n = std::max<size_t>(args.size(), 2);  // two at least
        mine.push_back(builtinCandidate(e.spelling, std::vector<Type>(n, typeOf('I')), typeOf('I')));
        fns.push_back(max ? Fn::MaxInt : Fn::MinInt);
        mine.push_back(builtinCandidate(e.spelling, std::vector<Type>(n, typeOf('D')), typeOf('D')));
        fns.push_back(max ? Fn::MaxDbl : Fn::MinDbl);
    }
    for (const Signature& s : kSignatures) {
        if (e.text != s.name) continue;
        std::vector<Type> params;
        for (const char* p = s.params; *p; ++p) params.push_back(typeOf(*p));
        mine.push_back(builtinCandidate(e.spelling, std::move(params), typeOf(s.result)));
        fns.push_back(s.fn);
    }
    const Candidate* k = tryResolve(mine, types, e.line, e.spelling);
    if (!k) {
        if (!theirs.empty()) return std::nullopt;  // their error, as before
        k = &resolve(mine, args, e.line, e.spelling);  // raises error 8 or 9
    }
    CE out;
    out.t = k->result;
    out.isCall = true;
    out.n = std::make_unique<FnNode>(fns[size_t(k - mine.data())], convertArgs(std::move(args), *k, e.line));
    return out;
}

std::optional<Type> Compiler::commonType(const Type& a, const Type& b) {
    if (a == b) return a;
    if (a.isNumber() && b.isNumber()) return Type::of(TypeKind::Double);
    if (a.kind == TypeKind::Nil && b.isReference()) return b;
    if (b.kind == TypeKind::Nil && a.isReference()) return a;
    // An object and a value that converts to it (a number for a class with Operator_Convert).
    const bool toB = b.isObject() && rank(a, b, false) < kNoConversion;
    const bool toA = a.isObject() && rank(b, a, false) < kNoConversion;
    if (toA != toB) return toA ? a : b;
    return std::nullopt;
}

std::optional<Type> Compiler::commonType(const std::vector<CE>& values, int line, bool required) {
    std::optional<Type> t;
    for (const CE& v : values) {
        t = t ? commonType(*t, v.t) : std::optional<Type>(v.t);
        if (!t) break;
    }
    if (t && (t->array || t->kind == TypeKind::Nil)) t.reset();  // no arrays of arrays; Nil alone has no type
    if (!t && required) {
        std::string list;
        for (const CE& v : values) list += (list.empty() ? "" : ", ") + typeName(v.t);
        compileError(line, err::TypeMismatch, "these values have no common type: " + list);
    }
    return t;
}

CE Compiler::inlineIf(AExpr& e, std::vector<CE>& args) {
    if (args.size() != 3)
        compileError(e.line, err::WrongArgCount, "If( takes a condition and two values, not " + std::to_string(args.size()));
    if (!args[0].t.is(TypeKind::Boolean))
        compileError(e.line, err::TypeMismatch, "a condition must be Boolean, not " + typeName(args[0].t));
    std::optional<Type> t = commonType(args[1].t, args[2].t);
    if (!t) compileError(e.line, err::TypeMismatch, "If( has no common type for " + typeName(args[1].t) + " and " + typeName(args[2].t));
    CE out;
    out.t = *t;
    ENodePtr yes = coerce(std::move(args[1]), *t, e.line, false).n;
    ENodePtr no = coerce(std::move(args[2]), *t, e.line, false).n;
    out.n = std::make_unique<ChooseNode>(std::move(args[0].n), std::move(yes), std::move(no));
    return out;
}

CE Compiler::arrayOf(AExpr& e, std::vector<CE>& args) {
    if (args.empty()) compileError(e.line, err::WrongArgCount, "Array needs at least one value");
    const Type t = *commonType(args, e.line, true);
    std::vector<ENodePtr> items;
    for (CE& a : args) items.push_back(coerce(std::move(a), t, e.line, false).n);
    CE out;
    out.t = t.arrayOf();
    out.isCall = true;
    out.n = std::make_unique<ArrayOfNode>(std::move(items), defaultValue(t));
    return out;
}

}  // namespace script
