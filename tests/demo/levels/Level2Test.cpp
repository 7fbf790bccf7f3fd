/*
 * Checks that the text from Level2MapText matches demo/levels/level2.txt exactly, and that it
 * parses to a level named Level2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "demo/levels/Level2Map.h"
#include "demo/levels/LevelParser.h"
#include "engine/testing/SourceTree.h"

namespace {

TEST(Level2, EmbeddedMapIsTheSourceFileAndParses) {
    const std::filesystem::path file = eng::test::SourcePath("demo/levels/level2.txt");
    // Binary mode keeps the line endings as stored, so the comparison sees the file's own bytes.
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << file;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), demo::levels::Level2MapText());

    const demo::levels::LevelParseResult parsed =
        demo::levels::ParseLevel(demo::levels::Level2MapText(), demo::levels::kLevel2MapSource);
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(parsed.level->name, "Level2");
}

}  // namespace
