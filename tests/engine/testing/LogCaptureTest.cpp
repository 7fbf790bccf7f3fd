/*
 * Exercises LogCapture by sending messages through Debug and reading back what was kept. A capture
 * collects from its construction to its destruction, and its entries can be counted by type and
 * text, matched against expected counts, or filtered down to failures that nothing expected.
 * Verify returns its verdict instead of failing the running test, which lets the failing cases be
 * tested here too.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Debug.h"
#include "engine/testing/LogCapture.h"

namespace eng::test {
namespace {

TEST(LogCapture, RecordsEntriesOnlyWhileItExists) {
    Debug::Log("before");
    {
        LogCapture log;
        Debug::Log("coin picked", 3);
        Debug::LogWarning("low health");
        Debug::LogWarning("low ammo");
        ASSERT_EQ(log.entries().size(), 3u);
        EXPECT_EQ(log.entries()[0].text, "coin picked");
        EXPECT_EQ(log.entries()[0].context, 3);
        EXPECT_EQ(log.Count(LogType::Warning), 2);
        // Type and text must both match, and the text may be any part of the message: "low" finds
        // both warnings, "health" finds one, and neither counts under Log.
        EXPECT_EQ(log.Count(LogType::Warning, "low"), 2);
        EXPECT_EQ(log.Count(LogType::Warning, "health"), 1);
        EXPECT_EQ(log.Count(LogType::Log, "health"), 0);
        EXPECT_TRUE(log.Contains(LogType::Log, "picked"));
        EXPECT_FALSE(log.Contains(LogType::Error, "picked"));
        log.Clear();
        EXPECT_TRUE(log.entries().empty());
    }
    LogCapture later;
    Debug::Log("after");
    ASSERT_EQ(later.entries().size(), 1u);  // the first capture's sink is gone
}

TEST(LogCapture, ExpectationsCountExactly) {
    struct Case {
        int logged;
        int expected;
        bool passes;
    };
    // Counts must match exactly, so too many fails just like too few, and an expected count of 0
    // forbids the message.
    const Case cases[] = {{1, 1, true}, {2, 1, false}, {0, 1, false},
                          {0, 0, true}, {3, 3, true},  {1, 0, false}};
    for (const Case& c : cases) {
        LogCapture log;
        for (int i = 0; i < c.logged; ++i) Debug::LogWarning("Missing clip 'jump'");
        Debug::LogError("Missing clip 'land'");  // another type never counts
        // Added after the messages were logged: an expectation also counts entries already
        // captured.
        log.Expect(LogType::Warning, "Missing clip", c.expected);
        const testing::AssertionResult result = log.Verify();
        EXPECT_EQ(static_cast<bool>(result), c.passes)
            << c.logged << " logged, " << c.expected << " expected";
        if (!c.passes) {
            EXPECT_NE(std::string(result.message()).find("Missing clip"), std::string::npos)
                << result.message();
        }
    }
}

TEST(LogCapture, VerifyReportsEveryFailedExpectation) {
    LogCapture log;
    Debug::LogError("Object reference not set");
    Debug::LogError("Object reference not set");
    // With no count given exactly one is expected, so the two logged errors fail this and the
    // report must say "found 2".
    log.Expect(LogType::Error, "Object reference");
    log.Expect(LogType::Exception, "Index was outside");
    log.Expect(LogType::Log, "never", 0);
    const testing::AssertionResult result = log.Verify();
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("Object reference"), std::string::npos) << message;
    EXPECT_NE(message.find("found 2"), std::string::npos) << message;
    EXPECT_NE(message.find("Index was outside"), std::string::npos) << message;
    // An expectation that holds, here zero matches, must stay out of the report.
    EXPECT_EQ(message.find("never"), std::string::npos) << message;
}

TEST(LogCapture, UnexpectedListsUnclaimedErrorsExceptionsAndAsserts) {
    LogCapture log;
    Debug::LogError("claimed failure");
    Debug::LogError("stray failure");
    Debug::LogException(std::runtime_error("stray exception"));
    Debug::LogAssertion("stray assert");
    Debug::LogWarning("warnings never count");
    Debug::Log("nor plain logs");
    Debug::LogException(std::runtime_error("claimed exception"));
    log.Expect(LogType::Error, "claimed");
    // The claim on errors does not reach exceptions, so the same text needs a claim for each type.
    log.Expect(LogType::Exception, "claimed");
    log.Expect(LogType::Warning, "stray");  // claims only warnings, not the stray error

    std::string texts;
    // Joining the texts checks their order too: unclaimed entries come back in the order they were
    // logged.
    for (const LogEntry& e : log.Unexpected()) texts += e.text + ";";
    EXPECT_EQ(texts, "stray failure;stray exception;stray assert;");
}

}  // namespace
}  // namespace eng::test
