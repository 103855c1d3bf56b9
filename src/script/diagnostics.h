#pragma once
// Compile errors are data: the source line (counted from 0), an error number from the
// compile-error table and a message for people. The compiler stops at the first one.

#include <string>

namespace script {

namespace err {
enum : int {
    Syntax = 1,
    TypeMismatch = 2,
    SelectType = 3,
    ParserStack = 5,
    WrongArgCount = 8,
    IncompatibleParams = 9,
    UndefinedIdentifier = 11,
    UndefinedOperator = 12,
    LogicNeedsBoolean = 13,
    ArrayBoundsInteger = 14,
    NotAFunction = 15,
    NotAnArray = 16,
    TooFewSubscripts = 17,
    TooManySubscripts = 18,
    WholeArrayAssign = 19,
    WholeArrayUse = 20,
    ByRefExpression = 21,
    DuplicateIdentifier = 22,
    AmbiguousCall = 24,
    MultipleInheritance = 25,
    InheritsNonClass = 28,
    IgnoredResult = 31,
    SelfOutsideClass = 32,
    MeOutsideClass = 33,
    ReturnValueFromSub = 34,
    ExceptionObjectRequired = 35,
    DestructorParams = 40,
    ElseWithoutIf = 43,
    EndifWithoutIf = 44,
    IfConditionBoolean = 45,
    IfConditionConstant = 46,
    NextVariable = 47,
    ArrayBoundsConstant = 48,
    PropertyProtected = 53,
    MethodProtected = 54,
    NoSuchClass = 63,
    NewNeedsClass = 66,
    EndQuoteMissing = 68,
    OwnSuperclass = 69,
    IfWithoutCondition = 72,
    ReturnWithoutType = 73,
    ParamOptionsClash = 74,
    ParamOptionRepeated = 75,
    ByRefDefault = 76,
    ThenExpected = 86,
    NonConstant = 88,
    IllegalCall = 89,
    CaseAfterElse = 90,
    DuplicateMethod = 93,
};
}  // namespace err

struct CompileError {
    int line;
    int number;
    std::string message;
};

[[noreturn]] inline void compileError(int line, int number, std::string message) {
    throw CompileError{line, number, std::move(message)};
}

}  // namespace script
