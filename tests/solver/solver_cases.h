#pragma once
// Reader for the reference equation systems (solver_cases.tsv): one case a line, tab-separated,
// with a header line naming the columns. Used by the solver tests and the Iterate benchmark.

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct SolverCase {
    std::string name;
    int32_t n = 0;
    std::vector<std::string> x0;        // starting estimates, exact decimal texts
    int32_t digits = 0;                 // the case's own working precision
    std::string script;                 // the equations, lines ended by CR as the equations area has them
    std::vector<std::string> solution;  // the root, to max(40, digits) significant digits
};

namespace solver_cases {

inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    if (!text.empty() && text.back() == separator)
        fields.emplace_back();
    return fields;
}

// The two characters backslash, n stand for a line break.
inline std::string unescapeLineBreaks(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\r';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline std::vector<SolverCase> load(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::string line;
    std::getline(in, line);
    std::map<std::string, size_t> column;
    const std::vector<std::string> header = split(line, '\t');
    for (size_t i = 0; i < header.size(); ++i)
        column[header[i]] = i;
    for (const char* needed : {"name", "n", "x0", "digits", "script", "solution"})
        if (!column.count(needed))
            throw std::runtime_error(path + ": no column " + needed);
    std::vector<SolverCase> cases;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        const std::vector<std::string> fields = split(line, '\t');
        if (fields.size() < header.size())
            throw std::runtime_error(path + ": short line " + line);
        SolverCase c;
        c.name = fields[column["name"]];
        c.n = std::stoi(fields[column["n"]]);
        c.x0 = split(fields[column["x0"]], ',');
        c.digits = std::stoi(fields[column["digits"]]);
        c.script = unescapeLineBreaks(fields[column["script"]]);
        c.solution = split(fields[column["solution"]], ',');
        cases.push_back(std::move(c));
    }
    return cases;
}

// The x() column as the user types it: one value a line.
inline std::string xColumn(const SolverCase& c) {
    std::string out;
    for (size_t i = 0; i < c.x0.size(); ++i)
        out += (i ? "\r" : "") + c.x0[i];
    return out;
}

}  // namespace solver_cases
