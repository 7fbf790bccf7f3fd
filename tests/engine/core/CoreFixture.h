#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/testing/LogCapture.h"

namespace eng::test {

// One engine per test with static state reset around it; an error or exception logged during the test
// fails it unless the test expected it.
class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        ResetStaticState();
        engine.emplace();
    }
    ~CoreTest() override {
        engine.reset();
        ResetStaticState();
    }
    void TearDown() override {
        EXPECT_TRUE(log.Verify());
        for (const LogEntry& entry : log.Unexpected())
            ADD_FAILURE() << "unexpected log entry: " << entry.text;
    }

    LogCapture log;
    std::optional<Engine> engine;
};

// A trace shared by the recording components of one test.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

}  // namespace eng::test
