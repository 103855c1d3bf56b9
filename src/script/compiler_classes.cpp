// Compiler: subclasses (Inherits, overriding, Super, IsA) and exceptions (Try, Raise, the
// built-in exception classes).

#include "script/compiler_internal.h"

namespace script {

namespace {

// Lower-cases each byte, giving the case-insensitive keys used in classes_ and for field names.
std::string folded(std::string name) {
    for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

}  // namespace

void Compiler::inheritError(int line, const std::string& what) { compileError(line, err::DuplicateIdentifier, what); }

// Runs in three passes. First it resolves each class's parent. Then it orders the classes parents
// first, rejecting cycles. Finally, for each subclass it copies the parent's fields, merges
// methods, gives overridden methods shared virtual slots and chains destructors, and then builds
// every vtable. Parents come first, so a parent already holds its own ancestors' members when a
// child copies them.
void Compiler::linkClasses(AProgram& ast) {
    std::unordered_map<ClassInfo*, AClass*> decl;
    for (auto& c : ast.classes) {
        ClassInfo* ci = classes_[c->name];
        decl[ci] = c.get();
        if (c->parent.name.empty()) continue;
        Type t = resolveType(c->parent);
        if (!t.isObject()) compileError(c->parent.line, err::InheritsNonClass, c->spelling + " cannot inherit from " + typeName(t));
        ci->parent = t.cls;
    }
    // Parents first; a class met again on its way up inherits from itself.
    std::unordered_map<ClassInfo*, int> state;  // 1 on the way, 2 placed
    std::vector<ClassInfo*> all;
    for (auto& c : ast.classes) {
        std::vector<ClassInfo*> up;
        for (ClassInfo* p = classes_[c->name]; p && decl.count(p) && state[p] != 2; p = p->parent) {
            if (state[p] == 1) compileError(c->line, err::OwnSuperclass, "class '" + c->spelling + "' inherits from itself");
            state[p] = 1;
            up.push_back(p);
        }
        // Reversed, so the topmost ancestor is appended before its descendants.
        for (auto it = up.rbegin(); it != up.rend(); ++it) {
            state[*it] = 2;
            all.push_back(*it);
        }
    }
    for (ClassInfo* ci : all) {
        ClassInfo* p = ci->parent;
        if (!p) continue;
        // linkOrder_ keeps subclasses in parent-first order for inheritDefaults.
        linkOrder_.push_back(ci);
        const AClass& a = *decl[ci];
        for (const ADimVar& v : a.fields)
            if (fieldIndex(p, v.name) >= 0) inheritError(v.line, "property '" + v.spelling + "' is already declared in " + p->spelling);
        for (auto& m : a.methods)
            if (fieldIndex(p, m->name) >= 0) inheritError(m->line, "'" + m->spelling + "' is already a property of " + p->spelling);
        // Inherited fields go first, so each keeps the index it has in the parent and the parent's
        // FieldNodes stay valid. fieldHidden relies on this.
        ci->fields.insert(ci->fields.begin(), p->fields.begin(), p->fields.end());
        for (const auto& [name, inherited] : p->methods) {
            auto mine = ci->methods.find(name);
            if (mine != ci->methods.end() && (name == "constructor" || name == "destructor")) continue;  // its own only
            if (mine == ci->methods.end()) {
                ci->methods[name] = inherited;
                continue;
            }
            const std::vector<Function*> own = mine->second;
            for (Function* f : inherited) {
                Function* over = nullptr;
                for (Function* g : own)
                    if (g->params == f->params && (name != "operator_convert" || g->result == f->result)) over = g;
                if (!over) {
                    mine->second.push_back(f);
                    continue;
                }
                if (over->result != f->result)
                    compileError(over->line, err::DuplicateMethod, "'" + over->display + "' overrides a method of another result type");
                // The first override of a function gives it the next slot from vslots_, and the
                // override shares it. For example, the first override in the program takes slot 0
                // and vslots_ becomes 1.
                if (f->vslot < 0) f->vslot = vslots_++;
                over->vslot = f->vslot;
            }
        }
        if (!ci->destructor) {
            ci->destructor = p->destructor;
        } else if (p->destructor) {  // the class's own Destructor, then its parent's
            // When both classes have a Destructor, this builds one with no parameters that calls
            // the class's own Destructor and then the parent's.
            Function* d = newFunction();
            d->name = "destructor";
            d->display = ci->spelling + ".Destructor()";
            d->owner = ci;
            d->line = ci->destructor->line;
            d->frameSize = 1;
            auto body = std::make_unique<BlockNode>();
            body->body.push_back(std::make_unique<ExprStmtNode>(methodCall(ci->destructor, nullptr, {})));
            body->body.push_back(std::make_unique<ExprStmtNode>(methodCall(p->destructor, nullptr, {})));
            d->body = std::move(body);
            ci->destructor = d;
        }
    }
    // Runs after every slot is assigned, so each vtable gets the full vslots_ size. A child starts
    // from its parent's table, which is complete because parents come first, and overwrites only
    // the slots of functions it owns.
    for (ClassInfo* ci : all) {
        if (ci->parent) ci->vtable = ci->parent->vtable;
        ci->vtable.resize(size_t(vslots_));
        for (const auto& [name, fns] : ci->methods)
            for (Function* g : fns)
                if (g->vslot >= 0 && g->owner == ci) ci->vtable[size_t(g->vslot)] = g;
    }
}

// Copies each inherited field's initial value and array bound from the parent. Going parent-first
// lets a grandparent's values reach a grandchild through the parent.
void Compiler::inheritDefaults() {
    for (ClassInfo* ci : linkOrder_)
        for (size_t i = 0; i < ci->parent->fields.size(); ++i) {
            ci->fields[i].init = ci->parent->fields[i].init;
            ci->fields[i].arrayBound = ci->parent->fields[i].arrayBound;
        }
}

// Finds the class that declared the field by climbing while the index lies below the parent's
// field count. For example, with field 1 in C, a parent P with 3 fields, and P's parent Q with 1,
// the owner is P. Access is allowed only from cls_ derived from that owner.
bool Compiler::fieldHidden(const ClassInfo* c, int field) const {
    if (!c->fields[size_t(field)].isPrivate) return false;
    const ClassInfo* owner = c;
    while (owner->parent && size_t(field) < owner->parent->fields.size()) owner = owner->parent;
    return !derivesFrom(cls_, owner);
}

// Counts parent steps from from's class towards to's class, capped at kClassSteps - 1, and gives 0
// for non-objects.
int Compiler::classDistance(const Type& from, const Type& to) {
    if (!from.isObject() || !to.isObject()) return 0;
    int d = 0;
    for (const ClassInfo* c = from.cls; c && c != to.cls && d < kClassSteps - 1; c = c->parent) ++d;
    return d;
}

bool Compiler::isExceptionName(const std::string& name) {
    for (int k = 0; k < kExceptionKinds; ++k)
        if (folded(exceptionClassName(k)) == name) return true;
    return false;
}

// Builds the exception classes on first use and caches them in exceptions_. If the library already
// made them under the space-prefixed keys, those are reused. The space-prefixed key always names
// the built-in class, while the plain key is bound only when the script has no class of that name.
ClassInfo* const* Compiler::exceptionClasses() {
    if (exceptions_[0]) return exceptions_;
    std::string keys[kExceptionKinds];
    for (int k = 0; k < kExceptionKinds; ++k) keys[k] = folded(exceptionClassName(k));
    if (auto it = classes_.find(" " + keys[0]); it != classes_.end()) {  // made by the library
        for (int k = 0; k < kExceptionKinds; ++k) exceptions_[k] = classes_[" " + keys[k]];
        return exceptions_;
    }
    const Type str = Type::of(TypeKind::String), num = Type::of(TypeKind::Integer);
    std::vector<Function*> ctors;
    for (int k = 0; k < kExceptionKinds; ++k) {
        prog_.classes.push_back(std::make_unique<ClassInfo>());
        ClassInfo* ci = prog_.classes.back().get();
        ci->name = keys[k];
        ci->spelling = exceptionClassName(k);
        ci->exceptionKind = k;
        // For k == 0, exceptions_[0] is still null, so the root has no parent and every other kind
        // inherits from it.
        ci->parent = exceptions_[0];
        exceptions_[k] = ci;
        classes_[" " + keys[k]] = ci;
        if (!classes_.count(keys[k])) classes_[keys[k]] = ci;  // a script's own class of that name wins
        // Each kind gets the three fields directly, in the same order, so Message is field 0 and
        // ErrorNumber is field 1 in every kind.
        const std::pair<const char*, Type> props[] = {
            {"Message", str}, {"ErrorNumber", num}, {" origin", Type::of(TypeKind::Variant)}};
        for (const auto& [spelling, type] : props) {
            FieldInfo fi;
            fi.spelling = spelling;
            fi.name = folded(spelling);
            fi.type = type;
            fi.init = defaultValue(type);
            ci->fields.push_back(std::move(fi));
        }
        if (k == 0) {  // Constructor(), Constructor(message) and Constructor(message, errorNumber)
            for (int n = 0; n <= 2; ++n) {
                Function* fn = newFunction();
                fn->name = "constructor";
                fn->owner = ci;
                if (n >= 1) fn->params.push_back(str);
                if (n == 2) fn->params.push_back(num);
                fn->display = signature(ci->spelling + ".Constructor", fn->params);
                fn->frameSize = 1 + n;
                auto body = std::make_unique<BlockNode>();
                for (int i = 0; i < n; ++i)
                    body->body.push_back(std::make_unique<SetFieldNode>(nullptr, i, std::make_unique<LocalNode>(1 + i)));
                fn->body = std::move(body);
                ctors.push_back(fn);
            }
        }
        ci->methods["constructor"] = ctors;
    }
    return exceptions_;
}

// Super means the parent only inside a method of a class that has a parent. A local, own field,
// constant or global named super keeps its own meaning.
bool Compiler::isSuper(const AExpr& e) const {
    return e.kind == EK::Name && !e.lhs && !e.parens && e.text == "super" && cls_ && fn_ && fn_->owner == cls_ &&
           cls_->parent && !findLocal(e.text) && fieldIndex(cls_, e.text) < 0 && !consts_.count(e.text) &&
           !globals_.count(e.text);
}

// Calls the parent's overload itself through CallNode, with a null object as for the current
// instance. Destructor is refused because linkClasses already chains the destructors.
CE Compiler::superCall(AExpr& e) {
    ClassInfo* p = cls_->parent;
    if (e.text == "destructor")
        compileError(e.line, err::UndefinedIdentifier, "the parent's Destructor runs by itself after this class's");
    auto it = p->methods.find(e.text);
    if (it == p->methods.end())
        compileError(e.line, err::UndefinedIdentifier, "'" + e.spelling + "' is not a method of " + p->spelling);
    std::vector<Candidate> cands;
    for (Function* f : it->second) cands.push_back(scriptCandidate(f, 0, false));
    std::vector<CE> args = values(e.args);
    const Candidate& k = resolve(cands, args, e.line, p->spelling + "." + e.spelling);
    CE out;
    out.t = k.result;
    out.isCall = true;
    out.n = std::make_unique<CallNode>(k.fn, nullptr, convertArgs(std::move(args), k, e.line));  // the parent's own
    return out;
}

// The right-hand side must be a bare class name, and the tested value must be an object or Nil.
CE Compiler::isA(CE object, AExpr& cls, int line) {
    if (cls.kind != EK::Name || cls.lhs || cls.parens) compileError(cls.line, err::Syntax, "IsA needs a class name");
    ATypeName t;
    t.name = cls.text;
    t.spelling = cls.spelling;
    t.line = cls.line;
    Type c = resolveType(t);
    if (!c.isObject()) compileError(cls.line, err::NoSuchClass, "there is no class named '" + cls.spelling + "'");
    if (!object.t.isObject() && !object.t.is(TypeKind::Nil))
        compileError(line, err::TypeMismatch, "IsA tests an object, not " + typeName(object.t));
    CE out;
    out.t = Type::of(TypeKind::Boolean);
    out.n = std::make_unique<IsANode>(std::move(object.n), c.cls);
    return out;
}

// Raise with exactly one argument and no Call keyword is a raise statement only when the name has
// no other meaning: no variable, constant, global, host property, own field or method.
bool Compiler::isRaise(const AStmt& s) {
    const AExpr& t = *s.target;
    if (s.callKeyword || t.kind != EK::Name || t.lhs || t.text != "raise" || t.args.size() != 1) return false;
    // A variable, property or method of that name keeps its meaning.
    if (findLocal(t.text) || consts_.count(t.text) || globals_.count(t.text) || hostProps_.count(t.text)) return false;
    if (cls_ && fn_ && fn_->owner == cls_ && fieldIndex(cls_, t.text) >= 0) return false;
    return gather(t.text).empty();
}

// Calls exceptionClasses to make sure the root exists, then requires an object derived from it.
SNodePtr Compiler::raiseStmt(AStmt& s) {
    ClassInfo* root = exceptionClasses()[0];
    CE v = value(*s.target->args[0]);
    if (!v.t.isObject() || !derivesFrom(v.t.cls, root))
        compileError(s.line, err::ExceptionObjectRequired, "Raise needs an exception object, not " + typeName(v.t));
    return std::make_unique<RaiseNode>(std::move(v.n));
}

// A Catch without a type declares its variable as the root exception class and leaves k.cls unset.
// Each Catch opens a scope for its variable, which closes after its body. The Else body becomes
// finallyBody.
SNodePtr Compiler::tryStmt(AStmt& s) {
    ClassInfo* const* classes = exceptionClasses();
    auto n = std::make_unique<TryNode>();
    std::copy(classes, classes + kExceptionKinds, n->classes);
    n->body = scopedBlock(s.body);
    for (ACatch& c : s.catches) {
        TryNode::Catch k;
        scopes_.emplace_back();
        Type t = Type::object(classes[0]);
        if (!c.type.name.empty()) {
            t = resolveType(c.type);
            if (!t.isObject() || !derivesFrom(t.cls, classes[0]))
                compileError(c.type.line, err::ExceptionObjectRequired, "Catch needs an exception class, not " + typeName(t));
            k.cls = t.cls;
        }
        if (!c.name.empty()) {
            Sym sym;
            sym.slot = newSlot(t);
            sym.type = t;
            scopes_.back()[c.name] = sym;
            k.slot = sym.slot;
        }
        k.body = block(c.body);
        scopes_.pop_back();
        n->catches.push_back(std::move(k));
    }
    if (s.hasElse) n->finallyBody = scopedBlock(s.elseBody);
    return n;
}

}  // namespace script
