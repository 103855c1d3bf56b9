// The compile-error table: numbers 1 to 93 with gaps, each with its fixed text.

#include "solver/compile_errors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "solver/action_rules.h"

namespace {

// One row of the table: an error number and its fixed text. compileErrorText copies the text into
// the slot indexed by that number.
struct ErrorText {
    int32_t number;
    const char* text;
};

// Sorted by number. Numbers 4, 36 to 39, 49 to 51, 64, 65 and 87 have no text of their own.
constexpr ErrorText kErrorTexts[] = {
        {1, "Syntax does not make sense."},
        {2, "Type mismatch."},
        {3, "Select Case does not support that type of expression."},
        {5, "The parser's internal stack has overflowed."},
        {6, "Too many parameters for this function"},
        {7, "Not enough parameters for this function call."},
        {8, "Wrong number of parameters for this function call."},
        {9, "Parameters are incompatible with this function"},
        {10, "Assignment of an incompatible data type."},
        {11, "Undefined identifier."},
        {12, "Undefined operator"},
        {13, "Logic operations require Boolean operands."},
        {14, "Array bounds must be integers."},
        {15, "Can't call a non-function."},
        {16, "Can't get an element from something that isn't an array."},
        {17, "Not enough subscripts for this array's dimensions."},
        {18, "Too many subscripts for this array's dimensions."},
        {19, "Can't assign an entire array."},
        {20, "Can't use an entire array in an expression."},
        {21, "Can't pass an expression as a ByRef parameter."},
        {22, "Duplicate Identifier."},
        {23, "The backend code generator failed."},
        {24, "Ambiguous call to overloaded method."},
        {25, "Multiple inheritance is not allowed."},
        {26, "Cannot create an instance of an interface."},
        {27, "Cannot implement a class as though it were an interface."},
        {28, "Cannot inherit from something that is not a class."},
        {29, "This class does not fully implement the specified interface."},
        {30, "Event handlers cannot live outside of a class."},
        {31, "It is not legal to ignore the result of a function call."},
        {32, "Can't use \"Self\" keyword outside of a class."},
        {33, "Can't use \"Me\" keyword outside of a class."},
        {34, "Can't return a value from a Sub."},
        {35, "An exception object required here."},
        {40, "Destructors can't have parameters."},
        {41, "Can't use \"Super\" keyword outside of a class."},
        {42, "Can't use \"Super\" keyword in a class that has no parent."},
        {43, "#else without matching #if."},
        {44, "#endif without matching #if."},
        {45, "#if condition must be a boolean."},
        {46, "#if condition must be a constant."},
        {47, "This Next statement refers to a different loop variable than its matching For statement."},
        {48, "Array bounds must be constant."},
        {52, "This kind of array can not be sorted."},
        {53, "This property is protected. It can only be used from within its class."},
        {54, "This method is protected. It can only be called from within its class."},
        {55, "This local variable or constant has the same name as a Declare in this method."},
        {56, "This global variable has the same name as a global function."},
        {57, "This property has the same name as a method."},
        {58, "This property has the same name as an event."},
        {59, "This global variable has the same name as a class."},
        {60, "This global variable has the same name as a module."},
        {61, "This local variable or parameter has the same name as a constant."},
        {62, "You can’t use this variable or property name because it is a reserved word."},
        {63, "There is no class with this name."},
        {66, "You can’t use the New operator with this class."},
        {67, "You cannot return a value from a Sub."},
        {68, "End quote missing."},
        {69, "A class cannot be its own superclass."},
        {70, "Cannot assign a value to this property."},
        {71, "Cannot get this property’s value."},
        {72, "'The if statement is missing its condition."},
        {73, "You are attempting to return from a function without specifying a return type."},
        {74, "Parameter options and are incompatible."},
        {75, "Parameter option was already specified."},
        {76, "A parameter passed by reference cannot have a default value."},
        {77, "A ParamArray cannot have a default value."},
        {78, "An Assigns parameter cannot have a default value."},
        {79, "An Extends parameter cannot have a default value."},
        {80, "Only the first parameter may use the Extends option."},
        {81, "Only the last parameter may use the Assigns option."},
        {82, "An ordinary parameter cannot follow a ParamArray."},
        {83, "Only one parameter may use the Assigns option."},
        {84, "Only one parameter may use the ParamArray option."},
        {85, "A ParamArray’s element type may not be another array."},
        {86, "The keyword ‘Then’ is expected after this if statement’s condition."},
        {88, "You cannot assign a non-constant value to a constant."},
        {89, "Illegal use of the Call keyword."},
        {90, "No cases may follow the Else block."},
        {91, "This is an invalid property accessor type."},
        {92, "The property accessor’s End statement does not match its declaration."},
        {93, "Duplicate method definition."},
};

}  // namespace

const std::string& compileErrorText(int32_t errorNumber) {
    // The array is built once, on the first call, from kErrorTexts. It has 94 slots so that the
    // largest listed number, 93, is a valid index.
    static const std::array<std::string, 94> texts = [] {
        std::array<std::string, 94> t;
        // Every slot starts with the unknown-error text; the listed numbers then overwrite their
        // own slots. This leaves slot 0 and the gaps, such as 4 or 36, returning "Unknown Error.".
        t.fill("Unknown Error.");
        for (const ErrorText& e : kErrorTexts)
            t[static_cast<size_t>(e.number)] = e.text;
        return t;
    }();
    // Any number outside 0 to 93 is answered with slot 0; for example, -1 or 500 both give
    // "Unknown Error.".
    if (errorNumber < 0 || errorNumber >= static_cast<int32_t>(texts.size()))
        return texts[0];  // entry 0 holds the unknown-error text
    // The returned reference points into the static array, so it stays valid for the rest of the
    // program.
    return texts[static_cast<size_t>(errorNumber)];
}

std::string compileErrorMessage(int32_t line, int32_t errorNumber, int32_t numLinesPrefix) {
    // 64-bit: no overflow for any pair of 32-bit inputs.
    const int64_t userLine = int64_t{line} + 1 - int64_t{numLinesPrefix};
    // The number is not clamped, so a line that falls inside the prefix produces zero or a
    // negative user line number.
    std::string message = "Line Number ";
    message += std::to_string(userLine);
    message += ": ";
    message += compileErrorText(errorNumber);
    return message;
}

int32_t countPrefixLines(std::string_view prefix) {
    // Normalising first makes CR LF count as one line end, and a lone CR count as one too,
    // matching how normalizeLineEnds treats the x() column.
    const std::string text = normalizeLineEnds(prefix);
    const auto lineEnds = std::count(text.begin(), text.end(), '\n');
    // The empty prefix gives 1. The count is held at INT32_MAX for a prefix with more line ends
    // than a 32-bit count can hold.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{lineEnds} + 1, INT32_MAX));
}
