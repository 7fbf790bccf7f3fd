#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/core/Errors.h"
#include "foundation/TimeStringParser.h"

namespace {

using foundation::TimeStringParser;

TEST(TimeStringParser, ReadsHoursMinutesSecondsAndMilliseconds) {
    struct Row {
        const char* text;
        float seconds;
    };
    const Row rows[] = {
        {"01:02:03:004", 3723.004f},
        {"00:00:00:000", 0.0f},
        {"xx:02:03:004", 123.004f},  // a part that is not a number counts as 0
        {"10:00:59:999", 36059.999f},
        {"1:2:3:4:5:67", 3723.004f},  // only the total length is checked; parts past the fourth are ignored
        {"01:02:03:é04", 3723.0f},    // 12 characters in 13 bytes; "é04" is not a number
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(TimeStringParser::TimeStringToSeconds(row.text), row.seconds) << row.text;
        EXPECT_FLOAT_EQ(TimeStringParser::TimeStringToSeconds(std::string(row.text)), row.seconds)
            << row.text;
    }
}

TEST(TimeStringParser, RaisesTheDocumentedKinds) {
    struct Row {
        const char* text;
        const std::type_info& kind;
    };
    const Row rows[] = {
        {"01:02:03:00", typeid(eng::ScriptError)},    // 11 characters
        {"01:02:03:0045", typeid(eng::ScriptError)},  // 13 characters
        {"", typeid(eng::ScriptError)},
        {"01:02:03.004", typeid(eng::IndexOutOfRangeError)},  // 12 characters, three parts
        {"0102030040:0", typeid(eng::IndexOutOfRangeError)},
        {nullptr, typeid(eng::NullReferenceError)},
    };
    for (const Row& row : rows) {
        const std::string label = row.text != nullptr ? row.text : "null";
        try {
            TimeStringParser::TimeStringToSeconds(row.text);
            ADD_FAILURE() << label << " did not raise";
        } catch (const eng::ScriptError& error) {
            EXPECT_EQ(typeid(error), row.kind) << label;
        }
    }
}

}  // namespace
