// Compiler: declarations of classes, properties and functions, function bodies, and the
// library a program may go on from; compileProgram.

#include "script/compiler_internal.h"

#include <typeinfo>

namespace script {

// Compiles a parsed program into the Program's classes and functions in a fixed order of passes,
// optionally continuing from a compiled library whose classes, functions, globals, constants and
// global slots are copied in first. All classes, members, parents and functions are declared
// before any body is compiled, so a body may name anything declared later. Once every body and
// default argument is settled, each function except main is checked for a forward to a host call;
// this needs every getter and setter already found. A class whose destructor forwards a single own
// field to the host records that host and field as its quick ending. The namespace helpers keep a
// per-thread cache of libraries and decide when compileProgram may compile only the text after the
// library.
void Compiler::run(AProgram& ast, const Library* base) {
    if (base) {
        base_ = base;
        classes_ = base->classes;
        funcs_ = base->funcs;
        globals_ = base->globals;
        consts_ = base->consts;
        prog_.globalInit = base->program.globalInit;
        prog_.globalNames = base->program.globalNames;
    }
    declareClasses(ast);
    declareMembers(ast);
    linkClasses(ast);
    declareFunctions(ast);
    compileMain(ast);
    for (auto& [fn, def] : bodies_) compileBody(*fn, *def);
    while (!pendingDefaults_.empty()) settleDefaults(pendingDefaults_.begin()->first);
    for (auto& fn : prog_.functions)  // needs every getter and setter known
        if (fn.get() != prog_.main) findForward(*fn);  // the main part is never called
    for (auto& c : prog_.classes) {
        c->quickEnd = endsQuickly(*c);
        const Forward* fw = c->quickEnd && c->destructor ? c->destructor->forward.get() : nullptr;
        if (fw && fw->nargs == 1 && fw->args[0].kind == Forward::Kind::SlotField && fw->args[0].slot == 0 && !fw->wrap) {
            c->endHost = fw->host;
            c->endField = fw->args[0].field;
        }
    }
    settleFields(ast);
    inheritDefaults();
}

// Functions are owned through unique_ptr, so the returned pointer stays valid as the vector grows.
Function* Compiler::newFunction() {
    prog_.functions.push_back(std::make_unique<Function>());
    return prog_.functions.back().get();
}

// Built-in names map straight to kinds, with "integer" and "int32" giving the same type. Any other
// name must be a class, and exception classes are created on first mention before the lookup is
// tried again. The array flag from the type name is applied last, and only more than one dimension
// goes through arrayType.
Type Compiler::resolveType(const ATypeName& t) {
    Type r;
    const std::string& n = t.name;
    if (n == "integer" || n == "int32") r = Type::of(TypeKind::Integer);
    else if (n == "double") r = Type::of(TypeKind::Double);
    else if (sizedType(n, r.kind)) r.array = false;
    else if (n == "string") r = Type::of(TypeKind::String);
    else if (n == "boolean") r = Type::of(TypeKind::Boolean);
    else if (n == "variant") r = Type::of(TypeKind::Variant);
    else {
        auto it = classes_.find(n);
        if (it == classes_.end() && isExceptionName(n)) {
            exceptionClasses();
            it = classes_.find(n);
        }
        if (it == classes_.end()) compileError(t.line, err::NoSuchClass, "there is no class named '" + t.spelling + "'");
        r = Type::object(it->second);
    }
    r.array = t.array;
    if (t.array && t.dims > 1) r = arrayType(r, t.dims, t.line);
    return r;
}

// Only creates named, empty ClassInfo entries, so later passes can let any class refer to any
// other. A name already in classes_, including one copied from a library, is a duplicate.
void Compiler::declareClasses(AProgram& ast) {
    for (auto& c : ast.classes) {
        if (classes_.count(c->name)) compileError(c->line, err::DuplicateIdentifier, "class '" + c->spelling + "' is already declared");
        prog_.classes.push_back(std::make_unique<ClassInfo>());
        ClassInfo* ci = prog_.classes.back().get();
        ci->name = c->name;
        ci->spelling = c->spelling;
        ci->line = c->line;
        classes_[c->name] = ci;
    }
}

// Parameter and result types are resolved here, so every class must already be declared. The
// function is queued in bodies_ and its body is compiled later by compileBody. Duplicate
// parameters are found by their stored name, not their spelling.
Function* Compiler::declareFunction(AFunction& f, ClassInfo* owner) {
    Function* fn = newFunction();
    fn->name = f.name;
    fn->owner = owner;
    fn->isPrivate = f.isPrivate;
    fn->line = f.line;
    std::unordered_map<std::string, int> seen;
    for (AParam& p : f.params) {
        if (seen.count(p.name)) compileError(p.line, err::DuplicateIdentifier, "parameter '" + p.spelling + "' is already declared");
        seen[p.name] = 1;
        fn->params.push_back(resolveType(p.type));
    }
    // An rfind from position 0 matches only at the start, so this is a prefix test for operator
    // methods of a class.
    declareParams(*fn, f, owner && f.name.rfind("operator_", 0) == 0);
    // An empty result name means the function returns nothing (Void).
    fn->result = f.ret.name.empty() ? Type::of(TypeKind::Void) : resolveType(f.ret);
    // The display text is the owner's spelling, a dot, the function's spelling and its parameter
    // signature; Static locals are named after it.
    fn->display = signature((owner ? owner->spelling + "." : std::string()) + f.spelling, fn->params);
    bodies_.emplace_back(fn, &f);
    return fn;
}

// Two overloads clash when their parameter types are equal, except conversion operators, which may
// also differ by result type alone.
void Compiler::addOverload(std::vector<Function*>& set, Function* fn, int line, const std::string& spelling) {
    for (Function* other : set)
        if (other->params == fn->params &&
            (fn->name != "operator_convert" || other->result == fn->result))  // convert-to differs by result
            compileError(line, err::DuplicateMethod, "'" + spelling + "' is already declared with these parameter types");
    set.push_back(fn);
}

void Compiler::declareMembers(AProgram& ast) {
    for (auto& c : ast.classes) {
        ClassInfo* ci = classes_[c->name];
        // Each property is checked only against the entries already in ci->fields at this point.
        for (ADimVar& v : c->fields) {
            for (const FieldInfo& fi : ci->fields)
                if (fi.name == v.name) compileError(v.line, err::DuplicateIdentifier, "property '" + v.spelling + "' is already declared");
            FieldInfo fi;
            fi.name = v.name;
            fi.spelling = v.spelling;
            fi.line = v.line;
            fi.isPrivate = v.isPrivate;
            fi.type = resolveType(v.type);
            if (v.isArray) fi.type = arrayType(fi.type, v.dims, v.line);
            // A property of several dimensions gets one bound per dimension, each -1 until
            // settleFields reads the constant bounds.
            if (v.dims > 1) fi.bounds.assign(size_t(v.dims), -1);
            // The type's default value stands until an explicit initializer replaces it in
            // settleFields.
            fi.init = defaultValue(fi.type);
            ci->fields.push_back(std::move(fi));
        }
        // A method may not share a name with a property; methods of one name form the overload set
        // in ci->methods.
        for (auto& m : c->methods) {
            Function* fn = declareFunction(*m, ci);
            if (m->name == "destructor") {
                if (!fn->params.empty()) compileError(m->line, err::DestructorParams, "a Destructor takes no parameters");
                ci->destructor = fn;
            }
            if ((m->name == "constructor" || m->name == "destructor") && fn->result.kind != TypeKind::Void)
                compileError(m->line, err::Syntax, "a " + m->spelling + " has no result");
            for (const FieldInfo& fi : ci->fields)
                if (fi.name == m->name) compileError(m->line, err::DuplicateIdentifier, "'" + m->spelling + "' is already a property");
            addOverload(ci->methods[m->name], fn, m->line, m->spelling);
        }
    }
}

// funcs_ already holds a library's functions, so a new function of the same name joins that
// overload set and is checked against it.
void Compiler::declareFunctions(AProgram& ast) {
    for (auto& f : ast.functions) {
        Function* fn = declareFunction(*f, nullptr);
        if (classes_.count(f->name)) compileError(f->line, err::DuplicateIdentifier, "'" + f->spelling + "' is already a class");
        addOverload(funcs_[f->name], fn, f->line, f->spelling);
    }
}

// Runs after linkClasses, so ci->fields begins with the parent's fields. Bounds and defaults are
// compiled with the class set but no function and no local scope, and must fold to constants.
void Compiler::settleFields(AProgram& ast) {
    for (auto& c : ast.classes) {
        ClassInfo* ci = classes_[c->name];
        cls_ = ci;
        fn_ = nullptr;
        scopes_.clear();
        for (size_t i = 0; i < c->fields.size(); ++i) {
            ADimVar& v = c->fields[i];
            // The class's own property i sits after the parent's fields; e.g. with a parent of 3
            // fields, own property 0 is ci->fields[3].
            FieldInfo& fi = ci->fields[i + (ci->parent ? ci->parent->fields.size() : 0)];
            if (v.isArray && v.bound) {
                CE b = expr(*v.bound);
                if (!b.isConst || !b.t.is(TypeKind::Integer))
                    compileError(v.line, err::ArrayBoundsConstant, "array bounds must be constant integers");
                // A bound of -1 means an empty array, and bound+1 elements must not exceed
                // kMaxArrayLength; widening before adding one keeps the largest bound from
                // wrapping.
                if (b.cv.i < -1 || size_t(int64_t(b.cv.i) + 1) > kMaxArrayLength)
                    compileError(v.line, err::Syntax, "array bound out of range");
                fi.arrayBound = b.cv.i;
                if (v.dims > 1) settleBounds(v, fi);
            }
            if (v.init) {
                CE e = expr(*v.init);
                if (!e.isConst) compileError(v.line, err::NonConstant, "a property's default must be a constant");
                // The conversion must also give a constant; a conversion that does not fold is
                // rejected like a non-constant initializer.
                CE conv = coerce(std::move(e), fi.type, v.line, true);
                if (!conv.isConst) compileError(v.line, err::NonConstant, "a property's default must be a constant");
                fi.init = conv.cv;
            }
            if (v.isNew) compileError(v.line, err::Syntax, "a property cannot be declared As New");
        }
    }
}

// Compiles the module-level statements into the (main) function. With a library, its main scope
// and slot types are restored so its module variables keep their slots, and new locals continue
// after them.
void Compiler::compileMain(AProgram& ast) {
    Function* fn = newFunction();
    fn->name = "(main)";
    fn->display = "(main)";
    prog_.main = fn;
    beginFunction(fn, nullptr);
    if (base_) {  // the library's module-level statements run first, in the same frame
        scopes_.back() = base_->mainScope;
        slotTypes_ = base_->mainSlotTypes;
        nextSlot_ = int(slotTypes_.size());
    }
    isMain_ = true;
    // Class constants are declared first, while isMain_ is set, before any module statement.
    for (auto& c : ast.classes)  // a class's constants are visible everywhere
        for (StmtPtr& k : c->consts) constDecl(*k);
    fn->body = block(ast.main);
    // The library's main body runs first and the new statements follow it in the same frame.
    if (base_) fn->body = std::make_unique<JoinedBlockNode>(base_->program.main->body.get(), std::move(fn->body));
    isMain_ = false;
    // mainScope_ and mainSlotTypes_, the latter set in endFunction, are what exportTo hands to a
    // program that continues from this library.
    mainScope_ = scopes_.front();
    endFunction(fn);
}

// Copies only the name tables and main-scope state; the compiled functions are already in the
// Program the Compiler was built on.
void Compiler::exportTo(Library& lib) const {
    lib.classes = classes_;
    lib.funcs = funcs_;
    lib.globals = globals_;
    lib.consts = consts_;
    lib.mainScope = mainScope_;
    lib.mainSlotTypes = mainSlotTypes_;
}

void Compiler::compileBody(Function& fn, AFunction& def) {
    beginFunction(&fn, fn.owner);
    // Parameter i lives in slot argBase()+i, and new locals are numbered from argEnd().
    for (size_t i = 0; i < def.params.size(); ++i) {
        Sym s;
        s.slot = fn.argBase() + int(i);
        s.type = fn.params[i];
        scopes_.back()[def.params[i].name] = s;
    }
    nextSlot_ = fn.argEnd();
    fn.body = block(def.body);
    endFunction(&fn);
    auto* b = static_cast<BlockNode*>(fn.body.get());
    // A body form is kept only when the body is one statement, that statement was the last one
    // recordStatement saw, and the frame holds nothing beyond the arguments; findShortcut and
    // findForward rely on it.
    if (b->body.size() == 1 && lastStatement_.node == b->body[0].get() && fn.frameSize == fn.argEnd())
        bodyForms_[&fn] = std::move(lastStatement_);
    // Reset so the next body cannot inherit this one's form.
    lastStatement_ = BodyForm();
    findShortcut(fn);
}

// Each call overwrites the last, so only the final statement compiled before a body ends can
// become its body form.
void Compiler::recordStatement(const SNode* stmt, BodyForm::Kind k, Form value, int field) {
    lastStatement_.kind = k;
    lastStatement_.node = stmt;
    lastStatement_.field = field;
    lastStatement_.value = std::move(value);
}

// A method taking no parameters whose sole statement returns an own field becomes a getter of that
// field. A method whose sole statement stores a local of slot 1 or above in an own field becomes a
// setter, with its field and argument slot recorded for findForward.
void Compiler::findShortcut(Function& fn) {
    auto it = bodyForms_.find(&fn);
    if (!fn.owner || it == bodyForms_.end()) return;
    const BodyForm& b = it->second;
    if (b.kind == BodyForm::Kind::Return) {
        if (b.value.kind == Form::Kind::OwnField && fn.params.empty()) fn.getterField = b.value.field;
    } else if (b.kind == BodyForm::Kind::SetOwnField) {
        if (b.value.kind == Form::Kind::Local && b.value.slot >= 1) {
            fn.setterField = b.field;
            fn.setterSlot = b.value.slot;
        }
    }
}

// Maps one argument form of a host call to how a forward supplies it: a parameter slot inside the
// argument range, a constant, a parameter converted to double, or a field read from slot 0 or from
// a parameter. A getter counts only if it is a field getter; without an object it reads slot 0 and
// needs an owning class. Any other form makes the forward fail.
bool Compiler::forwardArg(const Function& fn, const Form& e, Forward::Arg& out) {
    auto param = [&](int slot) {
        if (slot < 0 || slot >= fn.argEnd()) return false;
        out.slot = slot;
        return true;
    };
    switch (e.kind) {
        case Form::Kind::Local:
            out.kind = Forward::Kind::Slot;
            return param(e.slot);
        case Form::Kind::Const:
            out.kind = Forward::Kind::Const;
            out.constant = static_cast<const ConstNode*>(e.node)->v;  // a Const form is its ConstNode
            return true;
        case Form::Kind::LocalToDouble:
            out.kind = Forward::Kind::SlotToDouble;
            return param(e.slot);
        case Form::Kind::OwnField:
            if (!fn.owner) return false;
            out.kind = Forward::Kind::SlotField;
            out.slot = 0;
            out.field = e.field;
            return true;
        case Form::Kind::Getter:
            if (e.fn->getterField < 0) return false;
            out.kind = Forward::Kind::SlotField;
            out.field = e.fn->getterField;
            out.getter = e.fn;
            if (e.slot < 0) {  // on me, implied
                out.slot = 0;
                return fn.owner != nullptr;
            }
            return param(e.slot);
        default: return false;
    }
}

// A class ends quickly only if every field is integer, double or boolean and its destructor, if it
// has one, forwards to the host with only own fields or constants as arguments. It runs after
// findForward has set the destructor's forward.
bool Compiler::endsQuickly(const ClassInfo& c) {
    for (const FieldInfo& fi : c.fields)
        if (!fi.type.is(TypeKind::Integer) && !fi.type.is(TypeKind::Double) && !fi.type.is(TypeKind::Boolean))
            return false;
    if (!c.destructor) return true;
    const Forward* fw = c.destructor->forward.get();
    if (!fw) return false;
    for (int i = 0; i < fw->nargs; ++i)
        if (fw->args[i].kind != Forward::Kind::SlotField && fw->args[i].kind != Forward::Kind::Const) return false;
    return true;
}

// Turns a single-statement body into a direct host call: a Sub whose one statement calls the host,
// or a Return of a host call, possibly wrapped in New of a class whose Constructor is a setter. It
// allows at most 4 argument slots and 4 host arguments.
void Compiler::findForward(Function& fn) {
    auto it = bodyForms_.find(&fn);
    if (!fn.body || fn.argEnd() > 4 || it == bodyForms_.end()) return;
    const BodyForm& b = it->second;
    auto fw = std::make_unique<Forward>();
    const Form* e = &b.value;
    if (b.kind == BodyForm::Kind::Return) {
        // E.g. Return New P(H(x), 0) where P's Constructor has setterSlot 1: argument 0 is the
        // host call, the rest must be constants, and the forward wraps H's result into that field
        // of a new P.
        if (e->kind == Form::Kind::New) {
            const Function* k = e->fn;
            if (!k || k->setterField < 0) return;
            // The Constructor stores one argument and ignores the rest: those must be constants.
            for (size_t i = 0; i < e->args.size(); ++i)
                if (int(i) != k->setterSlot - 1 && e->args[i].kind != Form::Kind::Const) return;
            fw->wrap = e->cls;
            fw->wrapField = k->setterField;
            e = &e->args[size_t(k->setterSlot - 1)];
        }
    } else if (b.kind == BodyForm::Kind::Call) {
        if (fn.result.kind != TypeKind::Void) return;  // a Function would return its default
    } else {
        return;
    }
    if (e->kind != Form::Kind::HostCall || e->args.size() > 4) return;
    // Without a wrap, a Sub may forward only to a host call that has no result.
    if (!fw->wrap && fn.result.kind == TypeKind::Void && e->host->result.kind != TypeKind::Void) return;
    for (size_t i = 0; i < e->args.size(); ++i)
        if (!forwardArg(fn, e->args[i], fw->args[i])) return;
    fw->host = e->host;
    fw->nargs = int(e->args.size());
    fn.forward = std::move(fw);
}

// Resets all per-function state. slotTypes_[k] is the type of slot argEnd()+k, because locals are
// numbered from argEnd().
void Compiler::beginFunction(Function* fn, ClassInfo* owner) {
    fn_ = fn;
    cls_ = owner;
    scopes_.clear();
    scopes_.emplace_back();
    slotTypes_.clear();
    loops_.clear();
    nextSlot_ = fn->argEnd();
}

void Compiler::endFunction(Function* fn) {
    // Main's slot types are kept for exportTo, so a program built on a library can restore them.
    if (fn == prog_.main) mainSlotTypes_ = slotTypes_;
    fn->frameSize = nextSlot_;
    fn->slotInit.clear();
    for (const Type& t : slotTypes_) fn->slotInit.push_back(defaultValue(t));
    fn->resultInit = fn->result.kind == TypeKind::Void ? Value() : defaultValue(fn->result);
}

// Slots are handed out in order and scope exits do not return them, so frameSize counts every slot
// ever made in the function.
int Compiler::newSlot(const Type& t) {
    slotTypes_.push_back(t);
    return nextSlot_++;
}

// Searches innermost scope first, so an inner declaration hides an outer one; null when no scope
// has the name.
const Sym* Compiler::findLocal(const std::string& name) const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
        auto f = it->find(name);
        if (f != it->end()) return &f->second;
    }
    return nullptr;
}

// Linear search by stored name; -1 when the class has no such field.
int Compiler::fieldIndex(ClassInfo* c, const std::string& name) const {
    for (size_t i = 0; i < c->fields.size(); ++i)
        if (c->fields[i].name == name) return int(i);
    return -1;
}

// Only the innermost scope is checked, so a nested block may reuse an outer local's name; at
// module level, globals and constants, including a library's, also count.
void Compiler::checkFresh(const std::string& name, const std::string& spelling, int line) {
    if (scopes_.back().count(name)) compileError(line, err::DuplicateIdentifier, "'" + spelling + "' is already declared");
    if (atModuleLevel() && (globals_.count(name) || consts_.count(name)))
        compileError(line, err::DuplicateIdentifier, "'" + spelling + "' is already declared");
}

namespace {

// What tells one context's bindings from another's: its class and each binding's name, types and
// target. Two contexts with the same key run the same compiled calls.
std::string bindingKey(const XojoScript* host) {
    // A null host gives an empty key.
    if (!host) return std::string();
    // The dynamic type of the host tells context classes apart.
    std::string key = typeid(*host).name();
    for (const HostMethod& m : host->boundMethods()) {
        key += '\n';
        key += m.display;
        key += '(';
        for (const Type& t : m.params) key += typeName(t) + ",";
        key += ')' + typeName(m.result);
        // Thunk and target are appended as raw pointer bytes, so the same signature bound to
        // another function or object gives another key.
        key.append(reinterpret_cast<const char*>(&m.thunk), sizeof m.thunk);
        key.append(reinterpret_cast<const char*>(m.target), sizeof m.target);
    }
    for (const HostProperty& p : host->boundProperties()) key += "\n." + p.display + " " + typeName(p.type);
    return key;
}

// The library compiled on its own, or null when it does not compile cleanly by itself or ends in
// a line continuation (then only the whole text says what it means).
std::shared_ptr<const Library> compileLibrary(const std::string& text, Target target, const XojoScript* host,
                                              std::string bindings) {
    auto lib = std::make_shared<Library>();
    lib->text = text;
    lib->target = target;
    lib->bindings = std::move(bindings);
    // The Compiler below is given the library's own copies of the bindings.
    if (host) {
        lib->methods = host->boundMethods();
        lib->properties = host->boundProperties();
    }
    try {
        bool continued = false;
        std::vector<Token> tokens = lexPart(text, target, 0, &continued);
        // A library ending in a line continuation would join its last line with the following
        // text, so it is never compiled alone.
        if (continued) return nullptr;
        for (const Token& t : tokens)
            if (t.type == Tok::Ident) lib->names.insert(t.text);
        // The last token's line is where the rest of the source resumes counting, so its lines
        // match the whole text.
        lib->lines = tokens.back().line;
        AProgram ast = parse(tokens);
        Compiler c(lib->program, &lib->methods, &lib->properties, target);
        c.run(ast);
        c.exportTo(*lib);
    } catch (const CompileError&) {
        return nullptr;
    }
    return lib;
}

// Libraries compiled on this thread, the last used first; a program shares its library.
std::shared_ptr<const Library> libraryFor(const std::string& text, Target target, const XojoScript* host) {
    // Keeps up to kKept libraries per thread, the last used first. A hit moves to the front and a
    // new library pushes out the oldest.
    constexpr size_t kKept = 4;
    thread_local std::vector<std::shared_ptr<const Library>> kept;
    std::string bindings = bindingKey(host);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i]->text == text && kept[i]->target == target && kept[i]->bindings == bindings) {
            std::shared_ptr<const Library> lib = kept[i];
            kept.erase(kept.begin() + std::ptrdiff_t(i));
            kept.insert(kept.begin(), lib);
            return lib;
        }
    }
    std::shared_ptr<const Library> lib = compileLibrary(text, target, host, std::move(bindings));
    // A failed library is not cached, so the same text is tried again on each call.
    if (!lib) return nullptr;
    kept.insert(kept.begin(), lib);
    if (kept.size() > kKept) kept.pop_back();
    return lib;
}

// Whether the text after the library declares at module level a name the library writes: such a
// name could change what the library's own names mean, so the whole text is compiled instead.
bool touchesLibrary(const AProgram& ast, const Library& lib) {
    // Any identifier seen anywhere in the library text counts, so a match falls back to compiling
    // the whole text.
    auto known = [&](const std::string& name) { return lib.names.count(name) != 0; };
    for (const auto& c : ast.classes) {
        if (known(c->name) || known(c->parent.name)) return true;  // a subclass changes its parent's calls
        for (const StmtPtr& k : c->consts)
            for (const ADimVar& v : k->vars)
                if (known(v.name)) return true;
    }
    for (const auto& f : ast.functions)
        if (known(f->name)) return true;
    // Only module-level Dim and Const statements declare names here.
    for (const StmtPtr& s : ast.main)
        if (s->kind == SK::Dim || s->kind == SK::Const)
            for (const ADimVar& v : s->vars)
                if (known(v.name)) return true;
    return false;
}

std::unique_ptr<Program> finish(std::unique_ptr<Program> prog) {
    // Each program gets its own new Runtime, even one that shares a library.
    prog->runtime = std::make_unique<Runtime>();
    return prog;
}

}  // namespace

std::unique_ptr<Program> compileProgram(const std::string& source, Target target, const XojoScript* host,
                                        size_t libraryLength) {
    const std::deque<HostMethod>* methods = host ? &host->boundMethods() : nullptr;
    const std::deque<HostProperty>* properties = host ? &host->boundProperties() : nullptr;
    // A length past the end is clamped; 0 gives no library.
    libraryLength = std::min(libraryLength, source.size());
    // The library ends a line, and a CR ending it and an LF starting the rest would make one line
    // end of two.
    const char last = libraryLength ? source[libraryLength - 1] : 0;
    const char after = libraryLength < source.size() ? source[libraryLength] : 0;
    // E.g. with "a\r\nb" and length 2, the library ends in a CR followed by an LF, so the whole
    // text is compiled; length 3 ends on the LF and takes the library path.
    if ((last == '\r' && after != '\n') || last == '\n') {
        if (std::shared_ptr<const Library> lib = libraryFor(source.substr(0, libraryLength), target, host)) {
            // Lexing resumes at the library's last line so line numbers in errors match the whole
            // text.
            std::vector<Token> tokens = lexPart(source.substr(libraryLength), target, lib->lines, nullptr);
            AProgram ast = parse(tokens);
            // When the rest declares a name the library uses, the shared library is set aside and
            // the whole text is compiled below.
            if (!touchesLibrary(ast, *lib)) {
                auto prog = std::make_unique<Program>();
                prog->library = lib;
                Compiler(*prog, methods, properties, target).run(ast, lib.get());
                return finish(std::move(prog));
            }
        }
    }
    // Full compilation: no usable library, a split line end, or a rest that touches the library.
    std::vector<Token> tokens = lex(source, target);
    AProgram ast = parse(tokens);
    auto prog = std::make_unique<Program>();
    Compiler(*prog, methods, properties, target).run(ast);
    return finish(std::move(prog));
}

}  // namespace script
