#pragma once
// Messages for compile errors in the assembled equation script. The engine reports a line of the
// whole source, counted from 0; the message names the line of the user's equations instead,
// counted from 1, by taking off the lines of the script-library prefix in front of them.
// Texts are UTF-8 (a few carry typographic quotes).

#include <cstdint>
#include <string>
#include <string_view>

// The text for a compile-error number; "Unknown Error." for a number without one.
const std::string& compileErrorText(int32_t errorNumber);

// "Line Number " + (line + 1 - numLinesPrefix) + ": " + the text for errorNumber. The line
// number is a plain decimal integer, negative when the engine places the error in the prefix.
std::string compileErrorMessage(int32_t line, int32_t errorNumber, int32_t numLinesPrefix);

// The number of lines of the prefix text: CR, LF and CR LF each end a line, and the count is the
// number of line ends plus one (a line end at the very end adds an empty last line).
int32_t countPrefixLines(std::string_view prefix);
