// Golden scripts: each file in golden/ carries its expectations in comments.
//   // expect: TEXT                          the next line print() writes
//   // expect runtime error: ExceptionName   Run ends with this exception (after the prints)
//   // expect error N at line L              compiling fails with error N on line L (from 1)
// The runner compiles the file against the recording host, runs it and compares, in the "C"
// locale and again under a comma-decimal locale, where the results must be the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/comma_locale.h"
#include "handle_host.h"

namespace {

struct Expectations {
    std::vector<std::string> lines;
    std::string runtimeError;
    int errorNumber = 0;
    int errorLine = 0;
};

Expectations readExpectations(const std::string& text) {
    Expectations e;
    std::istringstream in(text);
    std::string line;
    auto after = [&](const std::string& marker, std::string& rest) {
        size_t p = line.find(marker);
        if (p == std::string::npos) return false;
        rest = line.substr(p + marker.size());
        return true;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string rest;
        if (after("// expect: ", rest) || after("// expect:", rest)) e.lines.push_back(rest);
        if (after("// expect runtime error: ", rest)) e.runtimeError = rest;
        if (after("// expect error ", rest)) {  // "N at line L"
            std::istringstream words(rest);
            std::string at, lineWord;
            words >> e.errorNumber >> at >> lineWord >> e.errorLine;
        }
    }
    return e;
}

// The name of the exception Run ended with, by its class.
std::string runAndName(RbScript& engine) {
    try {
        engine.Run();
    } catch (const NilObjectException&) {
        return "NilObjectException";
    } catch (const OutOfBoundsException&) {
        return "OutOfBoundsException";
    } catch (const StackOverflowException&) {
        return "StackOverflowException";
    } catch (const ScriptDivideByZeroException&) {
        return "ScriptDivideByZeroException";
    } catch (const ScriptStepLimitException&) {
        return "ScriptStepLimitException";
    } catch (const ScriptOutOfMemoryException&) {
        return "ScriptOutOfMemoryException";
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "";
}

std::vector<std::string> goldenFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZERIFEX_TEST_SOURCE_DIR) + "/golden"))
        if (entry.path().extension() == ".xs") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Golden : public testing::TestWithParam<std::string> {};

void expectGolden(const std::string& file) {
    std::string source = readTestFile("golden/" + file);
    Expectations want = readExpectations(source);
    auto host = std::make_shared<HandleHost>();
    RbScript engine;
    engine.setContext(host);
    engine.setSource(source);
    engine.setStepBudget(100000);
    CompileResult c = compileWith(engine);
    if (want.errorNumber) {
        ASSERT_TRUE(c.failed) << "compiled, but error " << want.errorNumber << " was expected";
        EXPECT_EQ(c.number, want.errorNumber) << c.message;
        EXPECT_EQ(c.line + 1, want.errorLine) << c.message;
        return;
    }
    ASSERT_FALSE(c.failed) << "line " << c.line + 1 << ": error " << c.number << ": " << c.message;
    EXPECT_EQ(runAndName(engine), want.runtimeError);
    EXPECT_EQ(host->printed, want.lines);
    EXPECT_EQ(engine.liveObjects(), 0u);
}

TEST_P(Golden, MatchesItsExpectations) { expectGolden(GetParam()); }

// As a user's session has it: number literals, Val and str must not follow the C library's
// decimal comma (0.5 read as 0, str(0.25) written as "0,25").
TEST_P(Golden, MatchesItsExpectationsUnderACommaDecimalLocale) {
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.active());
    expectGolden(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scripts, Golden, testing::ValuesIn(goldenFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param.substr(0, info.param.size() - 3);
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
