// What "Iterate" shows, byte for byte: the x() and f() texts after Iterate on every reference
// system and on the help's examples, at 16, 32, 100 and 1000 figures, against the texts recorded
// in golden/iterate_texts.txt. Any change to the arithmetic of the Newton step or the matrix
// inversion that moves a single rounding shows here.
//
// To record the file anew (only when a change of the results is intended), run
//   solver_engine_tests --gtest_filter='IterateTexts.*'
// with ZERIFEX_RECORD_ITERATE_TEXTS set to the path of golden/iterate_texts.txt.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scripted_iterate.h"
#include "solver_cases.h"

namespace {

struct System {
    std::string name;
    int32_t n;
    std::string column;  // the x() column, lines ended by CR
    std::string script;  // the equations, lines ended by CR
};

// The reference systems and the help's examples that are not among them, as the help gives them.
std::vector<System> systems() {
    std::vector<System> all;
    for (const SolverCase& c : solver_cases::load(std::string(ZERIFEX_TESTDATA_DIR) + "/solver_cases.tsv"))
        all.push_back({c.name, c.n, solver_cases::xColumn(c), c.script});
    all.push_back({"help_myfunc_as_written", 1, "2",
                   "Function myFunc(y As BigFloat) As BigFloat\r  Return y^2 + y + 1\rEnd Function\r"
                   "f(0) = myFunc(x(0))"});
    return all;
}

// One press of Iterate, written as the window shows it: how it ended, then the x() and f() texts.
std::string pressText(const System& system, int32_t digits) {
    ScriptedIterate press;
    std::ostringstream out;
    out << "[" << system.name << " @ " << digits << "] ";
    if (!press.prepare(system.script, system.n, system.column, digits)) {
        out << "compile error\n";
        return out.str();
    }
    try {
        press.run();
        out << (press.failed() ? "failed" : "converged") << " after " << press.runs << " runs\n";
    } catch (const std::exception& e) {
        out << "raised " << exceptionMessage(std::current_exception()) << " after " << press.runs << " runs\n";
    }
    out << "x:\n" << columnText(press.state.x, system.n) << "f:\n" << columnText(press.state.fc, system.n);
    return out.str();
}

const std::string kGoldenPath = std::string(ZERIFEX_TEST_SOURCE_DIR) + "/golden/iterate_texts.txt";

// The recorded texts, one block a press, in the order pressText writes them.
std::vector<std::string> goldenBlocks() {
    std::ifstream in(kGoldenPath);
    std::vector<std::string> blocks;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[')
            blocks.emplace_back();
        if (!blocks.empty())
            blocks.back() += line + "\n";
    }
    return blocks;
}

const int32_t kDigits[] = {16, 32, 100, 1000};

TEST(IterateTexts, EveryPressShowsTheRecordedTexts) {
    std::vector<std::string> now;
    for (const System& system : systems())
        for (int32_t digits : kDigits)
            now.push_back(pressText(system, digits));

    if (const char* record = std::getenv("ZERIFEX_RECORD_ITERATE_TEXTS")) {
        std::ofstream out(record, std::ios::binary);
        for (const std::string& block : now)
            out << block;
        ASSERT_TRUE(out.good()) << "cannot write " << record;
        GTEST_SKIP() << "recorded " << now.size() << " presses in " << record;
    }

    const std::vector<std::string> golden = goldenBlocks();
    ASSERT_EQ(golden.size(), now.size()) << kGoldenPath;
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], golden[i]);
}

}  // namespace
