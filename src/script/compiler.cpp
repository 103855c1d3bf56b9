#include "script/compiler.h"

#include <climits>
#include <cmath>
#include <deque>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "script/ast.h"
#include "script/diagnostics.h"
#include "script/native_stack.h"
#include "script/nodes.h"
#include "script/parser.h"
#include "script/xojoscript.h"

namespace script {

namespace {

constexpr int kNoConversion = 1000;
constexpr size_t kChainRun = 32;  // steps of a chain of operators kept as plain nested nodes

// Ranks of argument conversions: lower is better.
enum Rank : int { kExact = 0, kIntToDouble = 1, kUserConversion = 2, kDoubleToInt = 3 };

// An expression as the compiler sees it: its node, its static type, and its value if constant.
struct CE {
    ENodePtr n;
    Type t;
    bool isConst = false;
    Value cv;
    bool isCall = false;  // a method call (for call statements)
};

CE constant(Value v, Type t) {
    CE c;
    c.n = std::make_unique<ConstNode>(v);
    c.t = t;
    c.isConst = true;
    c.cv = std::move(v);
    return c;
}

enum class CandKind : uint8_t { Script, Host, Builtin };

}  // namespace

// A name in a scope: a local slot or a constant.
struct Sym {
    bool isConst = false;
    int slot = 0;
    Type type;
    Value cv;
};

struct Global {
    int index;
    Type type;
};

// A library compiled on its own, and what the compiler knew at its end: a program compiled on
// top of it starts from there. Its host bindings are copies of those it was compiled against, so
// it outlives the context; it serves any context whose bindings are the same.
struct Library {
    std::string text;
    Target target = Target::Linux;
    std::string bindings;  // bindingKey() of the context
    std::deque<HostMethod> methods;
    std::deque<HostProperty> properties;
    Program program;  // its classes, functions, module-level statements and module variables
    std::unordered_map<std::string, ClassInfo*> classes;
    std::unordered_map<std::string, std::vector<Function*>> funcs;
    std::unordered_map<std::string, Global> globals;
    std::unordered_map<std::string, Sym> consts;
    std::unordered_map<std::string, Sym> mainScope;
    std::vector<Type> mainSlotTypes;
    std::unordered_set<std::string> names;  // every name written in the library
    int lines = 0;                          // the line the text after it starts on
};

namespace {


struct Candidate {
    CandKind kind = CandKind::Script;
    const Function* fn = nullptr;
    const HostMethod* host = nullptr;
    Builtin builtin = Builtin::Chr;
    std::vector<Type> params;
    Type result;
    int level = 0;          // 0 class, 1 module, 2 host, 3 built-in: the inner one wins a tie
    bool anyArray = false;  // the built-in Ubound takes any array
    bool implicitSelf = false;
    std::string display;
};

std::string signature(const std::string& name, const std::vector<Type>& params) {
    std::string s = name + "(";
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) s += ',';
        s += typeName(params[i]);
    }
    return s + ")";
}

const char* operatorMethod(Op op) {
    switch (op) {
        case Op::Add: return "operator_add";
        case Op::Sub: return "operator_subtract";
        case Op::Mul: return "operator_multiply";
        case Op::Div: return "operator_divide";
        case Op::IntDiv: return "operator_integerdivide";
        case Op::Mod: return "operator_modulo";
        case Op::Pow: return "operator_power";
        case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: return "operator_compare";
        default: return nullptr;
    }
}

bool isComparison(Op op) {
    return op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Gt || op == Op::Le || op == Op::Ge;
}

template <template <Op> class N>
ENodePtr makeByOp(Op op, ENodePtr a, ENodePtr b) {
    switch (op) {
        case Op::Add: return std::make_unique<N<Op::Add>>(std::move(a), std::move(b));
        case Op::Sub: return std::make_unique<N<Op::Sub>>(std::move(a), std::move(b));
        case Op::Mul: return std::make_unique<N<Op::Mul>>(std::move(a), std::move(b));
        case Op::Eq: return std::make_unique<N<Op::Eq>>(std::move(a), std::move(b));
        case Op::Ne: return std::make_unique<N<Op::Ne>>(std::move(a), std::move(b));
        case Op::Lt: return std::make_unique<N<Op::Lt>>(std::move(a), std::move(b));
        case Op::Gt: return std::make_unique<N<Op::Gt>>(std::move(a), std::move(b));
        case Op::Le: return std::make_unique<N<Op::Le>>(std::move(a), std::move(b));
        default: return std::make_unique<N<Op::Ge>>(std::move(a), std::move(b));
    }
}

ENodePtr intBin(Op op, ENodePtr a, ENodePtr b) {
    switch (op) {
        case Op::IntDiv: return std::make_unique<IntBinNode<Op::IntDiv>>(std::move(a), std::move(b));
        case Op::Mod: return std::make_unique<IntBinNode<Op::Mod>>(std::move(a), std::move(b));
        case Op::And: return std::make_unique<IntBinNode<Op::And>>(std::move(a), std::move(b));
        case Op::Or: return std::make_unique<IntBinNode<Op::Or>>(std::move(a), std::move(b));
        case Op::Xor: return std::make_unique<IntBinNode<Op::Xor>>(std::move(a), std::move(b));
        default: return makeByOp<IntBinNode>(op, std::move(a), std::move(b));
    }
}

ENodePtr dblBin(Op op, ENodePtr a, ENodePtr b) {
    switch (op) {
        case Op::Div: return std::make_unique<DblBinNode<Op::Div>>(std::move(a), std::move(b));
        case Op::Mod: return std::make_unique<DblBinNode<Op::Mod>>(std::move(a), std::move(b));
        case Op::Pow: return std::make_unique<DblBinNode<Op::Pow>>(std::move(a), std::move(b));
        default: return makeByOp<DblBinNode>(op, std::move(a), std::move(b));
    }
}

ENodePtr signTest(Op op, ENodePtr sign) {
    switch (op) {
        case Op::Eq: return std::make_unique<CmpNode<Op::Eq>>(std::move(sign));
        case Op::Ne: return std::make_unique<CmpNode<Op::Ne>>(std::move(sign));
        case Op::Lt: return std::make_unique<CmpNode<Op::Lt>>(std::move(sign));
        case Op::Gt: return std::make_unique<CmpNode<Op::Gt>>(std::move(sign));
        case Op::Le: return std::make_unique<CmpNode<Op::Le>>(std::move(sign));
        default: return std::make_unique<CmpNode<Op::Ge>>(std::move(sign));
    }
}

class Compiler {
public:
    Compiler(Program& p, const std::deque<HostMethod>* methods, const std::deque<HostProperty>* properties,
             Target target)
        : prog_(p), target_(target) {
        if (methods)
            for (const HostMethod& m : *methods) hostMethods_[m.name].push_back(&m);
        if (properties)
            for (const HostProperty& hp : *properties) hostProps_[hp.name] = &hp;
    }

    // Compiles `ast`; on top of `base` (the library in front of it) when given.
    void run(AProgram& ast, const Library* base = nullptr) {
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
        declareFunctions(ast);
        compileMain(ast);
        for (auto& [fn, def] : bodies_) compileBody(*fn, *def);
        for (auto& fn : prog_.functions)  // needs every getter and setter known
            if (fn.get() != prog_.main) findForward(*fn);  // the main part is never called
        for (auto& c : prog_.classes) c->quickEnd = endsQuickly(*c);
        settleFields(ast);
    }

private:
    // ---------------------------------------------------------------- declarations

    Function* newFunction() {
        prog_.functions.push_back(std::make_unique<Function>());
        return prog_.functions.back().get();
    }

    Type resolveType(const ATypeName& t) {
        Type r;
        const std::string& n = t.name;
        if (n == "integer" || n == "int32") r = Type::of(TypeKind::Integer);
        else if (n == "double" || n == "single") r = Type::of(TypeKind::Double);
        else if (n == "string") r = Type::of(TypeKind::String);
        else if (n == "boolean") r = Type::of(TypeKind::Boolean);
        else if (n == "variant") r = Type::of(TypeKind::Variant);
        else {
            auto it = classes_.find(n);
            if (it == classes_.end()) compileError(t.line, err::NoSuchClass, "there is no class named '" + t.spelling + "'");
            r = Type::object(it->second);
        }
        r.array = t.array;
        return r;
    }

    void declareClasses(AProgram& ast) {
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

    Function* declareFunction(AFunction& f, ClassInfo* owner) {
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
        fn->result = f.ret.name.empty() ? Type::of(TypeKind::Void) : resolveType(f.ret);
        fn->display = signature((owner ? owner->spelling + "." : std::string()) + f.spelling, fn->params);
        bodies_.emplace_back(fn, &f);
        return fn;
    }

    void addOverload(std::vector<Function*>& set, Function* fn, int line, const std::string& spelling) {
        for (Function* other : set)
            if (other->params == fn->params &&
                (fn->name != "operator_convert" || other->result == fn->result))  // convert-to differs by result
                compileError(line, err::DuplicateMethod, "'" + spelling + "' is already declared with these parameter types");
        set.push_back(fn);
    }

    void declareMembers(AProgram& ast) {
        for (auto& c : ast.classes) {
            ClassInfo* ci = classes_[c->name];
            for (ADimVar& v : c->fields) {
                for (const FieldInfo& fi : ci->fields)
                    if (fi.name == v.name) compileError(v.line, err::DuplicateIdentifier, "property '" + v.spelling + "' is already declared");
                FieldInfo fi;
                fi.name = v.name;
                fi.spelling = v.spelling;
                fi.line = v.line;
                fi.isPrivate = v.isPrivate;
                fi.type = resolveType(v.type);
                if (v.isArray) fi.type = fi.type.arrayOf();
                fi.init = defaultValue(fi.type);
                ci->fields.push_back(std::move(fi));
            }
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

    void declareFunctions(AProgram& ast) {
        for (auto& f : ast.functions) {
            Function* fn = declareFunction(*f, nullptr);
            if (classes_.count(f->name)) compileError(f->line, err::DuplicateIdentifier, "'" + f->spelling + "' is already a class");
            addOverload(funcs_[f->name], fn, f->line, f->spelling);
        }
    }

    // Property defaults: constant values, and constant bounds for array properties.
    void settleFields(AProgram& ast) {
        for (auto& c : ast.classes) {
            ClassInfo* ci = classes_[c->name];
            cls_ = ci;
            fn_ = nullptr;
            scopes_.clear();
            for (size_t i = 0; i < c->fields.size(); ++i) {
                ADimVar& v = c->fields[i];
                FieldInfo& fi = ci->fields[i];
                if (v.isArray && v.bound) {
                    CE b = expr(*v.bound);
                    if (!b.isConst || !b.t.is(TypeKind::Integer))
                        compileError(v.line, err::ArrayBoundsConstant, "array bounds must be constant integers");
                    if (b.cv.i < -1 || size_t(int64_t(b.cv.i) + 1) > kMaxArrayLength)
                        compileError(v.line, err::Syntax, "array bound out of range");
                    fi.arrayBound = b.cv.i;
                }
                if (v.init) {
                    CE e = expr(*v.init);
                    if (!e.isConst) compileError(v.line, err::NonConstant, "a property's default must be a constant");
                    CE conv = coerce(std::move(e), fi.type, v.line, true);
                    if (!conv.isConst) compileError(v.line, err::NonConstant, "a property's default must be a constant");
                    fi.init = conv.cv;
                }
                if (v.isNew) compileError(v.line, err::Syntax, "a property cannot be declared As New");
            }
        }
    }

    // ---------------------------------------------------------------- function bodies

    void compileMain(AProgram& ast) {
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
        for (auto& c : ast.classes)  // a class's constants are visible everywhere
            for (StmtPtr& k : c->consts) constDecl(*k);
        fn->body = block(ast.main);
        if (base_) fn->body = std::make_unique<JoinedBlockNode>(base_->program.main->body.get(), std::move(fn->body));
        isMain_ = false;
        mainScope_ = scopes_.front();
        endFunction(fn);
    }

public:
    // Hands what a program compiled on top of this one needs to `lib`.
    void exportTo(Library& lib) const {
        lib.classes = classes_;
        lib.funcs = funcs_;
        lib.globals = globals_;
        lib.consts = consts_;
        lib.mainScope = mainScope_;
        lib.mainSlotTypes = mainSlotTypes_;
    }

private:

    void compileBody(Function& fn, AFunction& def) {
        beginFunction(&fn, fn.owner);
        for (size_t i = 0; i < def.params.size(); ++i) {
            Sym s;
            s.slot = fn.argBase() + int(i);
            s.type = fn.params[i];
            scopes_.back()[def.params[i].name] = s;
        }
        nextSlot_ = fn.argEnd();
        fn.body = block(def.body);
        endFunction(&fn);
        findShortcut(fn);
    }

    static void findShortcut(Function& fn) {
        auto* b = static_cast<BlockNode*>(fn.body.get());
        if (!fn.owner || b->body.size() != 1 || fn.frameSize != fn.argEnd()) return;
        if (auto* r = dynamic_cast<ReturnNode*>(b->body[0].get())) {
            auto* field = dynamic_cast<FieldNode*>(r->e.get());
            if (field && !field->object && fn.params.empty()) fn.getterField = field->index;
        } else if (auto* set = dynamic_cast<SetFieldNode*>(b->body[0].get())) {
            auto* param = dynamic_cast<LocalNode*>(set->e.get());
            if (!set->object && param && param->slot >= 1) {
                fn.setterField = set->index;
                fn.setterSlot = param->slot;
            }
        }
    }

    // One argument of a forwarding body: a parameter, a property of `me` or of a parameter (read
    // directly or through a getter), an Integer parameter as a Double, or a constant.
    static bool forwardArg(const Function& fn, ENode* e, Forward::Arg& out) {
        auto param = [&](ENode* n, int& slot) {
            auto* l = dynamic_cast<LocalNode*>(n);
            if (!l || l->slot >= fn.argEnd()) return false;
            slot = l->slot;
            return true;
        };
        if (param(e, out.slot)) {
            out.kind = Forward::Kind::Slot;
            return true;
        }
        if (auto* c = dynamic_cast<ConstNode*>(e)) {
            out.kind = Forward::Kind::Const;
            out.constant = c->v;
            return true;
        }
        if (auto* u = dynamic_cast<UnaryNode*>(e)) {
            out.kind = Forward::Kind::SlotToDouble;
            return u->op == Un::IntToDbl && param(u->e.get(), out.slot);
        }
        if (auto* fd = dynamic_cast<FieldNode*>(e)) {
            if (fd->object || !fn.owner) return false;
            out.kind = Forward::Kind::SlotField;
            out.slot = 0;
            out.field = fd->index;
            return true;
        }
        if (auto* c = dynamic_cast<CallNode*>(e)) {
            if (c->fn->getterField < 0 || !c->args.empty()) return false;
            out.kind = Forward::Kind::SlotField;
            out.field = c->fn->getterField;
            out.getter = c->fn;
            if (!c->self) {
                out.slot = 0;
                return fn.owner != nullptr;
            }
            return param(c->self.get(), out.slot);
        }
        return false;
    }

    // Numbers and Booleans only, and a Destructor (if any) that hands some of them to the host.
    static bool endsQuickly(const ClassInfo& c) {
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

    static void findForward(Function& fn) {
        if (!fn.body || fn.argEnd() > 4 || fn.frameSize != fn.argEnd()) return;
        auto* b = static_cast<BlockNode*>(fn.body.get());
        if (b->body.size() != 1) return;
        auto fw = std::make_unique<Forward>();
        ENode* e = nullptr;
        if (auto* r = dynamic_cast<ReturnNode*>(b->body[0].get())) {
            e = r->e.get();
            if (auto* nn = dynamic_cast<NewNode*>(e)) {
                const Function* k = nn->ctor;
                if (!k || k->setterField < 0) return;
                // The Constructor stores one argument and ignores the rest: those must be constants.
                for (size_t i = 0; i < nn->args.size(); ++i)
                    if (int(i) != k->setterSlot - 1 && !dynamic_cast<ConstNode*>(nn->args[i].get())) return;
                e = nn->args[size_t(k->setterSlot - 1)].get();
                fw->wrap = nn->cls;
                fw->wrapField = k->setterField;
            }
        } else if (auto* x = dynamic_cast<ExprStmtNode*>(b->body[0].get())) {
            e = x->e.get();
            if (fn.result.kind != TypeKind::Void) return;  // a Function would return its default
        } else {
            return;
        }
        auto* h = dynamic_cast<HostCallNode*>(e);
        if (!h || h->args.size() > 4) return;
        if (!fw->wrap && fn.result.kind == TypeKind::Void && h->m->result.kind != TypeKind::Void) return;
        for (size_t i = 0; i < h->args.size(); ++i)
            if (!forwardArg(fn, h->args[i].get(), fw->args[i])) return;
        fw->host = h->m;
        fw->nargs = int(h->args.size());
        fn.forward = std::move(fw);
    }

    void beginFunction(Function* fn, ClassInfo* owner) {
        fn_ = fn;
        cls_ = owner;
        scopes_.clear();
        scopes_.emplace_back();
        slotTypes_.clear();
        loops_.clear();
        nextSlot_ = fn->argEnd();
    }

    void endFunction(Function* fn) {
        if (fn == prog_.main) mainSlotTypes_ = slotTypes_;
        fn->frameSize = nextSlot_;
        fn->slotInit.clear();
        for (const Type& t : slotTypes_) fn->slotInit.push_back(defaultValue(t));
        fn->resultInit = fn->result.kind == TypeKind::Void ? Value() : defaultValue(fn->result);
    }

    int newSlot(const Type& t) {
        slotTypes_.push_back(t);
        return nextSlot_++;
    }

    bool atModuleLevel() const { return isMain_ && scopes_.size() == 1; }

    const Sym* findLocal(const std::string& name) const {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            auto f = it->find(name);
            if (f != it->end()) return &f->second;
        }
        return nullptr;
    }

    int fieldIndex(ClassInfo* c, const std::string& name) const {
        for (size_t i = 0; i < c->fields.size(); ++i)
            if (c->fields[i].name == name) return int(i);
        return -1;
    }

    void checkFresh(const std::string& name, const std::string& spelling, int line) {
        if (scopes_.back().count(name)) compileError(line, err::DuplicateIdentifier, "'" + spelling + "' is already declared");
        if (atModuleLevel() && (globals_.count(name) || consts_.count(name)))
            compileError(line, err::DuplicateIdentifier, "'" + spelling + "' is already declared");
    }

    // ---------------------------------------------------------------- statements

    SNodePtr block(Block& stmts) {
        auto b = std::make_unique<BlockNode>();
        for (StmtPtr& s : stmts) statement(*s, b->body);
        return b;
    }

    SNodePtr scopedBlock(Block& stmts) {
        scopes_.emplace_back();
        SNodePtr b = block(stmts);
        scopes_.pop_back();
        return b;
    }

    void statement(AStmt& s, std::vector<SNodePtr>& out) {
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
            case SK::Select: out.push_back(selectStmt(s, out)); return;
        }
    }

    [[gnu::noinline]] void dim(AStmt& s, std::vector<SNodePtr>& out) {
        for (ADimVar& v : s.vars) {
            Type t = resolveType(v.type);
            if (v.isArray) t = t.arrayOf();
            ENodePtr init;
            if (v.isArray) {
                ENodePtr bound;
                if (v.bound) bound = coerceStrict(expr(*v.bound), Type::of(TypeKind::Integer), v.line, err::ArrayBoundsInteger);
                if (v.init) {
                    if (v.bound) compileError(v.line, err::Syntax, "an array with a size cannot be given a value");
                    init = coerce(value(*v.init), t, v.line, true).n;  // shares the array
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
            checkFresh(v.name, v.spelling, v.line);
            if (atModuleLevel()) {
                int index = int(prog_.globalInit.size());
                prog_.globalInit.push_back(defaultValue(t));
                prog_.globalNames.push_back(v.spelling);
                globals_[v.name] = {index, t};
                out.push_back(std::make_unique<SetGlobalNode>(index, std::move(init)));
            } else {
                Sym sym;
                sym.slot = newSlot(t);
                sym.type = t;
                scopes_.back()[v.name] = sym;
                out.push_back(std::make_unique<SetLocalNode>(sym.slot, std::move(init)));
            }
        }
    }

    [[gnu::noinline]] void constDecl(AStmt& s) {
        ADimVar& v = s.vars[0];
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
        if (atModuleLevel()) consts_[v.name] = sym;
        else scopes_.back()[v.name] = sym;
    }

    struct Place {
        enum Kind { Local, Global, Field, Index, Host } kind = Local;
        int slot = 0;
        ENodePtr object;  // Field: the object (null: me); Index: the array
        ENodePtr index;
        const HostProperty* host = nullptr;
        Type type;
    };

    Place place(AExpr& e) {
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
            p.kind = Place::Local;
            p.slot = s->slot;
            p.type = s->type;
            return p;
        }
        if (cls_) {
            int fi = fieldIndex(cls_, e.text);
            if (fi >= 0) {
                p.kind = Place::Field;
                p.slot = fi;
                p.type = cls_->fields[size_t(fi)].type;
                return p;
            }
        }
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

    SNodePtr store(Place p, ENodePtr v) {
        switch (p.kind) {
            case Place::Local: return std::make_unique<SetLocalNode>(p.slot, std::move(v));
            case Place::Global: return std::make_unique<SetGlobalNode>(p.slot, std::move(v));
            case Place::Field: return std::make_unique<SetFieldNode>(std::move(p.object), p.slot, std::move(v));
            case Place::Index: return std::make_unique<SetIndexNode>(std::move(p.object), std::move(p.index), std::move(v));
            case Place::Host: return std::make_unique<SetHostNode>(p.host, std::move(v));
        }
        return nullptr;
    }

    [[gnu::noinline]] SNodePtr assign(AStmt& s) {
        if (AExpr* left = appendShape(s)) return appendAssign(s, *left);
        CE v;
        if (s.compound != Op::None) {
            CE current = value(*s.target);  // the place read once more: "a += b" is "a = a + b"
            v = binary(s.compound, std::move(current), value(*s.value), s.line);
        } else {
            v = value(*s.value);
        }
        Place p = place(*s.target);
        Type t = p.type;
        return store(std::move(p), coerce(std::move(v), t, s.line, true).n);
    }

    // "name = name + a + b ..." (only + down the left side) or "name += a", with the same plain
    // name on both sides: the innermost left operand, with the operators above it in appendOps_.
    AExpr* appendShape(AStmt& s) {
        const AExpr& t = *s.target;
        appendOps_.clear();
        if (t.kind != EK::Name || t.lhs || t.parens) return nullptr;
        if (s.compound == Op::Add) return s.target.get();
        if (s.compound != Op::None) return nullptr;
        AExpr* p = s.value.get();
        for (; p->kind == EK::Binary && p->op == Op::Add; p = p->lhs.get()) appendOps_.push_back(p);
        if (appendOps_.empty() || p->kind != EK::Name || p->lhs || p->parens || p->text != t.text) return nullptr;
        return p;
    }

    // Compiles such a statement as the chain and the store would be compiled; while every operand
    // is a String and the name a local, module or host String variable, the parts go to one
    // AppendNode or HostAppendNode.
    SNodePtr appendAssign(AStmt& s, AExpr& leftmost) {
        std::vector<AExpr*> ops = std::move(appendOps_);  // outermost first
        const bool compound = ops.empty();
        const size_t count = compound ? 1 : ops.size();
        CE acc = value(leftmost);
        bool gathering = acc.t.is(TypeKind::String) && !acc.isConst;
        std::vector<ENodePtr> parts;
        size_t run = 0;
        for (size_t k = 0; k < count; ++k) {
            AExpr* op = compound ? nullptr : ops[count - 1 - k];
            const int line = compound ? s.line : op->line;
            CE r = value(compound ? *s.value : *op->rhs);
            if (gathering && r.t.is(TypeKind::String)) {
                parts.push_back(std::move(r.n));
                continue;
            }
            if (gathering) {
                acc.n = joinParts(std::move(acc.n), parts);
                gathering = false;
            }
            acc = binary(Op::Add, std::move(acc), std::move(r), line);
            if (k + 1 < count && acc.t.kind == TypeKind::Void) noValue(line);
            if (++run == kChainRun) {
                run = 0;
                if (!acc.isConst) acc.n = flattenChain(std::move(acc.n), kChainRun);
            }
        }
        if (!compound && acc.t.kind == TypeKind::Void) noValue(s.value->line);
        Place p = place(*s.target);
        if (gathering && (p.kind == Place::Local || p.kind == Place::Global) && p.type.is(TypeKind::String))
            return std::make_unique<AppendNode>(p.kind == Place::Global, p.slot, std::move(parts));
        if (gathering && p.kind == Place::Host && p.type.is(TypeKind::String) && p.host->append)
            return std::make_unique<HostAppendNode>(p.host, std::move(parts));
        if (gathering) acc.n = joinParts(std::move(acc.n), parts);
        Type t = p.type;
        return store(std::move(p), coerce(std::move(acc), t, s.line, true).n);
    }

    // The ConcatNodes of `left + parts...`, run as a chain when long.
    static ENodePtr joinParts(ENodePtr left, std::vector<ENodePtr>& parts) {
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

    [[gnu::noinline]] SNodePtr callStmt(AStmt& s) {
        CE c = name(*s.target, true);
        if (!c.isCall) compileError(s.line, s.callKeyword ? err::IllegalCall : err::Syntax, "this is not a statement");
        if (c.t.kind != TypeKind::Void && !s.callKeyword)
            compileError(s.line, err::IgnoredResult, "the result of a function call cannot be ignored (use Call)");
        return std::make_unique<ExprStmtNode>(std::move(c.n));
    }

    [[gnu::noinline]] SNodePtr redim(AStmt& s) {
        CE arr = value(*s.target);
        if (!arr.t.array) compileError(s.line, err::NotAnArray, "ReDim needs an array");
        ENodePtr bound = coerceStrict(value(*s.value), Type::of(TypeKind::Integer), s.line, err::ArrayBoundsInteger);
        return std::make_unique<ReDimNode>(std::move(arr.n), std::move(bound));
    }

    ENodePtr condition(AExpr& e) {
        CE c = value(e);
        if (!c.t.is(TypeKind::Boolean)) compileError(e.line, err::TypeMismatch, "a condition must be Boolean, not " + typeName(c.t));
        return std::move(c.n);
    }

    SNodePtr ifStmt(AStmt& s) {
        auto n = std::make_unique<IfNode>();
        for (size_t i = 0; i < s.blocks.size(); ++i) {
            if (i < s.conds.size()) n->conds.push_back(condition(*s.conds[i]));
            n->blocks.push_back(scopedBlock(s.blocks[i]));
        }
        return n;
    }

    SNodePtr forStmt(AStmt& s) {
        scopes_.emplace_back();
        auto n = std::make_unique<ForNode>();
        forHeader(s, *n);
        loops_.push_back(LoopKind::For);
        n->body = scopedBlock(s.body);
        loops_.pop_back();
        scopes_.pop_back();
        return n;
    }

    // The loop variable, the bounds and the step, in the loop's new scope.
    [[gnu::noinline]] void forHeader(AStmt& s, ForNode& node) {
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
            scopes_.back()[s.name] = sym;
        } else {
            if (const Sym* sym = findLocal(s.name)) {
                if (sym->isConst) compileError(s.line, err::NonConstant, "a constant cannot count a loop");
                n->global = false;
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
        if (!t.isNumber()) compileError(s.line, err::TypeMismatch, "a loop variable must be a number");
        n->isDouble = t.is(TypeKind::Double);
        if (s.nextNamed && s.nextName != s.name)
            compileError(s.nextLine, err::NextVariable, "this Next does not match the For variable '" + s.spelling + "'");
    }

    SNodePtr loopStmt(AStmt& s) {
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

    [[gnu::noinline]] SNodePtr jump(AStmt& s) {
        LoopKind k = s.loop;
        if (k == LoopKind::Any) k = loops_.empty() ? LoopKind::Method : loops_.back();
        bool isExit = s.kind == SK::Exit;
        if (k == LoopKind::Method) {
            if (!isExit) compileError(s.line, err::Syntax, "Continue outside a loop");
            return std::make_unique<JumpNode>(Flow::Return);
        }
        bool found = false;
        for (LoopKind l : loops_) found = found || l == k;
        if (!found) compileError(s.line, err::Syntax, std::string(isExit ? "Exit" : "Continue") + " outside a matching loop");
        switch (k) {
            case LoopKind::For: return std::make_unique<JumpNode>(isExit ? Flow::ExitFor : Flow::ContinueFor);
            case LoopKind::While: return std::make_unique<JumpNode>(isExit ? Flow::ExitWhile : Flow::ContinueWhile);
            default: return std::make_unique<JumpNode>(isExit ? Flow::ExitDo : Flow::ContinueDo);
        }
    }

    [[gnu::noinline]] SNodePtr returnStmt(AStmt& s) {
        Type r = fn_->result;
        if (r.kind == TypeKind::Void) {
            if (s.value) {
                bool declaredFunction = false;
                for (auto& [f, def] : bodies_)
                    if (f == fn_) declaredFunction = !def->isSub;
                compileError(s.line, declaredFunction ? err::ReturnWithoutType : err::ReturnValueFromSub,
                             "cannot return a value from here");
            }
            return std::make_unique<ReturnNode>(nullptr);
        }
        if (!s.value) compileError(s.line, err::Syntax, "Return needs a value in a Function");
        return std::make_unique<ReturnNode>(coerce(value(*s.value), r, s.line, true).n);
    }

    // Select Case: the value is kept in a hidden local and each Case becomes a condition.
    [[gnu::noinline]] SNodePtr selectStmt(AStmt& s, std::vector<SNodePtr>& out) {
        CE sel = value(*s.value);
        if (sel.t.array || sel.t.kind == TypeKind::Void || sel.t.kind == TypeKind::Nil)
            compileError(s.line, err::SelectType, "Select Case does not support " + typeName(sel.t));
        Type t = sel.t;
        int slot = newSlot(t);
        out.push_back(std::make_unique<SetLocalNode>(slot, std::move(sel.n)));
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
            for (ACaseItem& item : c.items) {
                CE test;
                if (item.kind == CaseKind::Range) {
                    CE lo = binary(Op::Ge, load(), value(*item.a), item.line);
                    CE hi = binary(Op::Le, load(), value(*item.b), item.line);
                    test = binary(Op::And, std::move(lo), std::move(hi), item.line);
                } else {
                    test = binary(item.kind == CaseKind::Is ? item.op : Op::Eq, load(), value(*item.a), item.line);
                }
                if (!test.t.is(TypeKind::Boolean)) compileError(item.line, err::TypeMismatch, "this Case cannot be compared");
                cond = first ? std::move(test) : binary(Op::Or, std::move(cond), std::move(test), item.line);
                first = false;
            }
            n->conds.push_back(std::move(cond.n));
            n->blocks.push_back(scopedBlock(c.body));
        }
        if (s.hasElse) n->blocks.push_back(scopedBlock(s.elseBody));
        return n;
    }

    // ---------------------------------------------------------------- expressions

    CE value(AExpr& e) {
        if (stack_.exhausted()) tooDeep(e.line);
        CE c = expr(e);
        if (c.t.kind == TypeKind::Void) noValue(e.line);
        return c;
    }

    [[noreturn, gnu::noinline]] static void tooDeep(int line) { compileError(line, err::ParserStack, "nested too deeply"); }
    [[noreturn, gnu::noinline]] static void noValue(int line) {
        compileError(line, err::TypeMismatch, "this call gives no value");
    }

    // The functions that nested expressions recurse through (value, expr, chain, unary, name,
    // member, element, values) keep their frames small; the work around the recursion is done in
    // functions of their own, not inlined, so a thousand levels fit the stack of any thread.
    CE expr(AExpr& e) {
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

    [[gnu::noinline]] CE leaf(AExpr& e) {
        switch (e.kind) {
            case EK::Int: return constant(Value::fromInt(e.ival), Type::of(TypeKind::Integer));
            case EK::Dbl: return constant(Value::fromDouble(e.dval), Type::of(TypeKind::Double));
            case EK::Str: return constant(Value::string(e.text), Type::of(TypeKind::String));
            case EK::Bool: return constant(Value::fromBool(e.bval), Type::of(TypeKind::Boolean));
            case EK::Nil: {
                CE c;
                c.n = std::make_unique<ConstNode>(Value::nilOf(VKind::Obj));
                c.t = Type::of(TypeKind::Nil);
                return c;
            }
            case EK::Me: case EK::Self: {
                if (!cls_ || !fn_ || fn_->owner != cls_)
                    compileError(e.line, e.kind == EK::Me ? err::MeOutsideClass : err::SelfOutsideClass,
                                 std::string("'") + (e.kind == EK::Me ? "Me" : "Self") + "' is only valid inside a class");
                CE c;
                c.n = std::make_unique<LocalNode>(0);
                c.t = Type::object(cls_);
                return c;
            }
            default: break;
        }
        compileError(e.line, err::Syntax, "unexpected expression");
    }

    // A binary operator and the ones down its left side (a + b - c + ...), compiled in a loop in
    // the order the recursion would take: the innermost left operand, then each right operand and
    // its operator. Every kChainRun steps the nodes made so far become a ChainNode, so neither
    // running nor letting go of the chain recurses along it.
    CE chain(AExpr& e) {
        // The operators, outermost first, on a stack shared with the chains in right operands.
        const size_t base = spine_.size();
        for (AExpr* p = &e; p->kind == EK::Binary; p = p->lhs.get()) spine_.push_back(p);
        CE acc = value(*spine_.back()->lhs);
        size_t run = 0;
        for (size_t i = spine_.size(); i-- > base;) {
            AExpr& b = *spine_[i];
            CE r = value(*b.rhs);
            acc = binary(b.op, std::move(acc), std::move(r), b.line);
            if (i > base && acc.t.kind == TypeKind::Void) noValue(b.line);
            if (++run == kChainRun) {
                run = 0;
                if (!acc.isConst) acc.n = flattenChain(std::move(acc.n), kChainRun);
            }
        }
        spine_.resize(base);
        return acc;
    }

    CE newObject(const Type& t, ExprList& args, bool, int line) {
        if (!t.isObject()) compileError(line, err::NewNeedsClass, "New needs a class");
        ClassInfo* c = t.cls;
        std::vector<CE> a = values(args);
        auto it = c->methods.find("constructor");
        CE out;
        out.t = t;
        if (it == c->methods.end()) {
            if (!a.empty()) compileError(line, err::WrongArgCount, c->spelling + " has no Constructor taking parameters");
            out.n = std::make_unique<NewNode>(c, nullptr, std::vector<ENodePtr>{});
            return out;
        }
        std::vector<Candidate> cands;
        for (Function* f : it->second) cands.push_back(scriptCandidate(f, 0, false));
        const Candidate& k = resolve(cands, a, line, c->spelling + ".Constructor");
        if (k.fn->isPrivate && cls_ != c) compileError(line, err::MethodProtected, "the Constructor is private to " + c->spelling);
        out.n = std::make_unique<NewNode>(c, k.fn, convertArgs(std::move(a), k, line));
        return out;
    }

    std::vector<CE> values(ExprList& args) {
        std::vector<CE> v(args.size());
        for (size_t i = 0; i < args.size(); ++i) v[i] = value(*args[i]);
        return v;
    }

    CE unary(AExpr& e) { return unaryOp(e, value(*e.lhs)); }

    [[gnu::noinline]] CE unaryOp(AExpr& e, CE x) {
        CE out;
        if (e.op == Op::Neg) {
            if (x.t.is(TypeKind::Integer)) {
                if (x.isConst) return constant(Value::fromInt(wrapSub(0, x.cv.i)), x.t);
                out.n = std::make_unique<UnaryNode>(Un::NegInt, std::move(x.n));
            } else if (x.t.is(TypeKind::Double)) {
                if (x.isConst) return constant(Value::fromDouble(-x.cv.d), x.t);
                out.n = std::make_unique<UnaryNode>(Un::NegDbl, std::move(x.n));
            } else if (x.t.isObject()) {
                auto it = x.t.cls->methods.find("operator_negate");
                const Function* neg = nullptr;
                if (it != x.t.cls->methods.end())
                    for (Function* f : it->second)
                        if (f->params.empty()) neg = f;
                if (!neg) compileError(e.line, err::UndefinedOperator, "undefined operator: -" + typeName(x.t));
                out.n = std::make_unique<CallNode>(neg, std::move(x.n), std::vector<ENodePtr>{});
                out.t = neg->result;
                return out;
            } else {
                compileError(e.line, err::TypeMismatch, "cannot negate " + typeName(x.t));
            }
            out.t = x.t;
            return out;
        }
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

    // Folds an operation on two constants where it cannot fail at run time.
    bool fold(Op op, const CE& l, const CE& r, CE& out) {
        if (!l.isConst || !r.isConst) return false;
        if (l.t.is(TypeKind::Integer) && r.t.is(TypeKind::Integer)) {
            int32_t a = l.cv.i, b = r.cv.i;
            switch (op) {
                case Op::Add: out = constant(Value::fromInt(wrapAdd(a, b)), l.t); return true;
                case Op::Sub: out = constant(Value::fromInt(wrapSub(a, b)), l.t); return true;
                case Op::Mul: out = constant(Value::fromInt(wrapMul(a, b)), l.t); return true;
                case Op::Div:
                    if (b == 0) return false;
                    out = constant(Value::fromDouble(double(a) / double(b)), Type::of(TypeKind::Double));
                    return true;
                case Op::IntDiv:
                    if (b == 0) return false;
                    out = constant(Value::fromInt(intDivide(a, b)), l.t);
                    return true;
                case Op::Mod:
                    if (b == 0) return false;
                    out = constant(Value::fromInt(intModulo(a, b)), l.t);
                    return true;
                default: return false;
            }
        }
        if (l.t.isNumber() && r.t.isNumber()) {
            double a = l.t.is(TypeKind::Integer) ? l.cv.i : l.cv.d;
            double b = r.t.is(TypeKind::Integer) ? r.cv.i : r.cv.d;
            double v;
            switch (op) {
                case Op::Add: v = a + b; break;
                case Op::Sub: v = a - b; break;
                case Op::Mul: v = a * b; break;
                case Op::Div: if (b == 0) return false; v = a / b; break;
                default: return false;
            }
            if (!std::isfinite(v)) return false;
            out = constant(Value::fromDouble(v), Type::of(TypeKind::Double));
            return true;
        }
        if (op == Op::Add && l.t.is(TypeKind::String) && r.t.is(TypeKind::String)) {
            if (l.cv.str().size() + r.cv.str().size() > 4096) return false;
            out = constant(Value::string(l.cv.str() + r.cv.str()), l.t);
            return true;
        }
        return false;
    }

    [[gnu::noinline]] CE binary(Op op, CE l, CE r, int line) {
        CE out;
        out.t = Type::of(TypeKind::Boolean);
        if (op == Op::Is) {
            if (!l.t.isReference() || !r.t.isReference())
                compileError(line, err::TypeMismatch, "Is compares objects, not " + typeName(l.t) + " and " + typeName(r.t));
            out.n = std::make_unique<SameNode>(std::move(l.n), std::move(r.n), false);
            return out;
        }
        bool logic = op == Op::And || op == Op::Or || op == Op::Xor;
        if (!logic && (l.t.isObject() || r.t.isObject())) return operatorCall(op, std::move(l), std::move(r), line);
        if (fold(op, l, r, out)) return out;
        if (logic) {
            if (l.t.is(TypeKind::Boolean) && r.t.is(TypeKind::Boolean)) {
                out.n = std::make_unique<BoolBinNode>(op, std::move(l.n), std::move(r.n));
                return out;
            }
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
            if (ints && op != Op::Div && op != Op::Pow) {
                if (!isComparison(op)) out.t = l.t;
                out.n = intBin(op, std::move(l.n), std::move(r.n));
                return out;
            }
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
                out.n = signTest(op, std::make_unique<StrCompareNode>(std::move(l.n), std::move(r.n)));
                return out;
            }
        }
        if (l.t.is(TypeKind::Boolean) && r.t.is(TypeKind::Boolean) && (op == Op::Eq || op == Op::Ne)) {
            out.n = std::make_unique<BoolBinNode>(op, std::move(l.n), std::move(r.n));
            return out;
        }
        if ((op == Op::Eq || op == Op::Ne) && l.t.isReference() && r.t.isReference()) {
            out.n = std::make_unique<SameNode>(std::move(l.n), std::move(r.n), op == Op::Ne);
            return out;
        }
        if (l.t.array || r.t.array) compileError(line, err::WholeArrayUse, "an entire array cannot be used in an expression");
        compileError(line, err::TypeMismatch, "type mismatch: " + typeName(l.t) + " " + opName(op) + " " + typeName(r.t));
    }

    ENodePtr toInt(CE c) {
        if (c.t.is(TypeKind::Integer)) return std::move(c.n);
        return std::make_unique<UnaryNode>(Un::DblToInt, std::move(c.n));
    }

    // An operator with an object operand: the left operand's Operator_<op>, else the right
    // operand's Operator_<op>Right (Operator_Compare with the operands swapped and the sign
    // turned round); = and <> fall back to identity.
    [[gnu::noinline]] CE operatorCall(Op op, CE l, CE r, int line) {
        const char* method = operatorMethod(op);
        bool cmp = isComparison(op);
        if (method) {
            if (l.t.isObject()) {
                std::vector<Candidate> cands = unaryMethods(l.t.cls, method);
                std::vector<Type> at{r.t};
                if (const Candidate* k = tryResolve(cands, at, line, method)) {
                    ENodePtr arg = coerce(std::move(r), k->params[0], line, false).n;
                    CE out;
                    out.n = std::make_unique<OperatorCallNode>(k->fn, std::move(l.n), std::move(arg), false);
                    out.t = k->result;
                    if (cmp) {
                        if (!out.t.is(TypeKind::Integer)) compileError(line, err::TypeMismatch, "Operator_Compare must return an Integer");
                        out.n = signTest(op, std::move(out.n));
                        out.t = Type::of(TypeKind::Boolean);
                    }
                    return out;
                }
            }
            if (r.t.isObject() && op != Op::Pow) {
                std::string rightName = cmp ? std::string(method) : std::string(method) + "right";
                std::vector<Candidate> cands = unaryMethods(r.t.cls, rightName);
                std::vector<Type> at{l.t};
                if (const Candidate* k = tryResolve(cands, at, line, rightName)) {
                    ENodePtr arg = coerce(std::move(l), k->params[0], line, false).n;
                    CE out;
                    out.n = std::make_unique<OperatorCallNode>(k->fn, std::move(arg), std::move(r.n), true);
                    out.t = k->result;
                    if (cmp) {
                        if (!out.t.is(TypeKind::Integer)) compileError(line, err::TypeMismatch, "Operator_Compare must return an Integer");
                        out.n = signTest(op, std::make_unique<NegateSignNode>(std::move(out.n)));
                        out.t = Type::of(TypeKind::Boolean);
                    }
                    return out;
                }
            }
        }
        if ((op == Op::Eq || op == Op::Ne) && l.t.isReference() && r.t.isReference()) {
            CE out;
            out.t = Type::of(TypeKind::Boolean);
            out.n = std::make_unique<SameNode>(std::move(l.n), std::move(r.n), op == Op::Ne);
            return out;
        }
        compileError(line, err::UndefinedOperator,
                      "undefined operator: " + typeName(l.t) + " " + opName(op) + " " + typeName(r.t));
    }

    std::vector<Candidate> unaryMethods(ClassInfo* c, const std::string& name) {
        std::vector<Candidate> out;
        auto it = c->methods.find(name);
        if (it == c->methods.end()) return out;
        for (Function* f : it->second)
            if (f->params.size() == 1 && f->result.kind != TypeKind::Void) out.push_back(scriptCandidate(f, 0, false));
        return out;
    }

    // ---------------------------------------------------------------- names and calls

    Candidate scriptCandidate(const Function* f, int level, bool implicitSelf) {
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

    // Every method that `name` can call from here, innermost first.
    [[gnu::noinline]] std::vector<Candidate> gather(const std::string& name) {
        std::vector<Candidate> out;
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
        addBuiltins(name, out);
        return out;
    }

    void addBuiltins(const std::string& name, std::vector<Candidate>& out) {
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
        } else if (name == "asc") add(Builtin::Asc, {s}, TypeKind::Integer);
        else if (name == "len") add(Builtin::Len, {s}, TypeKind::Integer);
        else if (name == "val") add(Builtin::Val, {s}, TypeKind::Double);
        else if (name == "ubound") add(Builtin::Ubound, {Type::of(TypeKind::Integer).arrayOf()}, TypeKind::Integer, true);
    }

    // The Operator_Convert(x) of class `c` that takes `from`, if any (exact or Integer to Double).
    const Function* convertFrom(ClassInfo* c, const Type& from) {
        auto it = c->methods.find("operator_convert");
        if (it == c->methods.end()) return nullptr;
        const Function* best = nullptr;
        int bestRank = kNoConversion;
        for (Function* f : it->second) {
            if (f->params.size() != 1 || f->result.kind != TypeKind::Void) continue;
            const Type& p = f->params[0];
            int r = p == from ? kExact : (from.is(TypeKind::Integer) && p.is(TypeKind::Double)) ? kIntToDouble : kNoConversion;
            if (r < bestRank) {
                best = f;
                bestRank = r;
            }
        }
        return best;
    }

    // The Operator_Convert() As `to` of class `c`, if any.
    const Function* convertTo(ClassInfo* c, const Type& to) {
        auto it = c->methods.find("operator_convert");
        if (it == c->methods.end()) return nullptr;
        for (Function* f : it->second)
            if (f->params.empty() && f->result == to) return f;
        return nullptr;
    }

    int rank(const Type& from, const Type& to, bool assignment) {
        if (from == to) return kExact;
        if (from.kind == TypeKind::Nil && !from.array && to.isReference() && to.kind != TypeKind::Nil) return kExact;
        if (from.is(TypeKind::Integer) && to.is(TypeKind::Double)) return kIntToDouble;
        if (to.isObject() && !from.array && from.kind != TypeKind::Nil && from.kind != TypeKind::Void &&
            convertFrom(to.cls, from))
            return kUserConversion;
        if (from.isObject() && convertTo(from.cls, to)) return kUserConversion;
        if (assignment && from.is(TypeKind::Double) && to.is(TypeKind::Integer)) return kDoubleToInt;
        return kNoConversion;
    }

    // Converts `c` to `to` for an assignment (`assignment`: Double to Integer allowed) or an argument.
    CE coerce(CE c, const Type& to, int line, bool assignment, int errNo = err::TypeMismatch) {
        const Type from = c.t;
        int r = rank(from, to, assignment);
        if (r >= kNoConversion) {
            if (from.array || to.array)
                compileError(line, errNo, "type mismatch: expected " + typeName(to) + ", got " + typeName(from));
            compileError(line, errNo, "type mismatch: expected " + typeName(to) + ", got " + typeName(from));
        }
        if (r == kExact) {
            c.t = to;
            return c;
        }
        CE out;
        out.t = to;
        if (from.is(TypeKind::Integer) && to.is(TypeKind::Double)) {
            if (c.isConst) return constant(Value::fromDouble(double(c.cv.i)), to);
            out.n = std::make_unique<UnaryNode>(Un::IntToDbl, std::move(c.n));
            return out;
        }
        if (from.is(TypeKind::Double) && to.is(TypeKind::Integer)) {
            if (c.isConst) return constant(Value::fromInt(doubleToInt(c.cv.d)), to);
            out.n = std::make_unique<UnaryNode>(Un::DblToInt, std::move(c.n));
            return out;
        }
        if (to.isObject()) {
            if (const Function* f = convertFrom(to.cls, from)) {
                ENodePtr arg = coerce(std::move(c), f->params[0], line, false).n;
                out.n = std::make_unique<ConvertNode>(to.cls, f, std::move(arg));
                return out;
            }
        }
        const Function* f = convertTo(from.cls, to);
        out.n = std::make_unique<CallNode>(f, std::move(c.n), std::vector<ENodePtr>{});
        return out;
    }

    ENodePtr coerceStrict(CE c, const Type& to, int line, int errNo) {
        if (c.t != to) compileError(line, errNo, "expected " + typeName(to) + ", got " + typeName(c.t));
        return std::move(c.n);
    }

    // Overload choice: the candidate no worse than every other in each argument; a tie goes to
    // the innermost one (class, module, context, built-in). Null when none applies.
    const Candidate* tryResolve(const std::vector<Candidate>& cands, const std::vector<Type>& args, int line,
                                const std::string& what, int* why = nullptr) {
        std::vector<std::pair<const Candidate*, std::vector<int>>> ok;
        bool arityMatch = false;
        for (const Candidate& c : cands) {
            if (c.params.size() != args.size()) continue;
            arityMatch = true;
            std::vector<int> ranks;
            bool fits = true;
            for (size_t i = 0; i < args.size() && fits; ++i) {
                int r = c.anyArray ? (args[i].array ? kExact : kNoConversion) : rank(args[i], c.params[i], false);
                fits = r < kNoConversion;
                ranks.push_back(r);
            }
            if (fits) ok.emplace_back(&c, std::move(ranks));
        }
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
        if (count > 1) compileError(line, err::AmbiguousCall, "ambiguous call to " + what);
        return chosen;
    }

    [[gnu::noinline]] const Candidate& resolve(const std::vector<Candidate>& cands, const std::vector<CE>& args, int line,
                             const std::string& what) {
        std::vector<Type> types;
        for (const CE& a : args) types.push_back(a.t);
        int why = 0;
        const Candidate* k = tryResolve(cands, types, line, what, &why);
        if (k) return *k;
        std::string msg = std::string(why == err::WrongArgCount ? "wrong number of parameters: " : "no overload fits: ") +
                          signature(what, types) + " was called; candidates:";
        for (const Candidate& c : cands) msg += " " + c.display;
        compileError(line, why, msg);
    }

    std::vector<ENodePtr> convertArgs(std::vector<CE> args, const Candidate& k, int line) {
        std::vector<ENodePtr> out;
        for (size_t i = 0; i < args.size(); ++i) {
            if (k.anyArray) out.push_back(std::move(args[i].n));
            else out.push_back(coerce(std::move(args[i]), k.params[i], line, false).n);
        }
        return out;
    }

    [[gnu::noinline]] CE call(const Candidate& k, ENodePtr self, std::vector<CE> args, int line) {
        CE out;
        out.t = k.result;
        out.isCall = true;
        std::vector<ENodePtr> a = convertArgs(std::move(args), k, line);
        switch (k.kind) {
            case CandKind::Script: out.n = std::make_unique<CallNode>(k.fn, std::move(self), std::move(a)); break;
            case CandKind::Host: out.n = std::make_unique<HostCallNode>(k.host, std::move(a)); break;
            case CandKind::Builtin: out.n = std::make_unique<BuiltinNode>(k.builtin, std::move(a)); break;
        }
        return out;
    }

    CE loadSym(const Sym& s) {
        if (s.isConst) return constant(s.cv, s.type);
        CE c;
        c.n = std::make_unique<LocalNode>(s.slot);
        c.t = s.type;
        return c;
    }

    // An element of the array `arr`, or a call through it when it is not an array.
    CE element(CE arr, AExpr& e) {
        checkIndex(arr, e);
        return indexed(std::move(arr), value(*e.args[0]), e);
    }

    [[gnu::noinline]] void checkIndex(const CE& arr, AExpr& e) {
        if (!arr.t.array) compileError(e.line, err::NotAnArray, "'" + e.spelling + "' is not an array");
        if (e.args.size() != 1) compileError(e.line, e.args.empty() ? err::TooFewSubscripts : err::TooManySubscripts, "an array takes one index");
    }

    [[gnu::noinline]] CE indexed(CE arr, CE idx, AExpr& e) {
        CE out;
        out.t = arr.t.element();
        auto node = std::make_unique<IndexNode>(
            std::move(arr.n), coerceStrict(std::move(idx), Type::of(TypeKind::Integer), e.line, err::ArrayBoundsInteger));
        ENode* i = node->index.get();
        if (auto* g = dynamic_cast<GlobalNode*>(node->array.get());
            g && (dynamic_cast<ConstNode*>(i) || dynamic_cast<LocalNode*>(i) || dynamic_cast<GlobalNode*>(i)))
            node->global = g->index;
        out.n = std::move(node);
        return out;
    }

    // A name, with or without an object before it and arguments after it.
    CE name(AExpr& e, bool) {
        if (e.lhs) return member(e);
        CE c;
        std::vector<Candidate> cands;
        switch (lookup(e, c, cands)) {
            case Found::Value: return e.parens ? element(std::move(c), e) : std::move(c);
            case Found::Final: return c;
            case Found::Method: break;
        }
        std::vector<CE> args = values(e.args);
        const Candidate& k = resolve(cands, args, e.line, e.spelling);
        return call(k, nullptr, std::move(args), e.line);  // a method of this class runs on me
    }

    enum class Found : uint8_t { Value, Final, Method };

    // What a plain name stands for: a value (to index when arguments follow), a value as it is,
    // or the methods of that name, to be called with the arguments.
    [[gnu::noinline]] Found lookup(AExpr& e, CE& out, std::vector<Candidate>& cands) {
        if (const Sym* s = findLocal(e.text)) {
            out = loadSym(*s);
            return Found::Value;
        }
        if (cls_ && fn_ && fn_->owner == cls_) {
            int fi = fieldIndex(cls_, e.text);
            if (fi >= 0) {
                out.n = std::make_unique<FieldNode>(nullptr, fi);
                out.t = cls_->fields[size_t(fi)].type;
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
        if (cands.empty()) {
            if (classes_.count(e.text)) compileError(e.line, err::Syntax, "'" + e.spelling + "' is a class; use New");
            compileError(e.line, err::UndefinedIdentifier, "undefined identifier '" + e.spelling + "'");
        }
        return Found::Method;
    }

    [[gnu::noinline]] CE member(AExpr& e) {
        CE obj = value(*e.lhs);
        if (obj.t.array) return arrayMember(std::move(obj), e);
        CE f;
        std::vector<Candidate> cands;
        if (memberLookup(obj, e, f, cands)) return e.parens ? element(std::move(f), e) : std::move(f);
        std::vector<CE> args = values(e.args);
        return memberCall(obj, e, cands, std::move(args));
    }

    // A property of the object (true, in `out`), or else the methods of that name.
    [[gnu::noinline]] bool memberLookup(CE& obj, AExpr& e, CE& out, std::vector<Candidate>& cands) {
        if (!obj.t.isObject())
            compileError(e.line, err::UndefinedIdentifier, typeName(obj.t) + " has no member '" + e.spelling + "'");
        ClassInfo* c = obj.t.cls;
        int fi = fieldIndex(c, e.text);
        if (fi >= 0) {
            if (c->fields[size_t(fi)].isPrivate && c != cls_)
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

    [[gnu::noinline]] CE memberCall(CE& obj, AExpr& e, const std::vector<Candidate>& cands, std::vector<CE> args) {
        ClassInfo* c = obj.t.cls;
        const Candidate& k = resolve(cands, args, e.line, c->spelling + "." + e.spelling);
        if (k.fn->isPrivate && c != cls_)
            compileError(e.line, err::MethodProtected, "method '" + e.spelling + "' is private to " + c->spelling);
        return call(k, std::move(obj.n), std::move(args), e.line);
    }

    [[gnu::noinline]] CE arrayMember(CE arr, AExpr& e) {
        std::vector<CE> args = values(e.args);
        auto need = [&](size_t n) {
            if (args.size() != n) compileError(e.line, err::WrongArgCount, "wrong number of parameters for " + e.spelling);
        };
        Type elem = arr.t.element();
        std::vector<ENodePtr> a;
        a.push_back(std::move(arr.n));
        CE out;
        out.isCall = true;
        if (e.text == "ubound" || e.text == "lastrowindex" || e.text == "lastindex") {
            need(0);
            out.t = Type::of(TypeKind::Integer);
            out.isCall = false;
            out.n = std::make_unique<BuiltinNode>(Builtin::Ubound, std::move(a));
            return out;
        }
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

    Program& prog_;
    Target target_;
    std::unordered_map<std::string, ClassInfo*> classes_;
    std::unordered_map<std::string, std::vector<Function*>> funcs_;
    std::unordered_map<std::string, Global> globals_;
    std::unordered_map<std::string, Sym> consts_;
    std::unordered_map<std::string, std::vector<const HostMethod*>> hostMethods_;
    std::unordered_map<std::string, const HostProperty*> hostProps_;
    std::vector<std::pair<Function*, AFunction*>> bodies_;

    Function* fn_ = nullptr;
    ClassInfo* cls_ = nullptr;
    bool isMain_ = false;
    std::vector<std::unordered_map<std::string, Sym>> scopes_;
    std::vector<Type> slotTypes_;
    std::vector<LoopKind> loops_;
    int nextSlot_ = 0;
    NativeStackGuard stack_;
    std::vector<AExpr*> spine_;  // see chain()
    std::vector<AExpr*> appendOps_;  // see appendShape()
    const Library* base_ = nullptr;
    std::unordered_map<std::string, Sym> mainScope_;
    std::vector<Type> mainSlotTypes_;
};

}  // namespace

namespace {

// What tells one context's bindings from another's: its class and each binding's name, types and
// target. Two contexts with the same key run the same compiled calls.
std::string bindingKey(const XojoScript* host) {
    if (!host) return std::string();
    std::string key = typeid(*host).name();
    for (const HostMethod& m : host->boundMethods()) {
        key += '\n';
        key += m.display;
        key += '(';
        for (const Type& t : m.params) key += typeName(t) + ",";
        key += ')' + typeName(m.result);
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
    if (host) {
        lib->methods = host->boundMethods();
        lib->properties = host->boundProperties();
    }
    try {
        bool continued = false;
        std::vector<Token> tokens = lexPart(text, target, 0, &continued);
        if (continued) return nullptr;
        for (const Token& t : tokens)
            if (t.type == Tok::Ident) lib->names.insert(t.text);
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
    if (!lib) return nullptr;
    kept.insert(kept.begin(), lib);
    if (kept.size() > kKept) kept.pop_back();
    return lib;
}

// Whether the text after the library declares at module level a name the library writes: such a
// name could change what the library's own names mean, so the whole text is compiled instead.
bool touchesLibrary(const AProgram& ast, const Library& lib) {
    auto known = [&](const std::string& name) { return lib.names.count(name) != 0; };
    for (const auto& c : ast.classes) {
        if (known(c->name)) return true;
        for (const StmtPtr& k : c->consts)
            for (const ADimVar& v : k->vars)
                if (known(v.name)) return true;
    }
    for (const auto& f : ast.functions)
        if (known(f->name)) return true;
    for (const StmtPtr& s : ast.main)
        if (s->kind == SK::Dim || s->kind == SK::Const)
            for (const ADimVar& v : s->vars)
                if (known(v.name)) return true;
    return false;
}

std::unique_ptr<Program> finish(std::unique_ptr<Program> prog) {
    prog->runtime = std::make_unique<Runtime>();
    return prog;
}

}  // namespace

std::unique_ptr<Program> compileProgram(const std::string& source, Target target, const XojoScript* host,
                                        size_t libraryLength) {
    const std::deque<HostMethod>* methods = host ? &host->boundMethods() : nullptr;
    const std::deque<HostProperty>* properties = host ? &host->boundProperties() : nullptr;
    libraryLength = std::min(libraryLength, source.size());
    // The library ends a line, and a CR ending it and an LF starting the rest would make one line
    // end of two.
    const char last = libraryLength ? source[libraryLength - 1] : 0;
    const char after = libraryLength < source.size() ? source[libraryLength] : 0;
    if ((last == '\r' && after != '\n') || last == '\n') {
        if (std::shared_ptr<const Library> lib = libraryFor(source.substr(0, libraryLength), target, host)) {
            std::vector<Token> tokens = lexPart(source.substr(libraryLength), target, lib->lines, nullptr);
            AProgram ast = parse(tokens);
            if (!touchesLibrary(ast, *lib)) {
                auto prog = std::make_unique<Program>();
                prog->library = lib;
                Compiler(*prog, methods, properties, target).run(ast, lib.get());
                return finish(std::move(prog));
            }
        }
    }
    std::vector<Token> tokens = lex(source, target);
    AProgram ast = parse(tokens);
    auto prog = std::make_unique<Program>();
    Compiler(*prog, methods, properties, target).run(ast);
    return finish(std::move(prog));
}

}  // namespace script
