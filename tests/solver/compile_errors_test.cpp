// Compile-error messages: every text character for character, the unknown-number fallback, the
// line arithmetic and the prefix line count.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "solver/compile_errors.h"

namespace {

// One error number and the exact text it must produce. The table below lists only numbers that
// have a text; the numbers without one are tested separately.
struct TextRow {
    int32_t number;
    const char* text;
};

// Every numbered text, as the user must read it.
const TextRow kTexts[] = {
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

// Streaming the number names the failing row, because one EXPECT_EQ inside the loop otherwise
// reports the same source line for all 82 rows. Texts are compared character for character, so
// typographic characters must match exactly.
TEST(CompileErrorText, EveryNumberedTextIsExact) {
    for (const TextRow& row : kTexts)
        EXPECT_EQ(compileErrorText(row.number), row.text) << "error number " << row.number;
}

// The values cover the gaps inside 1 to 93 (4, 36 to 39, 49 to 51, 64, 65, 87) and the neighbours
// just outside (0, 94). They also cover larger numbers, a negative and both ends of the 32-bit
// range. Every one must fall back to the same text.
TEST(CompileErrorText, NumbersWithoutATextGiveUnknownError) {
    for (int32_t number : {0, 4, 36, 37, 38, 39, 49, 50, 51, 64, 65, 87, 94, 100, 1000, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(compileErrorText(number), "Unknown Error.") << "error number " << number;
}

TEST(CompileErrorText, EveryNumberFromOneTo93HasATextOrIsAGap) {
    // 82 numbers carry a text of their own; the other eleven are the gaps above.
    int withText = 0;
    // A number counts as having a text when its result differs from the fallback. A text that
    // happened to equal the fallback would therefore be counted as a gap.
    for (int32_t number = 1; number <= 93; ++number)
        withText += compileErrorText(number) != "Unknown Error." ? 1 : 0;
    // This fails if a gap number gains a text or a listed number loses one, even when kTexts is
    // edited to match and the exact-text test still passes.
    EXPECT_EQ(withText, 82);
}

TEST(CompileErrorText, TypographicCharactersAreThoseOfTheText) {
    // Straight double quotes around the keywords, typographic apostrophes and quotes elsewhere.
    EXPECT_EQ(compileErrorText(32), std::string("Can't use ") + char(34) + "Self" + char(34) +
                                        " keyword outside of a class.");
    // char(34) is the straight double quote, built from its code so the expectation cannot be
    // confused with a typographic quote. Text 42 uses the same straight quotes around Super.
    EXPECT_EQ(compileErrorText(42), std::string("Can't use ") + char(34) + "Super" + char(34) +
                                        " keyword in a class that has no parent.");
    // E2 80 99 is the UTF-8 encoding of the right single quotation mark. Seven ASCII characters
    // plus those three bytes give the eleven compared.
    EXPECT_EQ(compileErrorText(62).substr(0, 11), "You can\xE2\x80\x99t");
    // E2 80 98 is the UTF-8 encoding of the left single quotation mark. Twelve ASCII characters
    // plus three bytes make fifteen.
    EXPECT_EQ(compileErrorText(86).substr(0, 15), "The keyword \xE2\x80\x98");
    // Text 72 starts with a straight apostrophe that belongs to the text itself and must be kept.
    EXPECT_EQ(compileErrorText(72).front(), '\'');
}

// The inputs of one compileErrorMessage call and the full message expected from it. name becomes
// the test name suffix.
struct MessageRow {
    const char* name;
    int32_t line;  // of the assembled source, counted from 0
    int32_t number;
    // The number of lines the prefix takes before the user's equations. The reported line is line
    // minus numLinesPrefix plus one.
    int32_t numLinesPrefix;
    const char* expected;
};

const MessageRow kMessages[] = {
    {"first_equation_line", 361, 1, 361, "Line Number 1: Syntax does not make sense."},
    {"third_equation_line", 363, 11, 361, "Line Number 3: Undefined identifier."},
    {"last_prefix_line", 360, 2, 361, "Line Number 0: Type mismatch."},
    {"inside_prefix", 10, 4, 361, "Line Number -350: Unknown Error."},
    {"first_source_line", 0, 93, 361, "Line Number -360: Duplicate method definition."},
    {"in_suffix", 370, 12, 361, "Line Number 10: Undefined operator"},
    {"unknown_number", 361, 999, 361, "Line Number 1: Unknown Error."},
    {"one_line_prefix", 1, 72, 1, "Line Number 1: 'The if statement is missing its condition."},
    {"no_overflow_at_the_top", INT_MAX, 1, INT_MIN,
     "Line Number 4294967296: Syntax does not make sense."},
    {"no_overflow_at_the_bottom", INT_MIN, 1, INT_MAX,
     "Line Number -4294967294: Syntax does not make sense."},
};

// gtest finds this by argument-dependent lookup and prints the row's name for a failing parameter
// instead of the struct's raw bytes.
void PrintTo(const MessageRow& row, std::ostream* os) { *os << row.name; }

// An empty fixture whose only job is to fix the parameter type for TEST_P.
class CompileErrorMessage : public testing::TestWithParam<MessageRow> {};

TEST_P(CompileErrorMessage, NamesTheLineOfTheEquations) {
    const MessageRow& row = GetParam();
    EXPECT_EQ(compileErrorMessage(row.line, row.number, row.numLinesPrefix), row.expected);
}

// The row's name becomes the test name, so names must stay unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CompileErrorMessage, testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

struct PrefixRow {
    const char* name;
    const char* text;
    int32_t lines;
};

// The count is line ends plus one. A lone CR, a lone LF and a CR LF pair each end one line, while
// LF followed by CR is two ends. A trailing end adds an empty last line, and the empty text still
// counts as one line.
const PrefixRow kPrefixes[] = {
    {"empty", "", 1},
    {"one_line", "Const a = 1", 1},
    {"cr", "a\rb\rc", 3},
    {"lf", "a\nb\nc", 3},
    {"crlf", "a\r\nb\r\nc", 3},
    {"mixed", "a\rb\nc\r\nd", 4},
    {"lf_cr_is_two_ends", "a\n\rb", 3},
    {"trailing_end_adds_a_line", "a\r", 2},
    {"only_ends", "\r\n\r\n", 3},
};

void PrintTo(const PrefixRow& row, std::ostream* os) { *os << row.name; }

class PrefixLineCount : public testing::TestWithParam<PrefixRow> {};

TEST_P(PrefixLineCount, CountsLineEndsPlusOne) {
    EXPECT_EQ(countPrefixLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Rows, PrefixLineCount, testing::ValuesIn(kPrefixes),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored prefix must count 361 lines, the numLinesPrefix the message rows above assume. Binary
// mode hands the CR and LF bytes to countPrefixLines unchanged.
TEST(PrefixLineCount, StoredLibraryPrefixHas361Lines) {
    std::ifstream in(std::string(ZERIFEX_TEST_SOURCE_DIR) + "/../../resources/script_library/prefix.txt",
                     std::ios::binary);
    // ASSERT ends the test at once, so no line count is taken from a file that could not be
    // opened.
    ASSERT_TRUE(in) << "script library prefix not found";
    std::ostringstream text;
    // Inserting the stream buffer copies the whole file, line ends included.
    text << in.rdbuf();
    EXPECT_EQ(countPrefixLines(text.str()), 361);
}

}  // namespace
