// Compiler: statements, declarations of variables and constants, assignments and loops.

#include "script/compiler_internal.h"

namespace script {

SNodePtr Compiler::block(Block& stmts) {
    auto b = std::make_unique<BlockNode>();
    for (StmtPtr& s : stmts) {
        // statement may append more than one node, as dim and selectStmt do.
        statement(*s, b->body);
        // The recorded form holds only while its statement is the last one made.
        if (b->body.empty() || lastStatement_.node != b->body.back().get()) lastStatement_ = BodyForm();
    }
    return b;
}

SNodePtr Compiler::scopedBlock(Block& stmts) {
    // Names declared inside the block are dropped when it ends.
    scopes_.emplace_back();
    SNodePtr b = block(stmts);
    scopes_.pop_back();
    return b;
}

void Compiler::statement(AStmt& s, std::vector<SNodePtr>& out) {
    // Guards against deeply nested statements exhausting the compiler's own stack.
    if (stack_.exhausted()) tooDeep(s.line);
    switch (s.kind) {
        case SK::Dim: return dim(s, out);
        case SK::Const: return constDecl(s);
        case SK::Assign: out.push_back(assign(s)); return;
        case SK::Call: out.push_back(callStmt(s)); return;
        case SK::ReDim: out.push_back(redim(s)); return;
        case SK::If: out.push_back(ifStmt(s)); return;
        case SK::For: out.push_back(forStmt(s)); return;
        case SK::While: case SK::Do: out.push_back(loopStmt(s)); return;
        case SK::Exit: case SK::Continue: out.push_back(jump(s)); return;
        case SK::Return: out.push_back(returnStmt(s)); return;
        // selectStmt first appends the store of the selector to out, then its IfNode is pushed
        // after it.
        case SK::Select: out.push_back(selectStmt(s, out)); return;
        case SK::Try: out.push_back(tryStmt(s)); return;
    }
}

void Compiler::dim(AStmt& s, std::vector<SNodePtr>& out) {
    // Static is refused only in the main body, where there is no method to hold the variable.
    if (s.isStatic && isMain_) compileError(s.line, err::Syntax, "Static declares a variable of a method");
    for (ADimVar& v : s.vars) {
        Type t = resolveType(v.type);
        if (v.isArray) t = arrayType(t, v.dims, v.line);
        ENodePtr init;
        if (v.isArray) {
            ENodePtr bound;
            // The size must convert strictly to Integer.
            if (v.bound) bound = coerceStrict(expr(*v.bound), Type::of(TypeKind::Integer), v.line, err::ArrayBoundsInteger);
            if (v.init) {
                // A sized array cannot also take an initial value.
                if (v.bound) compileError(v.line, err::Syntax, "an array with a size cannot be given a value");
                init = coerce(value(*v.init), t, v.line, true).n;  // shares the array
            } else if (v.dims > 1) {
                // Arrays of more than one dimension are built by newGrid.
                init = newGrid(v, t, std::move(bound));
            } else {
                init = std::make_unique<NewArrayNode>(std::move(bound), defaultValue(t.element()));
            }
        } else if (v.isNew) {
            init = newObject(t, v.newArgs, true, v.line).n;
        } else if (v.init) {
            init = coerce(value(*v.init), t, v.line, true).n;
        } else {
            init = std::make_unique<ConstNode>(defaultValue(t));
        }
        // The initializer is compiled before the name is declared, so a name used inside its own
        // initializer does not resolve to the new variable.
        checkFresh(v.name, v.spelling, v.line);
        if (atModuleLevel()) {
            // A module-level variable gets the next global index, starts from its type's default,
            // and is then set by the initializer where the Dim stands.
            int index = int(prog_.globalInit.size());
            prog_.globalInit.push_back(defaultValue(t));
            prog_.globalNames.push_back(v.spelling);
            globals_[v.name] = {index, t};
            out.push_back(std::make_unique<SetGlobalNode>(index, std::move(init)));
        } else if (s.isStatic) {
            // A Static gets an initializer only when one was written or the variable is an array
            // or New; otherwise none is passed.
            staticVar(v, t, v.init || v.isArray || v.isNew ? std::move(init) : nullptr, out);
        } else {
            Sym sym;
            sym.slot = newSlot(t);
            sym.type = t;
            // A plain local gets a fresh slot in the innermost scope and is set where the Dim
            // stands.
            scopes_.back()[v.name] = sym;
            out.push_back(std::make_unique<SetLocalNode>(sym.slot, std::move(init)));
        }
    }
}

void Compiler::constDecl(AStmt& s) {
    ADimVar& v = s.vars[0];
    // The value must be a constant both before and after coercion to an optional As type.
    CE e = value(*v.init);
    if (!e.isConst) compileError(v.line, err::NonConstant, "a constant needs a constant value");
    if (!v.type.name.empty()) {
        e = coerce(std::move(e), resolveType(v.type), v.line, true);
        if (!e.isConst) compileError(v.line, err::NonConstant, "a constant needs a constant value");
    }
    checkFresh(v.name, v.spelling, v.line);
    Sym sym;
    sym.isConst = true;
    sym.type = e.t;
    sym.cv = e.cv;
    // Module-level constants go to consts_, others to the innermost scope.
    if (atModuleLevel()) consts_[v.name] = sym;
    else scopes_.back()[v.name] = sym;
}

// Resolves an assignment target in this order: element, property of an expression, local, field of
// the current class, constant (refused), global, host property, method (refused), undefined.
Compiler::Place Compiler::place(AExpr& e) {
    if (e.kind != EK::Name) compileError(e.line, err::Syntax, "this cannot be assigned to");
    if (e.parens) {
        // An element: the array itself is an ordinary value.
        AExpr arrayRef;
        arrayRef.kind = EK::Name;
        arrayRef.line = e.line;
        arrayRef.text = e.text;
        arrayRef.spelling = e.spelling;
        arrayRef.lhs = std::move(e.lhs);
        CE arr = name(arrayRef, false);
        e.lhs = std::move(arrayRef.lhs);
        if (!arr.t.array) compileError(e.line, err::NotAnArray, "'" + e.spelling + "' is not an array");
        // Arrays of rank above one are handled by gridPlace.
        if (arr.t.rank > 1) return gridPlace(std::move(arr), e);
        if (e.args.size() != 1) compileError(e.line, e.args.empty() ? err::TooFewSubscripts : err::TooManySubscripts, "an array takes one index");
        Place p;
        p.kind = Place::Index;
        p.object = std::move(arr.n);
        p.index = coerceStrict(value(*e.args[0]), Type::of(TypeKind::Integer), e.line, err::ArrayBoundsInteger);
        p.type = arr.t.element();
        return p;
    }
    Place p;
    if (e.lhs) {
        CE obj = value(*e.lhs);
        if (!obj.t.isObject()) compileError(e.line, err::UndefinedIdentifier, typeName(obj.t) + " has no property '" + e.spelling + "'");
        int fi = fieldIndex(obj.t.cls, e.text);
        if (fi < 0) compileError(e.line, err::UndefinedIdentifier, "'" + e.spelling + "' is not a property of " + obj.t.cls->spelling);
        // A private field is writable only from code of its own class.
        if (obj.t.cls->fields[size_t(fi)].isPrivate && obj.t.cls != cls_)
            compileError(e.line, err::PropertyProtected, "property '" + e.spelling + "' is private to " + obj.t.cls->spelling);
        p.kind = Place::Field;
        p.object = std::move(obj.n);
        p.slot = fi;
        p.type = obj.t.cls->fields[size_t(fi)].type;
        return p;
    }
    if (const Sym* s = findLocal(e.text)) {
        if (s->isConst) compileError(e.line, err::NonConstant, "'" + e.spelling + "' is a constant");
        // A symbol flagged isGlobal is written as a global slot.
        p.kind = s->isGlobal ? Place::Global : Place::Local;
        p.slot = s->slot;
        p.type = s->type;
        return p;
    }
    // A field of the current class is reached without an object expression, and p.object stays
    // empty.
    if (cls_) {
        int fi = fieldIndex(cls_, e.text);
        if (fi >= 0) {
            p.kind = Place::Field;
            p.slot = fi;
            p.type = cls_->fields[size_t(fi)].type;
            return p;
        }
    }
    // Module constants are found before globals, so a global of the same name is never reached
    // here.
    if (consts_.count(e.text)) compileError(e.line, err::NonConstant, "'" + e.spelling + "' is a constant");
    auto g = globals_.find(e.text);
    if (g != globals_.end()) {
        p.kind = Place::Global;
        p.slot = g->second.index;
        p.type = g->second.type;
        return p;
    }
    auto h = hostProps_.find(e.text);
    if (h != hostProps_.end()) {
        p.kind = Place::Host;
        p.host = h->second;
        p.type = h->second->type;
        return p;
    }
    if (!gather(e.text).empty()) compileError(e.line, err::Syntax, "'" + e.spelling + "' is a method and cannot be assigned to");
    compileError(e.line, err::UndefinedIdentifier, "undefined identifier '" + e.spelling + "'");
}

// Turns a resolved place into the matching store node; the value is moved into it.
SNodePtr Compiler::store(Place p, ENodePtr v) {
    switch (p.kind) {
        case Place::Local: return std::make_unique<SetLocalNode>(p.slot, std::move(v));
        case Place::Global: return std::make_unique<SetGlobalNode>(p.slot, std::move(v));
        case Place::Field: return std::make_unique<SetFieldNode>(std::move(p.object), p.slot, std::move(v));
        case Place::Index: return std::make_unique<SetIndexNode>(std::move(p.object), std::move(p.index), std::move(v));
        case Place::Host: return std::make_unique<SetHostNode>(p.host, std::move(v));
        case Place::Grid:
            return std::make_unique<SetGridNode>(std::move(p.object), std::move(p.indices), std::move(v));
    }
    return nullptr;
}

SNodePtr Compiler::assign(AStmt& s) {
    if (AExpr* left = appendShape(s)) return appendAssign(s, *left);
    CE v;
    // The compound value is compiled before place, so the target is compiled twice: once as a
    // value to read and once as a place.
    if (s.compound != Op::None) {
        CE current = value(*s.target);  // the place read once more: "a += b" is "a = a + b"
        v = binary(s.compound, std::move(current), value(*s.value), s.line);
    } else {
        v = value(*s.value);
    }
    Place p = place(*s.target);
    Type t = p.type;
    // A field of the current object with no object expression is recorded as a SetOwnField form,
    // and the slot is kept before p is moved into store.
    const bool ownField = p.kind == Place::Field && !p.object;
    const int field = p.slot;
    CE stored = coerce(std::move(v), t, s.line, true);
    Form value = formOf(stored);
    SNodePtr out = store(std::move(p), std::move(stored.n));
    if (ownField) recordStatement(out.get(), BodyForm::Kind::SetOwnField, std::move(value), field);
    return out;
}

// Detects "s += x" or "s = s + a + b" where s is a plain name; on success it returns the leftmost
// operand and leaves the Add nodes in appendOps_.
AExpr* Compiler::appendShape(AStmt& s) {
    const AExpr& t = *s.target;
    // Cleared first, so appendAssign never sees operators left over from an earlier statement.
    appendOps_.clear();
    if (t.kind != EK::Name || t.lhs || t.parens) return nullptr;
    if (s.compound == Op::Add) return s.target.get();
    if (s.compound != Op::None) return nullptr;
    AExpr* p = s.value.get();
    // Walks the left spine of Add nodes. "s = s + a + b" parses as ((s + a) + b), giving
    // appendOps_ [(s + a) + b, s + a] and ending at s.
    for (; p->kind == EK::Binary && p->op == Op::Add; p = p->lhs.get()) appendOps_.push_back(p);
    if (appendOps_.empty() || p->kind != EK::Name || p->lhs || p->parens || p->text != t.text) return nullptr;
    return p;
}

// Builds the sum left to right, and collects String operands while the accumulator is a
// non-constant String, so they can be appended in one step.
SNodePtr Compiler::appendAssign(AStmt& s, AExpr& leftmost) {
    std::vector<AExpr*> ops = std::move(appendOps_);  // outermost first
    // An empty operator list is how appendShape signals the "+=" form, which has one right-hand
    // operand.
    const bool compound = ops.empty();
    const size_t count = compound ? 1 : ops.size();
    CE acc = value(leftmost);
    bool gathering = acc.t.is(TypeKind::String) && !acc.isConst;
    std::vector<ENodePtr> parts;
    size_t run = 0;
    for (size_t k = 0; k < count; ++k) {
        // Operators are taken innermost first, so operands are added in source order.
        AExpr* op = compound ? nullptr : ops[count - 1 - k];
        const int line = compound ? s.line : op->line;
        CE r = value(compound ? *s.value : *op->rhs);
        // While gathering, String operands are collected and no binary node is built.
        if (gathering && r.t.is(TypeKind::String)) {
            parts.push_back(std::move(r.n));
            continue;
        }
        // The first operand that is not a String flushes the collected parts into the accumulator,
        // and ordinary addition follows from there.
        if (gathering) {
            acc.n = joinParts(std::move(acc.n), parts);
            gathering = false;
        }
        acc = binary(Op::Add, std::move(acc), std::move(r), line);
        // An intermediate sum with no value cannot take a further operand.
        if (k + 1 < count && acc.t.kind == TypeKind::Void) noValue(line);
        // Every kChainRun additions, a non-constant chain is flattened to keep its nesting
        // bounded.
        if (++run == kChainRun) {
            run = 0;
            if (!acc.isConst) acc.n = flattenChain(std::move(acc.n), kChainRun);
        }
    }
    if (!compound && acc.t.kind == TypeKind::Void) noValue(s.value->line);
    Place p = place(*s.target);
    // If everything was gathered into a String local or global, the value read into acc is not
    // stored; an AppendNode appends the parts in place.
    if (gathering && (p.kind == Place::Local || p.kind == Place::Global) && p.type.is(TypeKind::String))
        return std::make_unique<AppendNode>(p.kind == Place::Global, p.slot, std::move(parts));
    // A String host property with an append hook gets the same treatment.
    if (gathering && p.kind == Place::Host && p.type.is(TypeKind::String) && p.host->append)
        return std::make_unique<HostAppendNode>(p.host, std::move(parts));
    // Any other target gets the joined value, coerced and stored as in assign.
    if (gathering) acc.n = joinParts(std::move(acc.n), parts);
    Type t = p.type;
    return store(std::move(p), coerce(std::move(acc), t, s.line, true).n);
}

// Chains the parts onto left as nested ConcatNodes, flattening every kChainRun links; parts is
// emptied, so the caller can reuse it.
ENodePtr Compiler::joinParts(ENodePtr left, std::vector<ENodePtr>& parts) {
    size_t run = 0;
    for (ENodePtr& part : parts) {
        left = std::make_unique<ConcatNode>(std::move(left), std::move(part));
        if (++run == kChainRun) {
            run = 0;
            left = flattenChain(std::move(left), kChainRun);
        }
    }
    parts.clear();
    return left;
}

SNodePtr Compiler::callStmt(AStmt& s) {
    // A Raise statement is compiled by raiseStmt and not as a call.
    if (isRaise(s)) return raiseStmt(s);
    CE c = name(*s.target, true);
    // Only a real call is a statement; a constructor (isCall false) or a plain value is refused.
    if (!c.isCall) compileError(s.line, s.callKeyword ? err::IllegalCall : err::Syntax, "this is not a statement");
    // A function result may be dropped only when the statement uses the Call keyword.
    if (c.t.kind != TypeKind::Void && !s.callKeyword)
        compileError(s.line, err::IgnoredResult, "the result of a function call cannot be ignored (use Call)");
    Form form = formOf(c);
    SNodePtr out = std::make_unique<ExprStmtNode>(std::move(c.n));
    recordStatement(out.get(), BodyForm::Kind::Call, std::move(form));
    return out;
}

SNodePtr Compiler::redim(AStmt& s) {
    CE arr = value(*s.target);
    if (!arr.t.array) compileError(s.line, err::NotAnArray, "ReDim needs an array");
    // Arrays of rank above one are handled by redimGrid.
    if (arr.t.rank > 1) return redimGrid(s, std::move(arr));
    // A one-dimensional ReDim accepts no entries in s.conds.
    if (!s.conds.empty()) compileError(s.line, err::Syntax, "ReDim needs an array and one new upper bound");
    ENodePtr bound = coerceStrict(value(*s.value), Type::of(TypeKind::Integer), s.line, err::ArrayBoundsInteger);
    return std::make_unique<ReDimNode>(std::move(arr.n), std::move(bound));
}

ENodePtr Compiler::condition(AExpr& e) {
    CE c = value(e);
    // No conversion to Boolean is made; any other type is an error.
    if (!c.t.is(TypeKind::Boolean)) compileError(e.line, err::TypeMismatch, "a condition must be Boolean, not " + typeName(c.t));
    return std::move(c.n);
}

SNodePtr Compiler::ifStmt(AStmt& s) {
    auto n = std::make_unique<IfNode>();
    // There can be one more block than conditions; that last block, with no condition, is the
    // Else.
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        if (i < s.conds.size()) n->conds.push_back(condition(*s.conds[i]));
        n->blocks.push_back(scopedBlock(s.blocks[i]));
    }
    return n;
}

SNodePtr Compiler::forStmt(AStmt& s) {
    if (s.each) return forEachStmt(s);
    // The outer scope holds a loop variable declared in the header, and the body gets its own
    // scope inside it.
    scopes_.emplace_back();
    auto n = std::make_unique<ForNode>();
    forHeader(s, *n);
    loops_.push_back(LoopKind::For);
    n->body = scopedBlock(s.body);
    loops_.pop_back();
    scopes_.pop_back();
    return n;
}

// Fills the loop variable, its bounds, step and direction, and converts the bounds and step to the
// variable's type.
void Compiler::forHeader(AStmt& s, ForNode& node) {
    ForNode* n = &node;
    n->downTo = s.downTo;
    Type t;
    if (!s.varType.name.empty()) {
        t = resolveType(s.varType);
        Sym sym;
        sym.slot = newSlot(t);
        sym.type = t;
        n->global = false;
        n->slot = sym.slot;
        // The bounds are read before the variable exists.
        n->from = coerce(value(*s.value), t, s.line, true).n;
        n->to = coerce(value(*s.limit), t, s.line, true).n;
        if (s.step) n->step = coerce(value(*s.step), t, s.line, true).n;
        // The new variable is declared only after the bounds, step and coercions are compiled.
        scopes_.back()[s.name] = sym;
    } else {
        // Without an As type, the counter must be an existing local or global variable that is not
        // a constant.
        if (const Sym* sym = findLocal(s.name)) {
            if (sym->isConst) compileError(s.line, err::NonConstant, "a constant cannot count a loop");
            n->global = sym->isGlobal;
            n->slot = sym->slot;
            t = sym->type;
        } else if (auto g = globals_.find(s.name); g != globals_.end()) {
            n->global = true;
            n->slot = g->second.index;
            t = g->second.type;
        } else {
            compileError(s.line, err::UndefinedIdentifier, "undefined loop variable '" + s.spelling + "'");
        }
        n->from = coerce(value(*s.value), t, s.line, true).n;
        n->to = coerce(value(*s.limit), t, s.line, true).n;
        if (s.step) n->step = coerce(value(*s.step), t, s.line, true).n;
    }
    // The type is checked only after the bounds were coerced to it.
    if (!t.isNumber()) compileError(s.line, err::TypeMismatch, "a loop variable must be a number");
    n->isDouble = t.is(TypeKind::Double);
    // A Next that names a different variable is refused.
    if (s.nextNamed && s.nextName != s.name)
        compileError(s.nextLine, err::NextVariable, "this Next does not match the For variable '" + s.spelling + "'");
}

// Handles While and Do: a pre test, a post test, or both, each possibly inverted by its Until
// flag.
SNodePtr Compiler::loopStmt(AStmt& s) {
    auto n = std::make_unique<WhileNode>();
    n->isWhile = s.kind == SK::While;
    if (s.value) n->pre = condition(*s.value);
    if (s.limit) n->post = condition(*s.limit);
    n->preUntil = s.preUntil;
    n->postUntil = s.postUntil;
    loops_.push_back(n->isWhile ? LoopKind::While : LoopKind::Do);
    n->body = scopedBlock(s.body);
    loops_.pop_back();
    return n;
}

// An unqualified Exit or Continue applies to the innermost loop, or to the method when no loop
// encloses it.
SNodePtr Compiler::jump(AStmt& s) {
    LoopKind k = s.loop;
    if (k == LoopKind::Any) k = loops_.empty() ? LoopKind::Method : loops_.back();
    bool isExit = s.kind == SK::Exit;
    if (k == LoopKind::Method) {
        if (!isExit) compileError(s.line, err::Syntax, "Continue outside a loop");
        // Exit outside any loop returns from the method; Continue there is an error.
        return std::make_unique<JumpNode>(Flow::Return);
    }
    bool found = false;
    // A named loop kind must enclose the statement at some depth.
    for (LoopKind l : loops_) found = found || l == k;
    if (!found) compileError(s.line, err::Syntax, std::string(isExit ? "Exit" : "Continue") + " outside a matching loop");
    switch (k) {
        case LoopKind::For: return std::make_unique<JumpNode>(isExit ? Flow::ExitFor : Flow::ContinueFor);
        case LoopKind::While: return std::make_unique<JumpNode>(isExit ? Flow::ExitWhile : Flow::ContinueWhile);
        // Any other kind reaching here is treated as Do.
        default: return std::make_unique<JumpNode>(isExit ? Flow::ExitDo : Flow::ContinueDo);
    }
}

// Assumes fn_ is set.
SNodePtr Compiler::returnStmt(AStmt& s) {
    Type r = fn_->result;
    if (r.kind == TypeKind::Void) {
        if (s.value) {
            bool declaredFunction = false;
            // The declaration decides which error a returned value gets when the result is Void: a
            // Function without a type, or a Sub.
            for (auto& [f, def] : bodies_)
                if (f == fn_) declaredFunction = !def->isSub;
            compileError(s.line, declaredFunction ? err::ReturnWithoutType : err::ReturnValueFromSub,
                         "cannot return a value from here");
        }
        return std::make_unique<ReturnNode>(nullptr);
    }
    if (!s.value) compileError(s.line, err::Syntax, "Return needs a value in a Function");
    CE v = coerce(value(*s.value), r, s.line, true);
    Form form = formOf(v);
    SNodePtr out = std::make_unique<ReturnNode>(std::move(v.n));
    recordStatement(out.get(), BodyForm::Kind::Return, std::move(form));
    return out;
}

// Lowers Select Case to an IfNode: the selector is computed once into a fresh local slot, whose
// store is appended to out before the IfNode is pushed.
SNodePtr Compiler::selectStmt(AStmt& s, std::vector<SNodePtr>& out) {
    CE sel = value(*s.value);
    if (sel.t.array || sel.t.kind == TypeKind::Void || sel.t.kind == TypeKind::Nil)
        compileError(s.line, err::SelectType, "Select Case does not support " + typeName(sel.t));
    Type t = sel.t;
    int slot = newSlot(t);
    out.push_back(std::make_unique<SetLocalNode>(slot, std::move(sel.n)));
    // Each use reads the slot again, so the selector expression is never evaluated twice.
    auto load = [&]() {
        CE c;
        c.n = std::make_unique<LocalNode>(slot);
        c.t = t;
        return c;
    };
    auto n = std::make_unique<IfNode>();
    for (ACase& c : s.cases) {
        CE cond;
        bool first = true;
        // Items are joined with Or. For example, "Case 1 To 3, 5" becomes (x >= 1 And x <= 3) Or x
        // = 5.
        for (ACaseItem& item : c.items) {
            CE test;
            if (item.kind == CaseKind::Range) {
                CE lo = binary(Op::Ge, load(), value(*item.a), item.line);
                CE hi = binary(Op::Le, load(), value(*item.b), item.line);
                test = binary(Op::And, std::move(lo), std::move(hi), item.line);
            } else {
                // An Is item uses its own comparison; a plain item tests equality.
                test = binary(item.kind == CaseKind::Is ? item.op : Op::Eq, load(), value(*item.a), item.line);
            }
            // A comparison that does not yield Boolean means the item's type cannot be compared
            // with the selector.
            if (!test.t.is(TypeKind::Boolean)) compileError(item.line, err::TypeMismatch, "this Case cannot be compared");
            cond = first ? std::move(test) : binary(Op::Or, std::move(cond), std::move(test), item.line);
            first = false;
        }
        n->conds.push_back(std::move(cond.n));
        n->blocks.push_back(scopedBlock(c.body));
    }
    // Case Else becomes a final block with no condition.
    if (s.hasElse) n->blocks.push_back(scopedBlock(s.elseBody));
    return n;
}

}  // namespace script
