#include <gtest/gtest.h>

#include <string>

#include "flow/gui/PointsFormat.h"

namespace {

TEST(PointsFormat, RoundsHalfToEvenAndPadsToThePattern) {
    struct Row {
        float value;
        const char* pattern;
        const char* expected;
    };
    const Row rows[] = {
        {130.0f, flow::PointsFormat::DefaultPattern, "000130"},
        {129.6f, "000000", "000130"},  // a tweened value is rounded, not cut
        {2.5f, "000000", "000002"},
        {3.5f, "000000", "000004"},
        {-5.0f, "000000", "-000005"},
        {1234567.0f, "000000", "1234567"},  // more digits than the pattern: all of them
        {7.0f, "00", "07"},
        {42.0f, "", "42"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(flow::PointsFormat::Format(row.value, row.pattern), row.expected)
            << row.value << " with \"" << row.pattern << "\"";
    }
}

}  // namespace
