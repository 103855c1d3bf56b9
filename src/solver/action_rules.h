#pragma once
// The rules the three solver actions (Compile, Calculate f(), Iterate) share, as plain functions
// the main window calls: reading its number fields, the precisions and the iteration limit,
// reading the x() column, assembling the script source, the display of a column of values, the
// action messages and the message for an exception that ends an action.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "context/solver_state.h"

// The platform's line end, joining the lines the solver assembles or displays.
inline constexpr std::string_view kEndOfLine = "\n";

// Messages of the actions.
inline constexpr std::string_view kNoUserScriptMessage = "error: no user script";
inline constexpr std::string_view kEnterScriptMessage = "Please enter a script.";
inline constexpr std::string_view kEnterNumberOfEquationsMessage = "Please enter the number of equations.";
inline constexpr std::string_view kEnterEstimatesMessage = "Please enter x() estimates as a column.";
inline constexpr std::string_view kGoodCompileMessage = "Good compile!";
inline constexpr std::string_view kMayHaveFailedMessage = "Newton's Method may have failed!";
inline constexpr std::string_view kStoppedMessage = "Calculation stopped.";
inline constexpr std::string_view kOutOfMemoryMessage = "Out of memory for this calculation.";
inline constexpr std::string_view kJacobianTooLargeMessage =
    "Too many equations: their Jacobian does not fit in the memory for this calculation.";

// The relative finite-difference step, as a Double; "Iterate" converts it to s.dx.
inline constexpr double kRelativeStep = 1e-7;

// The number at the start of a field's text, as the framework's text-to-number conversion reads
// it: leading blanks and tabs skipped, then an optional sign, digits with an optional point and
// an optional exponent (or an &h, &o, &b integer); the rest of the text is ignored. No number
// gives 0 (the empty text, letters); beyond the Double range gives an infinity of that sign, and
// below it 0.
double fieldTextToDouble(std::string_view text);

// A field's number as a 32-bit signed integer: fieldTextToDouble truncated toward zero and
// saturated at the type's limits ("2.9" gives 2, "1e12" gives 2147483647, "abc" gives 0).
int32_t fieldTextToInt32(std::string_view text);

// The precision in force for a field's value: 32 when it is 0 or less.
int32_t effectivePrecision(int32_t fieldValue);

// The iteration limit for working precision p: 50 up to 16 figures, 50 + 4 (p - 16) above,
// held at the largest 32-bit value for precisions whose limit would pass it.
int32_t maxIterationsFor(int32_t p);

// The iteration limit for the working precision in force (zqGetPrecision), which the big-number
// component holds between 1 and 100,000 figures whatever a field asked for: 399,986 at most.
int32_t maxIterationsInForce();

// The text with every CR LF, CR and LF replaced by LF.
std::string normalizeLineEnds(std::string_view text);

// Fills s.x(0) ... s.x(s.n - 1) from the x() column: after line-end normalisation, line i + 1
// (counted from 1) goes, untrimmed, through zqEquateBF_S into x(i); a missing line is the empty
// text; lines after line n are ignored. Values are stored one by one, so when a line raises
// (zqBadEntryNumberException), the ones before it stay. The caller tests for an empty column
// first and sizes s.x to hold n values.
void readXColumn(SolverState& s, std::string_view column);

// Assembled sources: the script-library texts and the equations joined with kEndOfLine. Equations
// whose last line ends in a line continuation get a second line end before a suffix, so that the
// continuation goes on to an empty line in every action, as it does at the end of Compile's source.
std::string compileSource(std::string_view prefix, std::string_view equations);
std::string calculateSource(std::string_view prefix, std::string_view equations, std::string_view suffix1);
std::string iterateSource(std::string_view prefix, std::string_view equations, std::string_view suffix2);
// How many characters at the start of those sources are the prefix's (the prefix and its line
// end): the engine compiles that part once and reuses it.
size_t prefixLength(std::string_view prefix);

// Str of values(0) ... values(n - 1), each followed by kEndOfLine.
std::string columnText(const BigFloatArray& values, int32_t n);

// The message for an exception that ends an action, by its class: "Bad entry number!",
// "Divide by zero error!", "Nil object error!", or "Unknown error!" for anything else.
std::string exceptionMessage(std::exception_ptr exception);
