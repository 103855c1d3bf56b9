#pragma once
// The script library: the fixed texts compiled in front of the user's equations (the prefix) and
// after them (the first suffix collects f() as text for "Calculate f()", the second hands f()
// back for "Iterate"). ASCII with CR line ends, kept in resources/script_library and compiled in.

#include <string>

const std::string& scriptLibraryPrefix();
const std::string& scriptLibrarySuffix1();
const std::string& scriptLibrarySuffix2();
