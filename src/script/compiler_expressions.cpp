// Compiler: expressions, operators (built in and operator methods) and conversions.

#include "script/compiler_internal.h"

namespace script {

// Compiles expressions into typed nodes (CE) and records each node's Form where it is made, so the
// short paths can be spotted later. value is the entry point: it guards native stack depth,
// rejects calls that give no value and promotes sized numbers. expr then dispatches by kind to
// leaf, unary, chain, name or newObject. A chain walks a run of binary operators in a loop on the
// shared spine_ stack and hands each step to binary or isA. binary folds constants and picks
// integer, double, string, Boolean or identity nodes; object operands go to operatorCall.
CE Compiler::value(AExpr& e) {
    // Checked before recursing into expr, so very deep nesting ends in a compile error instead of
    // exhausting the native stack.
    if (stack_.exhausted()) tooDeep(e.line);
    CE c = expr(e);
    // A Void type here means a call with no result, where a value is required.
    if (c.t.kind == TypeKind::Void) noValue(e.line);
    // Operators below see only arithmetic types; the sized type is kept in declared.
    promote(c);
    return c;
}

void Compiler::noValue(int line) {
    compileError(line, err::TypeMismatch, "this call gives no value");
}

CE Compiler::expr(AExpr& e) {
    switch (e.kind) {
        case EK::Unary: return unary(e);
        case EK::Binary: return chain(e);
        case EK::Name: return name(e, false);
        case EK::New: {
            Type t = resolveType(e.type);
            return newObject(t, e.args, e.parens, e.line);
        }
        default: return leaf(e);
    }
}

CE Compiler::leaf(AExpr& e) {
    switch (e.kind) {
        // constant() also sets isConst and cv, which fold relies on.
        case EK::Int: return constant(Value::fromInt(e.ival), Type::of(TypeKind::Integer));
        case EK::Dbl: return constant(Value::fromDouble(e.dval), Type::of(TypeKind::Double));
        case EK::Str: return constant(Value::string(e.text), Type::of(TypeKind::String));
        case EK::Bool: return constant(Value::fromBool(e.bval), Type::of(TypeKind::Boolean));
        case EK::Nil: {
            CE c;
            // Nil is not marked isConst, so fold never sees it; only its Form says Const.
            c.n = std::make_unique<ConstNode>(Value::nilOf(VKind::Obj));
            c.t = Type::of(TypeKind::Nil);
            setForm(c, Form::Kind::Const);
            return c;
        }
        case EK::Me: case EK::Self: {
            // Me and Self need a current class and a current function owned by that class.
            if (!cls_ || !fn_ || fn_->owner != cls_)
                compileError(e.line, e.kind == EK::Me ? err::MeOutsideClass : err::SelfOutsideClass,
                             std::string("'") + (e.kind == EK::Me ? "Me" : "Self") + "' is only valid inside a class");
            CE c;
            // The object is local slot 0 of a method, matching the Form rule that Local 0 is me.
            c.n = std::make_unique<LocalNode>(0);
            c.t = Type::object(cls_);
            setForm(c, Form::Kind::Local, 0);
            return c;
        }
        default: break;
    }
    // Any expression kind not handled above is reported as a syntax error.
    compileError(e.line, err::Syntax, "unexpected expression");
}

CE Compiler::chain(AExpr& e) {
    // The operators, outermost first, on a stack shared with the chains in right operands.
    const size_t base = spine_.size();
    // For (a + b) - c this pushes the "-" node, then the "+" node, so the innermost left operand a
    // is the lhs of the last entry.
    for (AExpr* p = &e; p->kind == EK::Binary; p = p->lhs.get()) spine_.push_back(p);
    // The leftmost operand is compiled first, as recursion would do.
    CE acc = value(*spine_.back()->lhs);
    size_t run = 0;
    // Runs from the innermost operator outward to base: a, then b with +, then c with -.
    for (size_t i = spine_.size(); i-- > base;) {
        AExpr& b = *spine_[i];
        // The right side of IsA names a class rather than a value, so isA takes the syntax tree.
        if (b.op == Op::IsA) {
            acc = isA(std::move(acc), *b.rhs, b.line);
        } else {
            CE r = value(*b.rhs);
            acc = binary(b.op, std::move(acc), std::move(r), b.line);
        }
        // Only an intermediate result (i > base) must have a value, since it becomes the next left
        // operand; the outermost one is left to the caller.
        if (i > base && acc.t.kind == TypeKind::Void) noValue(b.line);
        // Every kChainRun (32) steps the nodes built so far are collapsed into a ChainNode; a
        // constant result keeps its ConstNode.
        if (++run == kChainRun) {
            run = 0;
            if (!acc.isConst) acc.n = flattenChain(std::move(acc.n), kChainRun);
        }
    }
    // Pops only this chain's entries, leaving any outer chain's intact.
    spine_.resize(base);
    return acc;
}

CE Compiler::newObject(const Type& t, ExprList& args, bool, int line) {
    if (!t.isObject()) compileError(line, err::NewNeedsClass, "New needs a class");
    ClassInfo* c = t.cls;
    // The arguments are compiled before the Constructor lookup so that their types drive overload
    // choice.
    std::vector<CE> a = values(args);
    auto it = c->methods.find("constructor");
    CE out;
    out.t = t;
    // With no Constructor only New without arguments is allowed; this NewNode gets a null function
    // and its CE records no form.
    if (it == c->methods.end()) {
        if (!a.empty()) compileError(line, err::WrongArgCount, c->spelling + " has no Constructor taking parameters");
        out.n = std::make_unique<NewNode>(c, nullptr, std::vector<ENodePtr>{});
        return out;
    }
    std::vector<Candidate> cands;
    // Every Constructor overload is a candidate at level 0, without an implied self.
    for (Function* f : it->second) cands.push_back(scriptCandidate(f, 0, false));
    const Candidate& k = resolve(cands, a, line, c->spelling + ".Constructor");
    // The check is cls_ == c, so even a subclass cannot call a private Constructor.
    if (k.fn->isPrivate && cls_ != c) compileError(line, err::MethodProtected, "the Constructor is private to " + c->spelling);
    // ByRef parameters go through refCall, with no self and the class to construct.
    if (hasByRef(k)) return refCall(k, nullptr, c, std::move(a), args, line);
    std::vector<Form> forms;
    // convertArgs fills forms with each converted argument's form, which is kept in the New form.
    out.n = std::make_unique<NewNode>(c, k.fn, convertArgs(std::move(a), k, line, &forms));
    setForm(out, Form::Kind::New);
    out.form.cls = c;
    out.form.fn = k.fn;
    out.form.args = std::move(forms);
    return out;
}

std::vector<CE> Compiler::values(ExprList& args) {
    std::vector<CE> v(args.size());
    // Arguments are compiled left to right; a Void call among them is an error.
    for (size_t i = 0; i < args.size(); ++i) v[i] = value(*args[i]);
    return v;
}

CE Compiler::unaryOp(AExpr& e, CE x) {
    // Int64 operands take their own path for both - and Not.
    if (x.t.is(TypeKind::Int64)) return int64Unary(e, std::move(x));
    CE out;
    if (e.op == Op::Neg) {
        if (x.t.is(TypeKind::Integer)) {
            // The constant is folded through wrapSub(0, x) rather than plain C++ negation.
            if (x.isConst) return constant(Value::fromInt(wrapSub(0, x.cv.i)), x.t);
            out.n = std::make_unique<UnaryNode>(Un::NegInt, std::move(x.n));
        } else if (x.t.is(TypeKind::Double)) {
            if (x.isConst) return constant(Value::fromDouble(-x.cv.d), x.t);
            out.n = std::make_unique<UnaryNode>(Un::NegDbl, std::move(x.n));
        } else if (x.t.isObject()) {
            // When several parameterless operator_negate overloads exist, the last one in the list
            // wins.
            auto it = x.t.cls->methods.find("operator_negate");
            const Function* neg = nullptr;
            if (it != x.t.cls->methods.end())
                for (Function* f : it->second)
                    if (f->params.empty()) neg = f;
            if (!neg) compileError(e.line, err::UndefinedOperator, "undefined operator: -" + typeName(x.t));
            // Taken before the node moves into the call; setGetterForm needs to know whether the
            // operand was a local.
            const Form self = formOf(x);
            out.n = methodCall(neg, std::move(x.n), std::vector<ENodePtr>{});
            out.t = neg->result;
            setGetterForm(out, neg, self, false);
            return out;
        } else {
            compileError(e.line, err::TypeMismatch, "cannot negate " + typeName(x.t));
        }
        out.t = x.t;
        return out;
    }
    // Not is logical on a Boolean and bitwise on an Integer: Not 5 folds to -6.
    if (x.t.is(TypeKind::Boolean)) {
        if (x.isConst) return constant(Value::fromBool(!x.cv.b), x.t);
        out.n = std::make_unique<UnaryNode>(Un::NotBool, std::move(x.n));
    } else if (x.t.is(TypeKind::Integer)) {
        if (x.isConst) return constant(Value::fromInt(~x.cv.i), x.t);
        out.n = std::make_unique<UnaryNode>(Un::NotInt, std::move(x.n));
    } else {
        compileError(e.line, err::LogicNeedsBoolean, "Not needs a Boolean, not " + typeName(x.t));
    }
    out.t = x.t;
    return out;
}

CE Compiler::binary(Op op, CE l, CE r, int line) {
    CE out;
    // Boolean is the default result; the arithmetic branches overwrite it.
    out.t = Type::of(TypeKind::Boolean);
    // Is always tests identity of two references and never calls an operator method.
    if (op == Op::Is) {
        if (!l.t.isReference() || !r.t.isReference())
            compileError(line, err::TypeMismatch, "Is compares objects, not " + typeName(l.t) + " and " + typeName(r.t));
        out.n = std::make_unique<SameNode>(std::move(l.n), std::move(r.n), false);
        return out;
    }
    bool logic = op == Op::And || op == Op::Or || op == Op::Xor;
    // And, Or and Xor with an object operand skip operator methods and reach the type error below.
    if (!logic && (l.t.isObject() || r.t.isObject())) return operatorCall(op, std::move(l), std::move(r), line);
    if ((l.t.is(TypeKind::Int64) || r.t.is(TypeKind::Int64)) && isNumeric(l.t) && isNumeric(r.t))
        return int64Binary(op, std::move(l), std::move(r), line);
    // When both sides are constants that fold, out already holds the constant.
    if (fold(op, l, r, out)) return out;
    if (logic) {
        if (l.t.is(TypeKind::Boolean) && r.t.is(TypeKind::Boolean)) {
            out.n = std::make_unique<BoolBinNode>(op, std::move(l.n), std::move(r.n));
            return out;
        }
        // Integer logic is bitwise and yields an Integer: 6 And 3 gives 2.
        if (l.t.is(TypeKind::Integer) && r.t.is(TypeKind::Integer)) {
            out.t = l.t;
            out.n = intBin(op, std::move(l.n), std::move(r.n));
            return out;
        }
        compileError(line, err::LogicNeedsBoolean, std::string(opName(op)) + " needs Boolean operands, not " +
                                                       typeName(l.t) + " and " + typeName(r.t));
    }
    if (l.t.isNumber() && r.t.isNumber()) {
        bool ints = l.t.is(TypeKind::Integer) && r.t.is(TypeKind::Integer);
        if (op == Op::IntDiv) {
            out.t = Type::of(TypeKind::Integer);
            out.n = intBin(op, toInt(std::move(l)), toInt(std::move(r)));
            return out;
        }
        // Integer pairs stay Integer except for / and ^: 7 / 2 gives 3.5 as a Double.
        if (ints && op != Op::Div && op != Op::Pow) {
            if (!isComparison(op)) out.t = l.t;
            out.n = intBin(op, std::move(l.n), std::move(r.n));
            return out;
        }
        // Otherwise both sides are coerced to Double; comparisons keep the Boolean result.
        if (!isComparison(op)) out.t = Type::of(TypeKind::Double);
        Type d = Type::of(TypeKind::Double);
        out.n = dblBin(op, coerce(std::move(l), d, line, false).n, coerce(std::move(r), d, line, false).n);
        return out;
    }
    if (l.t.is(TypeKind::String) && r.t.is(TypeKind::String)) {
        if (op == Op::Add) {
            out.t = l.t;
            out.n = std::make_unique<ConcatNode>(std::move(l.n), std::move(r.n));
            return out;
        }
        if (isComparison(op)) {
            // The strings are compared once to a sign, and signTest turns that sign into the
            // operator's Boolean.
            out.n = signTest(op, std::make_unique<StrCompareNode>(std::move(l.n), std::move(r.n)));
            return out;
        }
    }
    if (l.t.is(TypeKind::Boolean) && r.t.is(TypeKind::Boolean) && (op == Op::Eq || op == Op::Ne)) {
        out.n = std::make_unique<BoolBinNode>(op, std::move(l.n), std::move(r.n));
        return out;
    }
    // For references, = and <> compare identity.
    if ((op == Op::Eq || op == Op::Ne) && l.t.isReference() && r.t.isReference()) {
        out.n = std::make_unique<SameNode>(std::move(l.n), std::move(r.n), op == Op::Ne);
        return out;
    }
    if (l.t.array || r.t.array) compileError(line, err::WholeArrayUse, "an entire array cannot be used in an expression");
    compileError(line, err::TypeMismatch, "type mismatch: " + typeName(l.t) + " " + opName(op) + " " + typeName(r.t));
}

ENodePtr Compiler::toInt(CE c) {
    // Only Integer or Double reach here; a Double is wrapped in DblToInt.
    if (c.t.is(TypeKind::Integer)) return std::move(c.n);
    return std::make_unique<UnaryNode>(Un::DblToInt, std::move(c.n));
}

CE Compiler::operatorCall(Op op, CE l, CE r, int line) {
    // Null when the operator has no method name; only the identity fallback remains.
    const char* method = operatorMethod(op);
    bool cmp = isComparison(op);
    if (method) {
        if (l.t.isObject()) {
            // tryResolve gives null rather than an error when nothing fits, so the right operand
            // can be tried next.
            std::vector<Candidate> cands = unaryMethods(l.t.cls, method);
            std::vector<Type> at{r.t};
            if (const Candidate* k = tryResolve(cands, at, line, method)) {
                CE arg = coerce(std::move(r), k->params[0], line, false);
                // Read after coerce, which may wrap the node, and before the nodes are moved.
                const Form::Kind lk = formKind(l), rk = formKind(arg);
                CE out;
                // An operator a subclass overrides goes through the object's class.
                out.n = k->fn->vslot >= 0
                            ? std::make_unique<VirtualOperatorNode>(k->fn, std::move(l.n), std::move(arg.n), false)
                            : operatorCallNode(k->fn, std::move(l.n), lk, std::move(arg.n), rk, false);
                out.t = k->result;
                // All six comparisons call operator_compare; its Integer sign is then tested for
                // the operator asked.
                if (cmp) {
                    if (!out.t.is(TypeKind::Integer)) compileError(line, err::TypeMismatch, "Operator_Compare must return an Integer");
                    out.n = signTest(op, std::move(out.n));
                    out.t = Type::of(TypeKind::Boolean);
                }
                return out;
            }
        }
        // Reached only when the left operand has no applicable method; ^ has no right-hand form.
        if (r.t.isObject() && op != Op::Pow) {
            // Arithmetic looks for the name with "right" appended (operator_addright); comparisons
            // reuse operator_compare on the right object.
            std::string rightName = cmp ? std::string(method) : std::string(method) + "right";
            std::vector<Candidate> cands = unaryMethods(r.t.cls, rightName);
            std::vector<Type> at{l.t};
            if (const Candidate* k = tryResolve(cands, at, line, rightName)) {
                CE arg = coerce(std::move(l), k->params[0], line, false);
                const Form::Kind lk = formKind(arg), rk = formKind(r);
                CE out;
                out.n = k->fn->vslot >= 0
                            ? std::make_unique<VirtualOperatorNode>(k->fn, std::move(arg.n), std::move(r.n), true)
                            : operatorCallNode(k->fn, std::move(arg.n), lk, std::move(r.n), rk, true);
                out.t = k->result;
                if (cmp) {
                    if (!out.t.is(TypeKind::Integer)) compileError(line, err::TypeMismatch, "Operator_Compare must return an Integer");
                    // The right object compared itself with the left, so the sign is reversed
                    // before the test: a < b is tested as b.compare(a) > 0.
                    out.n = signTest(op, std::make_unique<NegateSignNode>(std::move(out.n)));
                    out.t = Type::of(TypeKind::Boolean);
                }
                return out;
            }
        }
    }
    // With no applicable method, = and <> on references fall back to identity.
    if ((op == Op::Eq || op == Op::Ne) && l.t.isReference() && r.t.isReference()) {
        CE out;
        out.t = Type::of(TypeKind::Boolean);
        out.n = std::make_unique<SameNode>(std::move(l.n), std::move(r.n), op == Op::Ne);
        return out;
    }
    compileError(line, err::UndefinedOperator,
                  "undefined operator: " + typeName(l.t) + " " + opName(op) + " " + typeName(r.t));
}

namespace {

// A value read where it is held (a local, a module variable, an element of a module array at a
// simple index, a property of me), without running anything.
bool isPlace(Form::Kind k) {
    return k == Form::Kind::Local || k == Form::Kind::Global || k == Form::Kind::GlobalElement ||
           k == Form::Kind::OwnField;
}

}  // namespace

// An operand that is a place or a constant is lent to a forwarding operator method rather than
// copied, when nothing evaluated after it can change that place: the left one when the right one
// is a place or a constant too, the right one always (the host call follows it).
ENodePtr Compiler::operatorCallNode(const Function* fn, ENodePtr l, Form::Kind lk, ENodePtr r, Form::Kind rk,
                                    bool selfIsRight) {
    auto node = std::make_unique<OperatorCallNode>(fn, std::move(l), std::move(r), selfIsRight);
    // The left operand can be lent only when the right one runs no code; local + local lends both,
    // while local + call lends neither.
    node->lendRight = isPlace(rk) || rk == Form::Kind::Const;
    node->lendLeft = (isPlace(lk) || lk == Form::Kind::Const) && node->lendRight;
    return node;
}

std::vector<Candidate> Compiler::unaryMethods(ClassInfo* c, const std::string& name) {
    std::vector<Candidate> out;
    auto it = c->methods.find(name);
    if (it == c->methods.end()) return out;
    for (Function* f : it->second)
        if (f->params.size() == 1 && f->result.kind != TypeKind::Void) out.push_back(scriptCandidate(f, 0, false));
    return out;
}

}  // namespace script
