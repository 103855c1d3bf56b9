#pragma once
// The compiler's own declarations, shared by its files: compiler.cpp (declarations, function
// bodies, the library), compiler_statements.cpp, compiler_expressions.cpp (operators and
// conversions), compiler_folding.cpp (constant operands) and compiler_calls.cpp (names, members,
// overloads and calls).

#include <climits>
#include <cmath>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "script/ast.h"
#include "script/compiler.h"
#include "script/diagnostics.h"
#include "script/native_stack.h"
#include "script/nodes.h"
#include "script/nodes_numeric.h"
#include "script/nodes_params.h"
#include "script/nodes_builtins.h"
#include "script/nodes_classes.h"
#include "script/nodes_arrays.h"
#include "script/parser.h"
#include "script/xojoscript.h"

namespace script {

constexpr int kNoConversion = 1000;
constexpr size_t kChainRun = 32;
constexpr int kClassSteps = 4096;  // overload ranks: a subclass's argument prefers the nearest parent  // steps of a chain of operators kept as plain nested nodes

// Ranks of argument conversions: lower is better.
// kNarrow and kDoubleToInt are for assignments, and for arguments only where no overload takes
// them without.
enum Rank : int { kExact = 0, kWiden = 1, kIntToDouble = 2, kUserConversion = 3, kNarrow = 4, kDoubleToInt = 5 };

// The form of an expression, recorded where its node is made, for the short paths (a getter, a
// one-field setter, a body that hands its arguments to the host): the compiler recognises them
// from these, never from the nodes. A form describes `node` only; a CE whose node was wrapped or
// replaced since has none (formOf).
struct Form {
    enum class Kind : uint8_t {
        Other,
        Local,          // a local slot (`slot`): a parameter, or me at 0
        Const,          // a ConstNode (the node itself)
        LocalToDouble,  // an Integer local slot as a Double
        OwnField,       // a property of me (`field`)
        Global,         // a module variable (`slot`)
        GlobalElement,  // an element of the module array `slot` at a constant, local or module index
        Getter,         // `fn` with no arguments, on the local `slot` (-1: on me, implied)
        HostCall,       // `host` with `args`
        New,            // New `cls` through the Constructor `fn` with `args`
    };
    Kind kind = Kind::Other;
    const ENode* node = nullptr;
    int slot = -1;
    int field = -1;
    const Function* fn = nullptr;
    const HostMethod* host = nullptr;
    ClassInfo* cls = nullptr;
    std::vector<Form> args;  // as passed, after conversion
};

// The form of a function body of one statement, recorded as the statement is compiled.
struct BodyForm {
    enum class Kind : uint8_t { Other, Return, Call, SetOwnField };
    Kind kind = Kind::Other;
    const SNode* node = nullptr;  // the statement
    int field = -1;               // SetOwnField
    Form value;                   // Return, Call: the expression; SetOwnField: the value stored
};

// An expression as the compiler sees it: its node, its static type, and its value if constant.
struct CE {
    ENodePtr n;
    Type t;
    bool isConst = false;
    Value cv;
    bool isCall = false;  // a method call (for call statements)
    Form form;
    Type declared;  // a sized integer's or Single's own type, before promotion (else Void)
};

// The form of `c`'s node as it stands.
inline Form formOf(const CE& c) {
    if (c.form.node && c.form.node == c.n.get()) return c.form;
    return Form();
}

inline Form::Kind formKind(const CE& c) {
    return c.form.node && c.form.node == c.n.get() ? c.form.kind : Form::Kind::Other;
}

inline void setForm(CE& c, Form::Kind k, int slot = -1) {
    c.form = Form();
    c.form.kind = k;
    c.form.node = c.n.get();
    c.form.slot = slot;
}

inline CE constant(Value v, Type t) {
    CE c;
    c.n = std::make_unique<ConstNode>(v);
    c.t = t;
    c.isConst = true;
    c.cv = std::move(v);
    setForm(c, Form::Kind::Const);
    return c;
}

// The form of a call of `fn` with no arguments on `self` (null: on me), when it is a getter's.
inline void setGetterForm(CE& c, const Function* fn, const Form& self, bool implied) {
    if (fn->vslot >= 0) return;  // an override may run instead
    if (!implied && self.kind != Form::Kind::Local) return;
    setForm(c, Form::Kind::Getter, implied ? -1 : self.slot);
    c.form.fn = fn;
}

enum class CandKind : uint8_t { Script, Host, Builtin };

// A name in a scope: a local slot or a constant.
struct Sym {
    bool isConst = false;
    bool isGlobal = false;  // a Static local: `slot` is its hidden module variable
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

inline std::string signature(const std::string& name, const std::vector<Type>& params) {
    std::string s = name + "(";
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) s += ',';
        s += typeName(params[i]);
    }
    return s + ")";
}

inline const char* operatorMethod(Op op) {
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

inline bool isComparison(Op op) {
    return op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Gt || op == Op::Le || op == Op::Ge;
}

template <template <Op> class N>
inline ENodePtr makeByOp(Op op, ENodePtr a, ENodePtr b) {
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

inline ENodePtr intBin(Op op, ENodePtr a, ENodePtr b) {
    switch (op) {
        case Op::IntDiv: return std::make_unique<IntBinNode<Op::IntDiv>>(std::move(a), std::move(b));
        case Op::Mod: return std::make_unique<IntBinNode<Op::Mod>>(std::move(a), std::move(b));
        case Op::And: return std::make_unique<IntBinNode<Op::And>>(std::move(a), std::move(b));
        case Op::Or: return std::make_unique<IntBinNode<Op::Or>>(std::move(a), std::move(b));
        case Op::Xor: return std::make_unique<IntBinNode<Op::Xor>>(std::move(a), std::move(b));
        default: return makeByOp<IntBinNode>(op, std::move(a), std::move(b));
    }
}

inline ENodePtr dblBin(Op op, ENodePtr a, ENodePtr b) {
    switch (op) {
        case Op::Div: return std::make_unique<DblBinNode<Op::Div>>(std::move(a), std::move(b));
        case Op::Mod: return std::make_unique<DblBinNode<Op::Mod>>(std::move(a), std::move(b));
        case Op::Pow: return std::make_unique<DblBinNode<Op::Pow>>(std::move(a), std::move(b));
        default: return makeByOp<DblBinNode>(op, std::move(a), std::move(b));
    }
}

inline ENodePtr signTest(Op op, ENodePtr sign) {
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
    void run(AProgram& ast, const Library* base = nullptr);
    // Hands what a program compiled on top of this one needs to `lib`.
    void exportTo(Library& lib) const;

private:
    // ---------------------------------------------------------------- declarations

    Function* newFunction();
    Type resolveType(const ATypeName& t);
    void declareClasses(AProgram& ast);
    Function* declareFunction(AFunction& f, ClassInfo* owner);
    void addOverload(std::vector<Function*>& set, Function* fn, int line, const std::string& spelling);
    void declareMembers(AProgram& ast);
    void declareFunctions(AProgram& ast);

    // Property defaults: constant values, and constant bounds for array properties.
    void settleFields(AProgram& ast);

    // ---------------------------------------------------------------- function bodies

    void compileMain(AProgram& ast);
    void compileBody(Function& fn, AFunction& def);
    // A getter (Return of a property of me) or a one-field setter (a parameter stored in a
    // property of me), from the body's recorded form.
    void findShortcut(Function& fn);

    // One argument of a forwarding body: a parameter, a property of `me` or of a parameter (read
    // directly or through a getter), an Integer parameter as a Double, or a constant.
    static bool forwardArg(const Function& fn, const Form& e, Forward::Arg& out);

    // Numbers and Booleans only, and a Destructor (if any) that hands some of them to the host.
    static bool endsQuickly(const ClassInfo& c);
    void findForward(Function& fn);

    // Records `stmt` as the form of the statement just compiled, the body's if it is the only one.
    void recordStatement(const SNode* stmt, BodyForm::Kind k, Form value, int field = -1);
    void beginFunction(Function* fn, ClassInfo* owner);
    void endFunction(Function* fn);
    int newSlot(const Type& t);
    bool atModuleLevel() const { return isMain_ && scopes_.size() == 1; }

    const Sym* findLocal(const std::string& name) const;
    int fieldIndex(ClassInfo* c, const std::string& name) const;
    void checkFresh(const std::string& name, const std::string& spelling, int line);

    // ---------------------------------------------------------------- statements

    SNodePtr block(Block& stmts);
    SNodePtr scopedBlock(Block& stmts);
    void statement(AStmt& s, std::vector<SNodePtr>& out);
    [[gnu::noinline]] void dim(AStmt& s, std::vector<SNodePtr>& out);
    [[gnu::noinline]] void constDecl(AStmt& s);

    struct Place {
        enum Kind { Local, Global, Field, Index, Host, Grid } kind = Local;
        int slot = 0;
        ENodePtr object;  // Field: the object (null: me); Index, Grid: the array
        ENodePtr index;
        std::vector<ENodePtr> indices;  // Grid
        const HostProperty* host = nullptr;
        Type type;
    };

    Place place(AExpr& e);
    SNodePtr store(Place p, ENodePtr v);
    [[gnu::noinline]] SNodePtr assign(AStmt& s);

    // "name = name + a + b ..." (only + down the left side) or "name += a", with the same plain
    // name on both sides: the innermost left operand, with the operators above it in appendOps_.
    AExpr* appendShape(AStmt& s);

    // Compiles such a statement as the chain and the store would be compiled; while every operand
    // is a String and the name a local, module or host String variable, the parts go to one
    // AppendNode or HostAppendNode.
    SNodePtr appendAssign(AStmt& s, AExpr& leftmost);

    // The ConcatNodes of `left + parts...`, run as a chain when long.
    static ENodePtr joinParts(ENodePtr left, std::vector<ENodePtr>& parts);
    [[gnu::noinline]] SNodePtr callStmt(AStmt& s);
    [[gnu::noinline]] SNodePtr redim(AStmt& s);
    ENodePtr condition(AExpr& e);
    SNodePtr ifStmt(AStmt& s);
    SNodePtr forStmt(AStmt& s);

    // The loop variable, the bounds and the step, in the loop's new scope.
    [[gnu::noinline]] void forHeader(AStmt& s, ForNode& node);
    SNodePtr loopStmt(AStmt& s);
    [[gnu::noinline]] SNodePtr jump(AStmt& s);
    [[gnu::noinline]] SNodePtr returnStmt(AStmt& s);

    // Select Case: the value is kept in a hidden local and each Case becomes a condition.
    [[gnu::noinline]] SNodePtr selectStmt(AStmt& s, std::vector<SNodePtr>& out);

    // ---------------------------------------------------------------- arrays, For Each, Static

    // The array type of `element` with `dims` dimensions.
    Type arrayType(Type element, int dims, int line);
    ENodePtr newGrid(ADimVar& v, const Type& t, ENodePtr first);
    // The constant upper bounds of an array property of several dimensions.
    void settleBounds(ADimVar& v, FieldInfo& fi);
    [[gnu::noinline]] void checkSubscripts(size_t given, int rank, int line);
    ENodePtr gridIndex(AExpr& a, int line);
    std::vector<ENodePtr> gridIndices(ExprList& args, int rank, int line);
    [[gnu::noinline]] CE gridElement(CE arr, AExpr& e);
    [[gnu::noinline]] Place gridPlace(CE arr, AExpr& e);
    [[gnu::noinline]] SNodePtr redimGrid(AStmt& s, CE arr);
    [[gnu::noinline]] SNodePtr forEachStmt(AStmt& s);
    // A Static local: a hidden module variable named in the method's scope.
    void staticVar(ADimVar& v, const Type& t, ENodePtr init, std::vector<SNodePtr>& out);

    // ---------------------------------------------------------------- expressions

    CE value(AExpr& e);
    [[noreturn, gnu::noinline]] static void tooDeep(int line) { compileError(line, err::ParserStack, "nested too deeply"); }
    [[noreturn, gnu::noinline]] static void noValue(int line);

    // The functions that nested expressions recurse through (value, expr, chain, unary, name,
    // member, element, values) keep their frames small; the work around the recursion is done in
    // functions of their own, not inlined, so a thousand levels fit the stack of any thread.
    CE expr(AExpr& e);
    [[gnu::noinline]] CE leaf(AExpr& e);

    // A binary operator and the ones down its left side (a + b - c + ...), compiled in a loop in
    // the order the recursion would take: the innermost left operand, then each right operand and
    // its operator. Every kChainRun steps the nodes made so far become a ChainNode, so neither
    // running nor letting go of the chain recurses along it.
    CE chain(AExpr& e);
    CE newObject(const Type& t, ExprList& args, bool, int line);
    std::vector<CE> values(ExprList& args);
    CE unary(AExpr& e) { return unaryOp(e, value(*e.lhs)); }

    [[gnu::noinline]] CE unaryOp(AExpr& e, CE x);

    // Folds an operation on two constants where it cannot fail at run time.
    bool fold(Op op, const CE& l, const CE& r, CE& out);
    [[gnu::noinline]] CE binary(Op op, CE l, CE r, int line);
    ENodePtr toInt(CE c);

    // An operator with an object operand: the left operand's Operator_<op>, else the right
    // operand's Operator_<op>Right (Operator_Compare with the operands swapped and the sign
    // turned round); = and <> fall back to identity.
    [[gnu::noinline]] CE operatorCall(Op op, CE l, CE r, int line);
    ENodePtr operatorCallNode(const Function* fn, ENodePtr l, Form::Kind lk, ENodePtr r, Form::Kind rk, bool selfIsRight);
    std::vector<Candidate> unaryMethods(ClassInfo* c, const std::string& name);

    // ---------------------------------------------------------------- sized numbers

    // A value of a sized type as its arithmetic type (nodes_numeric.h); its own kept in `declared`.
    static void promote(CE& c);
    static int numericRank(const Type& from, const Type& to, bool narrowing);
    CE convertNumeric(CE c, const Type& to);
    CE int64Binary(Op op, CE l, CE r, int line);
    CE int64Unary(AExpr& e, CE x);

    // ---------------------------------------------------------------- parameter options

    // Optional and ByRef parameters of a declaration: defaults settled, options checked.
    void declareParams(Function& fn, AFunction& f, bool isOperator);
    // The rank of an argument of type `t` (its own type `declared`) for parameter `i` of `c`.
    int argRank(const Candidate& c, size_t i, const Type& t, const Type& declared, bool narrowing);
    static size_t requiredArgs(const Candidate& c);
    // The default values of `fn`'s parameters, compiled as constants at module level on first need.
    void settleDefaults(const Function* fn);
    // Parameter `i` of `k`, left out of the call: its default.
    ENodePtr defaultArg(const Candidate& k, size_t i, Form* form);
    static bool hasByRef(const Candidate& c) { return c.fn && !c.fn->byRef.empty(); }
    // A call of a function with ByRef parameters: their arguments' places are written back.
    CE refCall(const Candidate& k, CE* self, ClassInfo* construct, std::vector<CE> args, ExprList& exprs, int line);
    // ---------------------------------------------------------------- subclasses and exceptions
    // (compiler_classes.cpp)

    // Inherits: each class gets its parent's properties (first, at the same indices) and the
    // methods it does not override; an override shares its method's vtable slot; Destructors chain.
    void linkClasses(AProgram& ast);
    void inheritDefaults();  // the parent's property defaults, once settled
    [[noreturn]] void inheritError(int line, const std::string& what);
    // The built-in exception classes, made when first named (kept under " name" too).
    ClassInfo* const* exceptionClasses();
    static bool isExceptionName(const std::string& name);
    bool isSuper(const AExpr& e) const;
    CE superCall(AExpr& e);
    CE isA(CE object, AExpr& cls, int line);
    bool isRaise(const AStmt& s);
    SNodePtr raiseStmt(AStmt& s);
    SNodePtr tryStmt(AStmt& s);
    // Whether property `field` of class `c` is private to a class the code compiled now is not below.
    bool fieldHidden(const ClassInfo* c, int field) const;
    static int classDistance(const Type& from, const Type& to);

    // ---------------------------------------------------------------- names and calls

    Candidate scriptCandidate(const Function* f, int level, bool implicitSelf);

    // Every method that `name` can call from here, innermost first.
    [[gnu::noinline]] std::vector<Candidate> gather(const std::string& name);
    void addBuiltins(const std::string& name, std::vector<Candidate>& out);

    // The Operator_Convert(x) of class `c` that takes `from`, if any (exact or Integer to Double).
    const Function* convertFrom(ClassInfo* c, const Type& from);

    // The Operator_Convert() As `to` of class `c`, if any.
    const Function* convertTo(ClassInfo* c, const Type& to);
    int rank(const Type& from, const Type& to, bool assignment);

    // Converts `c` to `to` for an assignment (`assignment`: Double to Integer allowed) or an argument.
    CE coerce(CE c, const Type& to, int line, bool assignment, int errNo = err::TypeMismatch);
    ENodePtr coerceStrict(CE c, const Type& to, int line, int errNo);

    // Overload choice: the candidate no worse than every other in each argument; a tie goes to
    // the innermost one (class, module, context, built-in). Null when none applies.
    const Candidate* tryResolve(const std::vector<Candidate>& cands, const std::vector<Type>& args, int line,
                                const std::string& what, int* why = nullptr, const std::vector<Type>* declared = nullptr,
                                bool narrowing = false);

    [[gnu::noinline]] const Candidate& resolve(const std::vector<Candidate>& cands, const std::vector<CE>& args, int line,
                             const std::string& what);

    // The arguments converted for `k`; their forms to `forms` when given.
    std::vector<ENodePtr> convertArgs(std::vector<CE> args, const Candidate& k, int line,
                                      std::vector<Form>* forms = nullptr);
    // A call of `k`; `self` is the object of a method called through one (none: me, implied).
    [[gnu::noinline]] CE call(const Candidate& k, CE* self, std::vector<CE> args, int line);
    CE loadSym(const Sym& s);

    // An element of the array `arr`, or a call through it when it is not an array.
    CE element(CE arr, AExpr& e);
    [[gnu::noinline]] void checkIndex(const CE& arr, AExpr& e);
    [[gnu::noinline]] CE indexed(CE arr, CE idx, AExpr& e);

    // A name, with or without an object before it and arguments after it.
    CE name(AExpr& e, bool);

    enum class Found : uint8_t { Value, Final, Method };

    // What a plain name stands for: a value (to index when arguments follow), a value as it is,
    // or the methods of that name, to be called with the arguments.
    [[gnu::noinline]] Found lookup(AExpr& e, CE& out, std::vector<Candidate>& cands);
    [[gnu::noinline]] CE member(AExpr& e);

    // A property of the object (true, in `out`), or else the methods of that name.
    [[gnu::noinline]] bool memberLookup(CE& obj, AExpr& e, CE& out, std::vector<Candidate>& cands);
    [[gnu::noinline]] CE memberCall(CE& obj, AExpr& e, const std::vector<Candidate>& cands, std::vector<CE> args);
    [[gnu::noinline]] CE arrayMember(CE arr, AExpr& e);

    // ---------------------------------------------------------------- built-ins (compiler_builtins.cpp)

    // Whether `name` is a built-in tried after the methods of that name (see builtin()).
    static bool isBuiltinName(const std::string& name);
    // The call `e` with `args`: of a method in `theirs` when one takes the arguments, else of the
    // built-in of that name.
    [[gnu::noinline]] CE builtinOrCall(AExpr& e, const std::vector<Candidate>& theirs, std::vector<CE> args);
    // The built-in's call, or none when a method in `theirs` takes the arguments (or, the built-in
    // not taking them either, when `theirs` has the error to report).
    std::optional<CE> builtin(AExpr& e, const std::vector<Candidate>& theirs, std::vector<CE>& args);
    // The type both convert to: the same type, Double for two numbers, an object type for Nil or
    // for a value with a conversion to it.
    std::optional<Type> commonType(const Type& a, const Type& b);
    // The common type of all `values` (no array, not Nil); error 2 when there is none and `required`.
    std::optional<Type> commonType(const std::vector<CE>& values, int line, bool required);
    CE inlineIf(AExpr& e, std::vector<CE>& args);
    CE arrayOf(AExpr& e, std::vector<CE>& args);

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
    BodyForm lastStatement_;                                   // see recordStatement()
    std::unordered_map<const Function*, BodyForm> bodyForms_;  // bodies of one statement
    const Library* base_ = nullptr;
    std::unordered_map<std::string, Sym> mainScope_;
    std::vector<Type> mainSlotTypes_;
    std::unordered_map<const Function*, std::pair<Function*, AFunction*>> pendingDefaults_;
    std::vector<ClassInfo*> linkOrder_;  // the classes with a parent, parents first
    int vslots_ = 0;
    ClassInfo* exceptions_[kExceptionKinds] = {};
};

// A call of the method `fn` (on `self`, or on me when null): through the object's class when a
// subclass overrides it.
inline ENodePtr methodCall(const Function* fn, ENodePtr self, std::vector<ENodePtr> args) {
    if (fn->vslot >= 0) return std::make_unique<VirtualCallNode>(fn, std::move(self), std::move(args));
    return std::make_unique<CallNode>(fn, std::move(self), std::move(args));
}

}  // namespace script
