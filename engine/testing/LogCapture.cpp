/*
 * Collects log entries through a Debug sink and compares them with expectations that a test
 * registers. Verify counts matching entries for each expectation, and Unexpected filters out the
 * serious entries that no expectation covers. Both work on what has been recorded so far, so they
 * belong after the code under test has run.
 */
#include "engine/testing/LogCapture.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace eng::test {

namespace {

std::string Describe(LogType type, std::string_view text) {
    std::string out = "[";
    out += LogTypeName(type);
    out += "] \"";
    out += text;
    out += '"';
    return out;
}

}  // namespace

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it by its token before
    // the entries go away.
    _token = Debug::AddSink([this](const LogEntry& entry) { _entries.push_back(entry); });
}

LogCapture::~LogCapture() { Debug::RemoveSink(_token); }

int LogCapture::Count(LogType type) const {
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.type == type; }));
}

// Matching is case-sensitive, and an empty substring matches every entry of the type.
int LogCapture::Count(LogType type, std::string_view substring) const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
        return e.type == type && e.text.find(substring) != std::string::npos;
    }));
}

bool LogCapture::Contains(LogType type, std::string_view substring) const {
    return Count(type, substring) > 0;
}

void LogCapture::Expect(LogType type, std::string_view text, int times) {
    _expectations.push_back({type, std::string(text), times});
}

::testing::AssertionResult LogCapture::Verify() const {
    std::string failures;
    for (const Expectation& e : _expectations) {
        const int found = Count(e.type, e.text);
        // The count must match exactly: with times at 1, two matching entries fail just as none
        // would, and times at 0 demands that there are none.
        if (found == e.times) continue;
        failures += "expected " + std::to_string(e.times) + " x " + Describe(e.type, e.text) + ", found " +
                    std::to_string(found) + "\n";
        for (const LogEntry& entry : _entries) {
            if (entry.type == e.type) failures += "  logged " + Describe(entry.type, entry.text) + "\n";
        }
    }
    if (failures.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures;
}

std::vector<LogEntry> LogCapture::Unexpected() const {
    std::vector<LogEntry> out;
    for (const LogEntry& entry : _entries) {
        if (entry.type != LogType::Error && entry.type != LogType::Exception &&
            entry.type != LogType::Assert) {
            continue;
        }
        // A claim ignores the expected count: if one error was expected and three matching ones
        // came, all three are claimed here and the surplus shows up in Verify instead.
        const bool claimed =
            std::any_of(_expectations.begin(), _expectations.end(), [&](const Expectation& e) {
                return e.type == entry.type && entry.text.find(e.text) != std::string::npos;
            });
        if (!claimed) out.push_back(entry);
    }
    return out;
}

}  // namespace eng::test
