#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LogSink.h"

namespace eng::test {

// Records every log entry while it exists (a Debug sink added on construction, removed on
// destruction), and checks expectations about them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return _entries; }

    int Count(LogType type) const;
    // Entries of the type whose text contains `substring`.
    int Count(LogType type, std::string_view substring) const;
    bool Contains(LogType type, std::string_view substring) const;

    // Expects exactly `times` entries of the type containing `text` by the time Verify runs. It also
    // claims those entries, so Unexpected() leaves them out.
    void Expect(LogType type, std::string_view text, int times = 1);

    // Checks every expectation; the failure message lists each one that failed with the entries of
    // that type. Entries nobody expected do not fail it: see Unexpected().
    ::testing::AssertionResult Verify() const;

    // The Error, Exception and Assert entries that no expectation of the same type claims.
    std::vector<LogEntry> Unexpected() const;

    // Forgets the recorded entries; the expectations stay.
    void Clear() { _entries.clear(); }

private:
    struct Expectation {
        LogType type;
        std::string text;
        int times;
    };

    std::vector<LogEntry> _entries;
    std::vector<Expectation> _expectations;
    int _token = 0;
};

}  // namespace eng::test
