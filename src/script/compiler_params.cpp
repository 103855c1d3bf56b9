// Compiler: parameter options. Optional parameters (`Optional k As T`, or `k As T = constant`)
// may be left out at the end of a call and then take their defaults, constants compiled at module
// level the first time a call needs them (or at the end of the compilation). ByRef parameters take
// a place of exactly their type, written back when the call returns (nodes_params.h).

#include "script/compiler_internal.h"

namespace script {

// Marks ByRef parameters and counts the required ones as the position after the last parameter
// without a default; for (a, b = 1, c), required ends at 3, so b's default is never reached by
// leaving b out.
void Compiler::declareParams(Function& fn, AFunction& f, bool isOperator) {
    const size_t n = f.params.size();
    size_t required = 0;
    bool defaults = false;
    for (size_t i = 0; i < n; ++i) {
        const AParam& p = f.params[i];
        if (p.byRef) {
            if (p.optional || p.value) compileError(p.line, err::ByRefDefault, "a ByRef parameter cannot have a default value");
            if (isOperator) compileError(p.line, err::Syntax, "an operator method takes its operand ByVal");
            // byRef is sized only once some parameter is ByRef, so an empty byRef means every
            // parameter is ByVal.
            fn.byRef.resize(n);
            fn.byRef[i] = 1;
        }
        if (p.optional || p.value) defaults = true;
        else required = i + 1;
    }
    // A function with no defaults leaves required and defaults untouched.
    if (!defaults) return;
    fn.required = int(required);
    fn.defaults.resize(n);
    // The defaults are not compiled here; they wait in pendingDefaults_ until settleDefaults is
    // called for this function.
    pendingDefaults_[&fn] = {&fn, &f};
}

// Compiles a function's defaults at most once. The entry is erased before compiling, so a default
// that calls the same function finds nothing pending and does not recurse.
void Compiler::settleDefaults(const Function* fn) {
    auto it = pendingDefaults_.find(fn);
    if (it == pendingDefaults_.end()) return;
    auto [target, def] = it->second;
    pendingDefaults_.erase(it);
    // Only constants are seen from here: no locals, no me.
    auto scopes = std::move(scopes_);
    Function* fnSaved = fn_;
    ClassInfo* clsSaved = cls_;
    const bool mainSaved = isMain_;
    scopes_.assign(1, {});
    fn_ = nullptr;
    cls_ = nullptr;
    isMain_ = false;
    for (size_t i = 0; i < def->params.size(); ++i) {
        AParam& p = def->params[i];
        // An Optional parameter without a written value takes its type's default.
        if (!p.value) {
            target->defaults[i] = defaultValue(target->params[i]);
            continue;
        }
        CE e = value(*p.value);
        // The constant is coerced with narrowing to the parameter type; a conversion that yields a
        // non-constant is refused just below.
        if (e.isConst) e = coerce(std::move(e), target->params[i], p.line, true);
        if (!e.isConst) compileError(p.line, err::NonConstant, "a parameter's default must be a constant");
        target->defaults[i] = e.cv;
    }
    scopes_ = std::move(scopes);
    fn_ = fnSaved;
    cls_ = clsSaved;
    isMain_ = mainSaved;
}

// Settles the function's defaults before reading slot i; when form is given, it describes the
// argument as that constant node.
ENodePtr Compiler::defaultArg(const Candidate& k, size_t i, Form* form) {
    settleDefaults(k.fn);
    auto node = std::make_unique<ConstNode>(k.fn->defaults[i]);
    if (form) {
        *form = Form();
        form->kind = Form::Kind::Const;
        form->node = node.get();
    }
    return node;
}

size_t Compiler::requiredArgs(const Candidate& c) {
    // A negative required count means no defaults were declared, so every parameter is required.
    return c.fn && c.fn->required >= 0 ? size_t(c.fn->required) : c.params.size();
}

// For an anyArray candidate the first argument only needs to be some array. The declared type from
// promote, when present, is used for exact matches, so a sized variable matches its own sized
// parameter as kExact.
int Compiler::argRank(const Candidate& c, size_t i, const Type& t, const Type& declared, bool narrowing) {
    if (c.anyArray && i == 0) return t.array ? kExact : kNoConversion;
    const Type& p = c.params[i];
    const Type& own = declared.kind != TypeKind::Void ? declared : t;
    // A ByRef parameter is written back, so it takes only an argument of exactly its type and no
    // conversion.
    if (hasByRef(c) && c.fn->byRef[i]) return own == p ? kExact : kNoConversion;
    if (own == p) return kExact;
    return rank(t, p, narrowing);
}

CE Compiler::refCall(const Candidate& k, CE* self, ClassInfo* construct, std::vector<CE> args, ExprList& exprs,
                     int line) {
    auto node = std::make_unique<RefCallNode>(k.fn, construct);
    if (self) node->self = std::move(self->n);
    using K = RefCallNode::Arg::Kind;
    for (size_t i = 0; i < k.params.size(); ++i) {
        RefCallNode::Arg a;
        // Trailing arguments left out take their defaults.
        if (i >= args.size()) {
            a.value = defaultArg(k, i, nullptr);
        } else if (!k.fn->byRef[i]) {
            a.value = coerce(std::move(args[i]), k.params[i], line, true).n;
        } else {
            // The argument compiled again as a place; anything that is not one is refused.
            const bool plain = !args[i].isConst && !args[i].isCall && exprs[i]->kind == EK::Name;
            Place p;
            try {
                if (plain) p = place(*exprs[i]);
            } catch (const CompileError&) {
                compileError(exprs[i]->line, err::ByRefExpression, "a ByRef argument must be a variable, property or element");
            }
            if (!plain) compileError(exprs[i]->line, err::ByRefExpression, "a ByRef argument must be a variable, property or element");
            switch (p.kind) {
                case Place::Local: a.kind = K::Local; break;
                case Place::Global: a.kind = K::Global; break;
                case Place::Field: a.kind = K::Field; break;
                case Place::Index: a.kind = K::Index; break;
                case Place::Grid: a.kind = K::Grid; break;
                case Place::Host: a.kind = K::Host; break;
            }
            // The place's parts are carried over so the call node can read the variable and write
            // it back when the call returns.
            a.slot = p.slot;
            a.value = std::move(p.object);
            a.index = std::move(p.index);
            a.indices = std::move(p.indices);
            a.host = p.host;
        }
        node->args.push_back(std::move(a));
    }
    CE out;
    // A constructor call yields the new object and is not marked as a call, so callStmt refuses it
    // as a statement.
    out.t = construct ? Type::object(construct) : k.result;
    out.isCall = !construct;
    out.n = std::move(node);
    return out;
}

}  // namespace script
