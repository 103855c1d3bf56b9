#pragma once
// Syntax tree: what the parser reads, before names and types are resolved. Nodes are plain
// structs with one kind tag; each field's use per kind is noted beside it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace script {

// ORDER OP: kOpNames in parser.cpp follows this order.
enum class Op : uint8_t {
    None, Add, Sub, Mul, Div, IntDiv, Mod, Pow, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, Is, Neg, Not, IsA,
};
const char* opName(Op op);

struct ATypeName {
    std::string name;  // folded; empty when not given
    std::string spelling;
    bool array = false;
    int dims = 1;  // an array's dimensions: "(,)" is 2
    int line = 0;
};

struct AExpr;
using ExprPtr = std::unique_ptr<AExpr>;
using ExprList = std::vector<ExprPtr>;

enum class EK : uint8_t { Int, Dbl, Str, Bool, Nil, Name, Me, Self, New, Unary, Binary };

struct AExpr {
    EK kind = EK::Nil;
    int line = 0;
    int32_t ival = 0;       // Int
    double dval = 0;        // Dbl
    bool bval = false;      // Bool
    std::string text;       // Name: folded name; Str: contents
    std::string spelling;   // Name as written
    Op op = Op::None;       // Unary, Binary
    ExprPtr lhs;            // Name: the object before the dot (or null); Unary/Binary operand
    ExprPtr rhs;            // Binary
    ExprList args;          // Name (with parens), New
    bool parens = false;    // Name, New: an argument list was written
    ATypeName type;         // New

    AExpr() = default;
    AExpr(const AExpr&) = delete;
    AExpr& operator=(const AExpr&) = delete;
    // A chain of binary operators leans left as deep as it is long: its left operands are let go
    // one after another, not recursively.
    ~AExpr() {
        ExprPtr next = std::move(lhs);
        while (next && next->lhs) next = std::move(next->lhs);
    }
};

struct AStmt;
using StmtPtr = std::unique_ptr<AStmt>;
using Block = std::vector<StmtPtr>;

struct ADimVar {
    std::string name, spelling;
    int line = 0;
    bool isArray = false;
    ExprPtr bound;          // array upper bound; null for "()"
    int dims = 1;           // an array's dimensions
    ExprList bounds;        // the upper bounds after the first, for several dimensions
    ATypeName type;
    ExprPtr init;           // "= value"
    bool isNew = false;     // "As New T(args)"
    ExprList newArgs;
    bool isPrivate = false; // class properties
};

enum class CaseKind : uint8_t { Value, Range, Is };
struct ACaseItem {
    CaseKind kind = CaseKind::Value;
    Op op = Op::Eq;
    ExprPtr a, b;
    int line = 0;
};
struct ACase {
    int line = 0;
    std::vector<ACaseItem> items;
    Block body;
};

enum class SK : uint8_t { Dim, Const, ReDim, Assign, Call, If, For, While, Do, Exit, Continue, Return, Select, Try };
enum class LoopKind : uint8_t { Any, For, While, Do, Method };

// Catch [name [As typename]] and its block.
struct ACatch {
    int line = 0;
    std::string name, spelling;  // empty: the exception is not named
    ATypeName type;              // empty name: any exception
    Block body;
};

struct AStmt {
    SK kind = SK::Call;
    int line = 0;
    std::vector<ADimVar> vars;   // Dim; Const (one)
    ExprPtr target;              // Assign, Call, ReDim: the place or call
    ExprPtr value;               // Assign, ReDim (bound), Return, For (start), While/Do (condition before), Select
    ExprPtr limit;               // For (end); Do (condition after)
    ExprPtr step;                // For
    Op compound = Op::None;      // Assign: "+=" and kin
    bool callKeyword = false;    // Call
    std::vector<ExprPtr> conds;  // If: one per branch; ReDim: the bounds after the first
    std::vector<Block> blocks;   // If: one per condition, then an Else block if present
    Block body;                  // For, While, Do
    std::string name, spelling;  // For variable
    ATypeName varType;           // For "var As T"
    bool downTo = false;         // For
    bool each = false;           // For Each: value is the array
    bool isStatic = false;       // Dim written as Static
    bool nextNamed = false;      // For: "Next var" was written
    std::string nextName;
    int nextLine = 0;
    bool preUntil = false, postUntil = false;  // Do
    LoopKind loop = LoopKind::Any;  // Exit, Continue
    std::vector<ACase> cases;    // Select
    bool hasElse = false;
    Block elseBody;              // Select: Case Else; Try: Finally
    std::vector<ACatch> catches;  // Try
    int endLine = 0;
};

struct AParam {
    std::string name, spelling;
    ATypeName type;
    int line = 0;
    bool byRef = false;
    bool optional = false;
    ExprPtr value;  // "= default"
};

struct AFunction {
    std::string name, spelling;
    int line = 0;
    bool isSub = false;
    bool isPrivate = false;
    std::vector<AParam> params;
    ATypeName ret;  // empty name: none
    Block body;
};

struct AClass {
    std::string name, spelling;
    int line = 0;
    ATypeName parent;  // Inherits; empty name: none
    std::vector<ADimVar> fields;
    std::vector<std::unique_ptr<AFunction>> methods;
    Block consts;
};

struct AProgram {
    std::vector<std::unique_ptr<AClass>> classes;
    std::vector<std::unique_ptr<AFunction>> functions;
    Block main;
};

}  // namespace script
