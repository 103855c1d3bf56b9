// Compiler: names, members, array elements, overload choice and calls.

#include "script/compiler_internal.h"

namespace script {

// Wraps a script Function as an overload candidate. The level ranks scopes for tryResolve: when
// candidates fit equally well, the lowest level wins. implicitSelf marks a method of the current
// class that is called without an object.
Candidate Compiler::scriptCandidate(const Function* f, int level, bool implicitSelf) {
    Candidate c;
    c.kind = CandKind::Script;
    c.fn = f;
    c.params = f->params;
    c.result = f->result;
    c.level = level;
    c.implicitSelf = implicitSelf;
    c.display = f->display;
    return c;
}

// Collects every candidate for a name from all scopes at once, without stopping at the first scope
// that has one: the current class's methods (level 0), script functions (1), host methods (2) and
// the older built-ins (3). tryResolve first compares how well each candidate fits and only then
// uses the level, so a close host match can still beat a script function that needs conversions.
std::vector<Candidate> Compiler::gather(const std::string& name) {
    std::vector<Candidate> out;
    // Own methods count only while compiling a function that belongs to cls_.
    if (cls_ && fn_ && fn_->owner == cls_) {
        auto it = cls_->methods.find(name);
        if (it != cls_->methods.end())
            for (Function* f : it->second) out.push_back(scriptCandidate(f, 0, true));
    }
    if (auto it = funcs_.find(name); it != funcs_.end())
        for (Function* f : it->second) out.push_back(scriptCandidate(f, 1, false));
    if (auto it = hostMethods_.find(name); it != hostMethods_.end()) {
        for (const HostMethod* m : it->second) {
            Candidate c;
            c.kind = CandKind::Host;
            c.host = m;
            c.params = m->params;
            c.result = m->result;
            c.level = 2;
            c.display = signature(m->display, m->params);
            out.push_back(std::move(c));
        }
    }
    // The older built-ins come last, at level 3, so a script or host function with the same
    // parameters wins the tie.
    addBuiltins(name, out);
    return out;
}

// Adds candidates only for the listed names; any other name adds nothing. Each candidate carries
// its Builtin code, which call() turns into a BuiltinNode.
void Compiler::addBuiltins(const std::string& name, std::vector<Candidate>& out) {
    // anyArray makes convertArgs pass the first argument through without conversion, so Ubound
    // works on arrays of any element type even though its parameter is declared as Integer().
    auto add = [&](Builtin b, std::vector<Type> params, TypeKind result, bool anyArray = false) {
        Candidate c;
        c.kind = CandKind::Builtin;
        c.builtin = b;
        c.params = std::move(params);
        c.result = Type::of(result);
        c.level = 3;
        c.anyArray = anyArray;
        c.display = signature(name, c.params);
        out.push_back(std::move(c));
    };
    Type i = Type::of(TypeKind::Integer), d = Type::of(TypeKind::Double), b = Type::of(TypeKind::Boolean),
         s = Type::of(TypeKind::String);
    if (name == "chr") add(Builtin::Chr, {i}, TypeKind::String);
    else if (name == "str") {
        add(Builtin::StrInt, {i}, TypeKind::String);
        add(Builtin::StrDbl, {d}, TypeKind::String);
        add(Builtin::StrBool, {b}, TypeKind::String);
        add(Builtin::StrInt64, {Type::of(TypeKind::Int64)}, TypeKind::String);
    } else if (name == "asc") add(Builtin::Asc, {s}, TypeKind::Integer);
    else if (name == "len") add(Builtin::Len, {s}, TypeKind::Integer);
    else if (name == "val") add(Builtin::Val, {s}, TypeKind::Double);
    else if (name == "ubound") {
        add(Builtin::Ubound, {Type::of(TypeKind::Integer).arrayOf()}, TypeKind::Integer, true);
        add(Builtin::UboundDim, {Type::of(TypeKind::Integer).arrayOf(), i}, TypeKind::Integer, true);
    }
}

// Finds the Operator_Convert that builds the class from a value: it takes one parameter and has no
// result. The lowest rank wins. For example, with overloads (Double) and (Integer), an Integer
// argument picks (Integer) because it is kExact. Since bestRank starts at kNoConversion, the
// result is null when no overload accepts the value.
const Function* Compiler::convertFrom(ClassInfo* c, const Type& from) {
    auto it = c->methods.find("operator_convert");
    if (it == c->methods.end()) return nullptr;
    const Function* best = nullptr;
    int bestRank = kNoConversion;
    for (Function* f : it->second) {
        if (f->params.size() != 1 || f->result.kind != TypeKind::Void) continue;
        const Type& p = f->params[0];
        // assignment is false here, so only widening counts, never Double to Integer.
        int r = p == from ? kExact : numericRank(from, p, false);  // Integer to Double, a widening
        if (r < bestRank) {
            best = f;
            bestRank = r;
        }
    }
    return best;
}

// The opposite direction: an Operator_Convert with no parameters and exactly the target type as
// its result. Widening is not considered, so a Double-returning conversion does not serve an
// Integer target.
const Function* Compiler::convertTo(ClassInfo* c, const Type& to) {
    auto it = c->methods.find("operator_convert");
    if (it == c->methods.end()) return nullptr;
    for (Function* f : it->second)
        if (f->params.empty() && f->result == to) return f;
    return nullptr;
}

// A lower number is a better fit, and kNoConversion means not allowed. The checks run from
// cheapest to costliest. A subclass passed as its parent shares the rank of Integer to Double;
// tryResolve then tells nearer parents apart with classDistance.
int Compiler::rank(const Type& from, const Type& to, bool assignment) {
    if (from == to) return kExact;
    // A bare Nil converts exactly to any reference type except Nil itself.
    if (from.kind == TypeKind::Nil && !from.array && to.isReference() && to.kind != TypeKind::Nil) return kExact;
    if (from.isObject() && to.isObject() && derivesFrom(from.cls, to.cls)) return kIntToDouble;  // a subclass
    if (from.is(TypeKind::Integer) && to.is(TypeKind::Double)) return kIntToDouble;
    if (int r = numericRank(from, to, assignment); r < kNoConversion) return r;
    // A conversion into a class accepts any value that is not an array, Nil or Void, provided one
    // of the class's Operator_Convert overloads takes it.
    if (to.isObject() && !from.array && from.kind != TypeKind::Nil && from.kind != TypeKind::Void &&
        convertFrom(to.cls, from))
        return kUserConversion;
    if (from.isObject() && convertTo(from.cls, to)) return kUserConversion;
    // Double to Integer is allowed only when assignment is true. convertArgs passes true, so a
    // call resolved by the narrowing retry can still be built.
    if (assignment && from.is(TypeKind::Double) && to.is(TypeKind::Integer)) return kDoubleToInt;
    return kNoConversion;
}

// Turns a value into the target type by building the node that matches the rank. An Integer to
// Double conversion of a constant is folded into a new constant; other conversions wrap the node.
// Object-to-parent and exact matches only relabel the type.
CE Compiler::coerce(CE c, const Type& to, int line, bool assignment, int errNo) {
    // A value whose declared type already equals the target keeps its node unchanged. Only its
    // type is relabelled.
    if (c.declared.kind != TypeKind::Void && c.declared == to) {  // a sized value kept as it is
        c.t = to;
        return c;
    }
    const Type from = c.t;
    int r = rank(from, to, assignment);
    if (r >= kNoConversion) {
        if (from.array || to.array)
            compileError(line, errNo, "type mismatch: expected " + typeName(to) + ", got " + typeName(from));
        compileError(line, errNo, "type mismatch: expected " + typeName(to) + ", got " + typeName(from));
    }
    if (r == kExact || (from.isObject() && to.isObject() && derivesFrom(from.cls, to.cls))) {  // the same class, or a subclass as its parent
        c.t = to;
        return c;
    }
    CE out;
    out.t = to;
    if (from.is(TypeKind::Integer) && to.is(TypeKind::Double)) {
        // Constants convert at compile time: the Integer constant 3 becomes the Double constant
        // 3.0, with no node.
        if (c.isConst) return constant(Value::fromDouble(double(c.cv.i)), to);
        const Form::Kind k = formKind(c);
        // Remembers the slot of a converted local read, so LocalToDouble still names that local.
        const int slot = k == Form::Kind::Local ? c.form.slot : -1;
        out.n = std::make_unique<UnaryNode>(Un::IntToDbl, std::move(c.n));
        if (k == Form::Kind::Local) setForm(out, Form::Kind::LocalToDouble, slot);
        return out;
    }
    if (from.is(TypeKind::Double) && to.is(TypeKind::Integer)) {
        if (c.isConst) return constant(Value::fromInt(doubleToInt(c.cv.d)), to);
        out.n = std::make_unique<UnaryNode>(Un::DblToInt, std::move(c.n));
        return out;
    }
    if (isNumeric(from) && isNumeric(to)) return convertNumeric(std::move(c), to);
    if (to.isObject()) {
        // Converts into a class. The value is first coerced to the chosen overload's parameter (an
        // Integer to Double when only Operator_Convert(Double) exists) and then wrapped in
        // ConvertNode.
        if (const Function* f = convertFrom(to.cls, from)) {
            ENodePtr arg = coerce(std::move(c), f->params[0], line, false).n;
            out.n = std::make_unique<ConvertNode>(to.cls, f, std::move(arg));
            return out;
        }
    }
    // Converts out of an object: calls its no-parameter Operator_Convert as a method on the value
    // and gives the result a getter form.
    const Function* f = convertTo(from.cls, to);
    const Form self = formOf(c);
    out.n = methodCall(f, std::move(c.n), std::vector<ENodePtr>{});
    setGetterForm(out, f, self, false);
    return out;
}

// Does no conversion at all; the types must be identical. Array indices use it, so a Double index
// is an ArrayBoundsInteger error rather than being rounded.
ENodePtr Compiler::coerceStrict(CE c, const Type& to, int line, int errNo) {
    if (c.t != to) compileError(line, errNo, "expected " + typeName(to) + ", got " + typeName(c.t));
    return std::move(c.n);
}

// A candidate fits when the argument count lies between its required and total parameters and
// every argument ranks below kNoConversion. A fitting candidate wins if, on every argument, its
// score is no worse than every other fitting candidate's score. Several winners with equal scores
// are separated by the lowest level. More than one winner at that level is ambiguous.
const Candidate* Compiler::tryResolve(const std::vector<Candidate>& cands, const std::vector<Type>& args, int line,
                                      const std::string& what, int* why, const std::vector<Type>* declared,
                                      bool narrowing) {
    std::vector<std::pair<const Candidate*, std::vector<int>>> ok;
    bool arityMatch = false;
    for (const Candidate& c : cands) {
        if (args.size() < requiredArgs(c) || args.size() > c.params.size()) continue;
        arityMatch = true;
        std::vector<int> ranks;
        bool fits = true;
        for (size_t i = 0; i < args.size() && fits; ++i) {
            // Passes each argument's declared type when the caller gives declared types, and an
            // empty Type otherwise.
            int r = argRank(c, i, args[i], declared ? (*declared)[i] : Type(), narrowing);
            fits = r < kNoConversion;
            // classDistance stays below kClassSteps, so it only breaks ties within one rank. For a
            // C whose parent is P and grandparent Q, parameter P scores 1 and Q scores 2, so P
            // wins.
            ranks.push_back(r * kClassSteps + classDistance(args[i], c.params[i]));  // the nearer parent wins
        }
        if (fits) ok.emplace_back(&c, std::move(ranks));
    }
    // why is 0 when something fits. It is WrongArgCount when no candidate accepts that many
    // arguments, and IncompatibleParams otherwise. resolve retries with narrowing only for
    // IncompatibleParams.
    if (why) *why = ok.empty() ? (arityMatch ? err::IncompatibleParams : err::WrongArgCount) : 0;
    if (ok.empty()) return nullptr;
    std::vector<size_t> best;
    for (size_t i = 0; i < ok.size(); ++i) {
        bool beatsAll = true;
        for (size_t j = 0; j < ok.size() && beatsAll; ++j)
            for (size_t k = 0; k < args.size(); ++k)
                if (ok[i].second[k] > ok[j].second[k]) beatsAll = false;
        if (beatsAll) best.push_back(i);
    }
    // Example: f(Integer, Double) and f(Double, Integer) called with two Integers. Each is better
    // on one argument, so both go on to the level test and are ambiguous if their levels are
    // equal.
    if (best.empty()) {
        // Incomparable candidates: the innermost level decides, if it holds only one.
        for (size_t i = 0; i < ok.size(); ++i) best.push_back(i);
    }
    int minLevel = INT_MAX;
    for (size_t i : best) minLevel = std::min(minLevel, ok[i].first->level);
    const Candidate* chosen = nullptr;
    int count = 0;
    for (size_t i : best)
        if (ok[i].first->level == minLevel) {
            chosen = ok[i].first;
            ++count;
        }
    // In the narrowing retry, an ambiguity is reported as "no overload fits", the same error the
    // call gets without narrowing.
    if (count > 1 && narrowing) {  // the error stays the one a call without these conversions gets
        if (why) *why = err::IncompatibleParams;
        return nullptr;
    }
    if (count > 1) compileError(line, err::AmbiguousCall, "ambiguous call to " + what);
    return chosen;
}

// Returns a candidate or reports an error. It first tries without narrowing, then with narrowing
// only if some candidate had the right number of parameters. The message lists every candidate's
// display.
const Candidate& Compiler::resolve(const std::vector<Candidate>& cands, const std::vector<CE>& args, int line,
                                   const std::string& what) {
    std::vector<Type> types, declared;
    for (const CE& a : args) {
        types.push_back(a.t);
        declared.push_back(a.declared);
    }
    int why = 0;
    const Candidate* k = tryResolve(cands, types, line, what, &why, &declared);
    // Narrowing conversions (Double to Integer, to a sized type) only where nothing fits without.
    if (!k && why == err::IncompatibleParams) k = tryResolve(cands, types, line, what, &why, &declared, true);
    if (k) return *k;
    std::string msg = std::string(why == err::WrongArgCount ? "wrong number of parameters: " : "no overload fits: ") +
                      signature(what, types) + " was called; candidates:";
    for (const Candidate& c : cands) msg += " " + c.display;
    compileError(line, why, msg);
}

// Converts the given arguments with assignment set to true and then fills omitted trailing
// parameters from defaultArg. forms gets one entry per parameter, defaults included, in parameter
// order.
std::vector<ENodePtr> Compiler::convertArgs(std::vector<CE> args, const Candidate& k, int line,
                                            std::vector<Form>* forms) {
    std::vector<ENodePtr> out;
    for (size_t i = 0; i < args.size(); ++i) {
        CE a = k.anyArray && i == 0 ? std::move(args[i]) : coerce(std::move(args[i]), k.params[i], line, true);
        if (forms) forms->push_back(formOf(a));
        out.push_back(std::move(a.n));
    }
    for (size_t i = out.size(); i < k.params.size(); ++i) {
        Form form;
        out.push_back(defaultArg(k, i, &form));
        if (forms) forms->push_back(std::move(form));
    }
    return out;
}

// Builds the call node for the chosen kind. self is null when there is no object. convertArgs runs
// first, so every argument is already converted before any node is made.
CE Compiler::call(const Candidate& k, CE* self, std::vector<CE> args, int line) {
    CE out;
    out.t = k.result;
    out.isCall = true;
    std::vector<Form> forms;
    std::vector<ENodePtr> a = convertArgs(std::move(args), k, line, &forms);
    switch (k.kind) {
        case CandKind::Script: {
            const Form selfForm = self ? formOf(*self) : Form();
            out.n = methodCall(k.fn, self ? std::move(self->n) : nullptr, std::move(a));
            // forms is empty only for a method with no parameters, which gets a getter form. !self
            // marks a call on the current object.
            if (forms.empty()) setGetterForm(out, k.fn, selfForm, !self);
            break;
        }
        case CandKind::Host:
            out.n = std::make_unique<HostCallNode>(k.host, std::move(a));
            // A host call keeps the host method and its argument forms in its form.
            setForm(out, Form::Kind::HostCall);
            out.form.host = k.host;
            out.form.args = std::move(forms);
            break;
        case CandKind::Builtin: out.n = std::make_unique<BuiltinNode>(k.builtin, std::move(a)); break;
    }
    return out;
}

CE Compiler::loadSym(const Sym& s) {
    if (s.isConst) return constant(s.cv, s.type);
    CE c;
    if (s.isGlobal) {
        c.n = std::make_unique<GlobalNode>(s.slot);
        c.t = s.type;
        setForm(c, Form::Kind::Global, s.slot);
        return c;
    }
    c.n = std::make_unique<LocalNode>(s.slot);
    c.t = s.type;
    setForm(c, Form::Kind::Local, s.slot);
    return c;
}

// Arrays of more than one dimension go to gridElement. A one-dimensional array needs exactly one
// index.
CE Compiler::element(CE arr, AExpr& e) {
    if (arr.t.array && arr.t.rank > 1) return gridElement(std::move(arr), e);
    checkIndex(arr, e);
    return indexed(std::move(arr), value(*e.args[0]), e);
}

void Compiler::checkIndex(const CE& arr, AExpr& e) {
    if (!arr.t.array) compileError(e.line, err::NotAnArray, "'" + e.spelling + "' is not an array");
    if (e.args.size() != 1) compileError(e.line, e.args.empty() ? err::TooFewSubscripts : err::TooManySubscripts, "an array takes one index");
}

// The index must be exactly Integer. fixed marks an Integer literal, so the node can use
// fixedIndex. The global slot is recorded only when the array is a global and the index is a
// constant, a local or a global; otherwise node->global keeps its default.
CE Compiler::indexed(CE arr, CE idx, AExpr& e) {
    CE out;
    out.t = arr.t.element();
    const Form array = formOf(arr);
    const Form::Kind ik = formKind(idx);
    const bool fixed = ik == Form::Kind::Const && idx.isConst && idx.cv.k == VKind::Int;  // not converted
    const int32_t fixedIndex = fixed ? idx.cv.i : 0;
    auto node = std::make_unique<IndexNode>(
        std::move(arr.n), coerceStrict(std::move(idx), Type::of(TypeKind::Integer), e.line, err::ArrayBoundsInteger));
    if (array.kind == Form::Kind::Global &&
        (ik == Form::Kind::Const || ik == Form::Kind::Local || ik == Form::Kind::Global))
        node->global = array.slot;
    node->fixed = fixed;
    node->fixedIndex = fixedIndex;
    const bool global = node->global >= 0;
    out.n = std::move(node);
    if (global) setForm(out, Form::Kind::GlobalElement, array.slot);
    return out;
}

// Resolves a bare or parenthesised name. A value is returned as is or indexed. A built-in name
// with arguments goes to builtinOrCall, which still prefers cands when they fit. Everything else
// is resolved from cands and called on the current object.
CE Compiler::name(AExpr& e, bool) {
    if (e.lhs) return member(e);
    CE c;
    std::vector<Candidate> cands;
    switch (lookup(e, c, cands)) {
        case Found::Value: return e.parens ? element(std::move(c), e) : std::move(c);
        // Final values (host properties and target constants) are never indexed; a host property
        // with parentheses has already raised an error.
        case Found::Final: return c;
        case Found::Method: break;
    }
    std::vector<CE> args = values(e.args);
    if (e.parens && isBuiltinName(e.text)) return builtinOrCall(e, cands, std::move(args));
    const Candidate& k = resolve(cands, args, e.line, e.spelling);
    // ByRef parameters go through refCall, which also gets the argument expressions so it can
    // write back through them.
    if (hasByRef(k)) return refCall(k, nullptr, nullptr, std::move(args), e.args, e.line);
    return call(k, nullptr, std::move(args), e.line);  // a method of this class runs on me
}

// The search order decides shadowing: local, own field, constant, global, host property, target
// constant, then methods. For example, a local named like a field hides that field. Own fields
// count only inside a method of cls_.
Compiler::Found Compiler::lookup(AExpr& e, CE& out, std::vector<Candidate>& cands) {
    if (const Sym* s = findLocal(e.text)) {
        out = loadSym(*s);
        return Found::Value;
    }
    if (cls_ && fn_ && fn_->owner == cls_) {
        int fi = fieldIndex(cls_, e.text);
        if (fi >= 0) {
            // A null object means the field of the current instance.
            out.n = std::make_unique<FieldNode>(nullptr, fi);
            out.t = cls_->fields[size_t(fi)].type;
            setForm(out, Form::Kind::OwnField);
            out.form.field = fi;
            return Found::Value;
        }
    }
    if (auto it = consts_.find(e.text); it != consts_.end()) {
        out = loadSym(it->second);
        return Found::Value;
    }
    if (auto it = globals_.find(e.text); it != globals_.end()) {
        out.n = std::make_unique<GlobalNode>(it->second.index);
        out.t = it->second.type;
        setForm(out, Form::Kind::Global, it->second.index);
        return Found::Value;
    }
    if (auto it = hostProps_.find(e.text); it != hostProps_.end()) {
        out.n = std::make_unique<HostGetNode>(it->second);
        out.t = it->second->type;
        if (e.parens) compileError(e.line, err::NotAnArray, "'" + e.spelling + "' is not an array");
        return Found::Final;
    }
    if (!e.parens) {  // the target constants are Booleans in code as well as in #if
        bool found = true;
        if (e.text == "targetwin32") out = constant(Value::fromBool(target_ == Target::Win32), Type::of(TypeKind::Boolean));
        else if (e.text == "targetmacos") out = constant(Value::fromBool(target_ == Target::MacOS), Type::of(TypeKind::Boolean));
        else if (e.text == "targetlinux") out = constant(Value::fromBool(target_ == Target::Linux), Type::of(TypeKind::Boolean));
        else found = false;
        if (found) return Found::Final;
    }
    cands = gather(e.text);
    // A built-in's name with arguments goes on to the built-ins (builtinOrCall).
    if (cands.empty() && (classes_.count(e.text) || !(e.parens && isBuiltinName(e.text)))) {
        if (classes_.count(e.text)) compileError(e.line, err::Syntax, "'" + e.spelling + "' is a class; use New");
        compileError(e.line, err::UndefinedIdentifier, "undefined identifier '" + e.spelling + "'");
    }
    return Found::Method;
}

// Super.x goes to superCall and array receivers go to arrayMember. A field is a value, indexed
// when written with parentheses. Anything else resolves as a method of the object's class.
CE Compiler::member(AExpr& e) {
    if (isSuper(*e.lhs)) return superCall(e);
    CE obj = value(*e.lhs);
    if (obj.t.array) return arrayMember(std::move(obj), e);
    CE f;
    std::vector<Candidate> cands;
    if (memberLookup(obj, e, f, cands)) return e.parens ? element(std::move(f), e) : std::move(f);
    std::vector<CE> args = values(e.args);
    return memberCall(obj, e, cands, std::move(args));
}

// Fields are searched before methods. A private field is reachable only from classes derived from
// the class that declared it. Returns true with out filled for a field, or false with cands filled
// for a method.
bool Compiler::memberLookup(CE& obj, AExpr& e, CE& out, std::vector<Candidate>& cands) {
    if (!obj.t.isObject())
        compileError(e.line, err::UndefinedIdentifier, typeName(obj.t) + " has no member '" + e.spelling + "'");
    ClassInfo* c = obj.t.cls;
    int fi = fieldIndex(c, e.text);
    if (fi >= 0) {
        if (fieldHidden(c, fi))
            compileError(e.line, err::PropertyProtected, "property '" + e.spelling + "' is private to " + c->spelling);
        out.n = std::make_unique<FieldNode>(std::move(obj.n), fi);
        out.t = c->fields[size_t(fi)].type;
        return true;
    }
    auto it = c->methods.find(e.text);
    if (it == c->methods.end())
        compileError(e.line, err::UndefinedIdentifier, "'" + e.spelling + "' is not a member of " + c->spelling);
    for (Function* f : it->second) cands.push_back(scriptCandidate(f, 0, false));
    return false;
}

CE Compiler::memberCall(CE& obj, AExpr& e, const std::vector<Candidate>& cands, std::vector<CE> args) {
    ClassInfo* c = obj.t.cls;
    const Candidate& k = resolve(cands, args, e.line, c->spelling + "." + e.spelling);
    // Privacy is checked after overload choice, against the owner of the chosen overload.
    if (k.fn->isPrivate && !derivesFrom(cls_, k.fn->owner))
        compileError(e.line, err::MethodProtected, "method '" + e.spelling + "' is private to " + c->spelling);
    if (hasByRef(k)) return refCall(k, &obj, nullptr, std::move(args), e.args, e.line);
    return call(k, &obj, std::move(args), e.line);
}

// Ubound, LastRowIndex and LastIndex take zero or one argument and work for any number of
// dimensions. Append, Remove and Insert are for one-dimensional arrays only. Index arguments must
// be exactly Integer; values are coerced to the element type without narrowing.
CE Compiler::arrayMember(CE arr, AExpr& e) {
    std::vector<CE> args = values(e.args);
    auto need = [&](size_t n) {
        if (args.size() != n) compileError(e.line, err::WrongArgCount, "wrong number of parameters for " + e.spelling);
    };
    Type elem = arr.t.element();
    const bool grid = arr.t.rank > 1;
    std::vector<ENodePtr> a;
    a.push_back(std::move(arr.n));
    CE out;
    out.isCall = true;
    if (e.text == "ubound" || e.text == "lastrowindex" || e.text == "lastindex") {
        // Accepts zero or one argument. With two arguments, need(0) raises the WrongArgCount
        // error.
        if (args.size() != 1) need(0);
        out.t = Type::of(TypeKind::Integer);
        out.isCall = false;
        if (args.size() == 1)  // along a dimension
            a.push_back(coerceStrict(std::move(args[0]), Type::of(TypeKind::Integer), e.line, err::TypeMismatch));
        out.n = std::make_unique<BuiltinNode>(a.size() == 1 ? Builtin::Ubound : Builtin::UboundDim, std::move(a));
        return out;
    }
    if (grid) compileError(e.line, err::UndefinedIdentifier, "arrays of several dimensions have no member '" + e.spelling + "'");
    if (e.text == "append" || e.text == "add") {
        need(1);
        a.push_back(coerce(std::move(args[0]), elem, e.line, false).n);
        out.t = Type::of(TypeKind::Void);
        out.n = std::make_unique<BuiltinNode>(Builtin::Append, std::move(a));
        return out;
    }
    if (e.text == "remove" || e.text == "removerowat") {
        need(1);
        a.push_back(coerceStrict(std::move(args[0]), Type::of(TypeKind::Integer), e.line, err::TypeMismatch));
        out.t = Type::of(TypeKind::Void);
        out.n = std::make_unique<BuiltinNode>(Builtin::Remove, std::move(a));
        return out;
    }
    if (e.text == "insert" || e.text == "addrowat") {
        need(2);
        a.push_back(coerceStrict(std::move(args[0]), Type::of(TypeKind::Integer), e.line, err::TypeMismatch));
        a.push_back(coerce(std::move(args[1]), elem, e.line, false).n);
        out.t = Type::of(TypeKind::Void);
        out.n = std::make_unique<BuiltinNode>(Builtin::Insert, std::move(a));
        return out;
    }
    compileError(e.line, err::UndefinedIdentifier, "arrays have no member '" + e.spelling + "'");
}

}  // namespace script
