#pragma once
// Tables of compile errors: each row a script, the error's number and its line, checked by one
// helper so that every table asks the same of the engine.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "handle_host.h"

struct CompileErrorRow {
    const char* name;
    std::string source;
    int number;
    int line;  // from 0
};

// Compiling the row's source fails with one report, of the row's number at the row's line.
inline void expectCompileError(const CompileErrorRow& row,
                               std::shared_ptr<XojoScript> host = std::make_shared<HandleHost>()) {
    RbScript engine;
    engine.setContext(std::move(host));
    engine.setSource(row.source);
    const CompileResult r = compileWith(engine);
    EXPECT_TRUE(r.failed) << "compiled";
    EXPECT_EQ(r.events, 1);
    EXPECT_EQ(r.number, row.number) << r.message;
    EXPECT_EQ(r.line, row.line) << r.message;
}

inline std::string rowName(const testing::TestParamInfo<CompileErrorRow>& info) { return info.param.name; }
