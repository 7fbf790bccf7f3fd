/*
 * Checks that log calls reach every registered sink with the right type, text and context, and
 * that the sink list survives changes, nested logging and exceptions during delivery. Sinks are
 * global to the process, so each test has to remove those it adds or later tests would feed them
 * too. The stderr sink is tested by redirecting the file descriptor and comparing the exact bytes
 * written.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"

namespace eng {
namespace {

// Registers a sink that records what it receives, removed at the end of the test.
class RecordingSink {
public:
    explicit RecordingSink(std::vector<std::string>* order = nullptr, std::string name = {}) {
        // The sink keeps this object's address and the order pointer, so both must stay valid
        // until the token is removed.
        _token = Debug::AddSink([this, order, name](const LogEntry& e) {
            entries.push_back(e);
            if (order != nullptr) order->push_back(name);
        });
    }
    ~RecordingSink() { Debug::RemoveSink(_token); }
    // A copy would hold the same token and remove the sink while the original still expects
    // entries.
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    int token() const { return _token; }
    std::vector<LogEntry> entries;

private:
    int _token = 0;
};

TEST(Debug, EachCallLogsItsTypeTextAndContext) {
    RecordingSink sink;
    Debug::Log("plain");
    Debug::LogWarning("careful", 7);
    Debug::LogError("broken", 8);
    Debug::LogAssertion("assumed");
    Debug::LogException(InvalidOperationError("Sequence contains no elements"), 9);
    Debug::LogFormat("{0} coins in {1}", 12, "Level1");
    Debug::LogWarningFormat("{0}", 2.5f);
    Debug::LogErrorFormat("missing {0}", "clip");

    struct Expected {
        LogType type;
        std::string text;
        int context;
    };
    const std::vector<Expected> expected = {
        {LogType::Log, "plain", 0},
        {LogType::Warning, "careful", 7},
        {LogType::Error, "broken", 8},
        {LogType::Assert, "assumed", 0},
        {LogType::Exception, "Sequence contains no elements", 9},
        {LogType::Log, "12 coins in Level1", 0},
        {LogType::Warning, "2.5", 0},
        {LogType::Error, "missing clip", 0},
    };
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(sink.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sink.entries[i].type, expected[i].type) << i;
        EXPECT_EQ(sink.entries[i].text, expected[i].text) << i;
        EXPECT_EQ(sink.entries[i].context, expected[i].context) << i;
    }
}

TEST(Debug, SinksReceiveEntriesInAddOrderUntilRemoved) {
    std::vector<std::string> order;
    RecordingSink first(&order, "first");
    // Held by pointer so that the middle sink can be removed while those on either side stay
    // registered.
    auto second = std::make_unique<RecordingSink>(&order, "second");
    RecordingSink third(&order, "third");

    Debug::Log("a");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));

    second.reset();
    order.clear();
    Debug::Log("b");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    Debug::RemoveSink(987654);  // unknown token: nothing happens
    Debug::Log("c");
    EXPECT_EQ(first.entries.size(), 3u);
}

TEST(Debug, LoggingFromInsideASinkIsDropped) {
    int calls = 0;
    const int token = Debug::AddSink([&](const LogEntry& e) {
        ++calls;
        Debug::LogError("echo of " + e.text);  // would loop forever if delivered
    });
    // Registered after the echoing sink, so it would also receive the echo if nested entries were
    // queued instead of dropped.
    RecordingSink after;
    Debug::Log("once");
    Debug::RemoveSink(token);

    EXPECT_EQ(calls, 1);
    ASSERT_EQ(after.entries.size(), 1u);
    EXPECT_EQ(after.entries[0].text, "once");
}

TEST(Debug, SinksMayAddAndRemoveSinksWhileAnEntryIsDelivered) {
    std::vector<std::string> order;
    int lateToken = 0;
    int selfToken = 0;
    selfToken = Debug::AddSink([&](const LogEntry&) {
        order.push_back("self");
        Debug::RemoveSink(selfToken);  // removes itself mid-call
        // The lambda still uses its captures after removing itself, so the running sink must be
        // kept alive until its call returns.
        lateToken = Debug::AddSink([&](const LogEntry&) { order.push_back("late"); });
    });
    // This sink sits right behind the one that removes itself; it would be skipped if the removal
    // shifted the list during delivery.
    RecordingSink next(&order, "next");

    Debug::Log("first");
    EXPECT_EQ(order, (std::vector<std::string>{"self", "next"}));  // "late" waits for the next entry

    order.clear();
    Debug::Log("second");
    // The first sink is gone, and the added one comes last because sinks run in the order they
    // were added.
    EXPECT_EQ(order, (std::vector<std::string>{"next", "late"}));
    Debug::RemoveSink(lateToken);
}

TEST(Debug, ASinkThatThrowsLeavesTheLogUsable) {
    const int token = Debug::AddSink([](const LogEntry&) { throw std::runtime_error("sink failed"); });
    // The exception passes through Log to the caller. If the state that drops nested logging
    // stayed set after it, the later "after" entry would be lost.
    EXPECT_THROW(Debug::Log("boom"), std::runtime_error);
    Debug::RemoveSink(token);

    RecordingSink sink;
    Debug::Log("after");
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].text, "after");
}

// Runs `body` with stderr redirected to a temporary file and returns what was written.
template <class F>
std::string CaptureStderr(F body) {
    // Text already buffered has to reach the real stderr before the switch, or it would end up in
    // the captured file.
    std::fflush(stderr);
    std::FILE* file = std::tmpfile();
    // A duplicate of descriptor 2 is the only way back to the original stderr once dup2 has
    // replaced it.
    const int saved = dup(2);
    dup2(fileno(file), 2);
    body();
    // Flushing comes before the descriptor is restored; otherwise buffered output would go to the
    // real stderr and be missing from the result.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    // The duplicated descriptor shares its offset with the file, so after the writes the position
    // is at the end.
    std::rewind(file);
    // The character is kept as an int so that EOF differs from a byte of value 255.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

TEST(Debug, StderrSinkWritesOneTaggedLinePerEntryAndInstallsOnce) {
    const std::string written = CaptureStderr([] {
        InstallStderrLogSink();
        // The second install must add nothing, or every line below would appear twice, and one
        // removal must be enough to silence the sink.
        InstallStderrLogSink();
        Debug::Log("started");
        Debug::LogWarning("low health");
        Debug::LogError("no clip");
        Debug::LogAssertion("held");
        Debug::LogException(ArgumentNullError("Value cannot be null."));
        RemoveStderrLogSink();
        Debug::Log("not written");
    });
    EXPECT_EQ(written,
              "[log] started\n[warning] low health\n[error] no clip\n[assert] held\n"
              "[exception] Value cannot be null.\n");
}

TEST(Debug, StderrSinkShowsControlCharactersEscapedButKeepsLines) {
    using namespace std::string_literals;
    const std::string written = CaptureStderr([] {
        InstallStderrLogSink();
        // The s suffix builds a string of the full length; as a plain literal the text would end
        // at the embedded zero byte.
        Debug::LogWarning("name '\x1b[31mred\0tail'\nsecond line\tend"s);
        RemoveStderrLogSink();
    });
    // Control bytes become two-digit hex escapes, so a log text cannot recolour a terminal, while
    // newline and tab pass through unchanged.
    EXPECT_EQ(written, "[warning] name '\\x1b[31mred\\x00tail'\nsecond line\tend\n");
}

}  // namespace
}  // namespace eng
