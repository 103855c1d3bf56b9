// Replays every input in fuzz_regressions/ (crashes, hangs and leaks the fuzzer once found, and
// inputs that sit at the engine's limits): each must compile or fail to compile, run or throw a
// std::exception, within the step budget, and leave no object alive.

#include <gtest/gtest.h>

#include <filesystem>

#include "handle_host.h"

namespace {

std::vector<std::string> regressionFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZERIFEX_TEST_SOURCE_DIR) + "/fuzz_regressions"))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FuzzRegression : public testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, CompilesAndRunsSafely) {
    auto host = std::make_shared<HandleHost>();
    host->recordCalls = false;
    host->x = {1.5, -2, 3};
    host->nEqs = 3;
    RbScript engine;
    engine.setContext(host);
    engine.setSource(readTestFile("fuzz_regressions/" + GetParam()));
    engine.setStepBudget(20000);
    CompileResult c = compileWith(engine);
    EXPECT_LE(c.events, 1);
    if (c.failed) return;
    for (int run = 0; run < 2; ++run) {
        try {
            engine.Run();
        } catch (const std::exception&) {
        }
        EXPECT_EQ(engine.liveObjects(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, testing::ValuesIn(regressionFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
