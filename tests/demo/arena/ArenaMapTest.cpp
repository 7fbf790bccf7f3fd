/*
 * Checks that ArenaMapText matches arena.txt byte for byte and parses to a level with the expected
 * name and size.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "demo/levels/ArenaMap.h"
#include "demo/levels/LevelParser.h"
#include "engine/testing/SourceTree.h"

namespace {

TEST(ArenaMap, IsTheSourceFileAndParsesToOneRoomOf48By16) {
    const std::filesystem::path file = eng::test::SourcePath("demo/levels/arena.txt");
    // Binary mode stops line endings being translated, which could hide a difference.
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << file;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), demo::levels::ArenaMapText());

    const demo::levels::LevelParseResult parsed =
        demo::levels::ParseLevel(demo::levels::ArenaMapText(), demo::levels::kArenaMapSource);
    // Stops here on a parse error, before the level is dereferenced.
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(parsed.level->name, "Arena");
    EXPECT_EQ(parsed.level->width, 48);
    EXPECT_EQ(parsed.level->height, 16);
}

}  // namespace
