#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "demo/levels/LevelParser.h"

namespace {

using demo::levels::CellKind;
using demo::levels::LevelParseResult;
using demo::levels::ParseLevel;
using demo::levels::PlacementRole;

// Line numbers:       1..4 header, 5..11 legend, 12 "map:", 13..16 rows (top first).
constexpr std::string_view kGood = R"(name Test
size 6x4
tileSize 16
music Song
legend # ground
legend = oneway
legend ( background CloudLeft
legend S prefab Checkpoint spawn
legend o prefab Coin
legend E prefab LevelExit exit
legend m marker Turn
map:
(.....
..==.m
S..o.E
######
)";

TEST(LevelParser, ReadsHeaderLegendCellsAndPlacements) {
    const LevelParseResult result = ParseLevel(kGood, "test.txt");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.error, "");
    const demo::levels::ParsedLevel& level = *result.level;
    EXPECT_EQ(level.name, "Test");
    EXPECT_EQ(level.width, 6);
    EXPECT_EQ(level.height, 4);
    EXPECT_EQ(level.tileSize, 16);
    EXPECT_EQ(level.music, "Song");
    ASSERT_EQ(level.legend.size(), 8u);  // the empty cell and seven entries
    EXPECT_EQ(level.legend[0].kind, CellKind::Empty);
    EXPECT_EQ(level.legend[3].tile, demo::assets::TileId::CloudLeft);
    EXPECT_EQ(level.legend[3].line, 7);

    // Rows count from the bottom: the last map row is y 0.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(level.KindAt(x, 0), CellKind::Ground) << x;
    EXPECT_EQ(level.KindAt(2, 2), CellKind::OneWay);
    EXPECT_EQ(level.KindAt(0, 3), CellKind::Background);
    EXPECT_EQ(level.KindAt(1, 3), CellKind::Empty);
    EXPECT_EQ(level.KindAt(3, 1), CellKind::Prefab);
    EXPECT_EQ(level.KindAt(-1, 0), CellKind::Empty);  // outside
    EXPECT_EQ(level.KindAt(6, 0), CellKind::Empty);

    ASSERT_EQ(level.prefabs.size(), 3u);
    EXPECT_EQ(level.prefabs[0].name, "Checkpoint");
    EXPECT_EQ(level.prefabs[0].role, PlacementRole::Spawn);
    EXPECT_EQ(level.prefabs[0].x, 0);
    EXPECT_EQ(level.prefabs[0].y, 1);
    EXPECT_EQ(level.prefabs[1].name, "Coin");
    EXPECT_EQ(level.prefabs[1].x, 3);
    EXPECT_EQ(level.prefabs[2].role, PlacementRole::Exit);
    ASSERT_EQ(level.markers.size(), 1u);
    EXPECT_EQ(level.markers[0].name, "Turn");
    EXPECT_EQ(level.markers[0].x, 5);
    EXPECT_EQ(level.markers[0].y, 2);
    ASSERT_TRUE(level.Spawn().has_value());
    EXPECT_EQ(level.Spawn()->x, 0);
    EXPECT_EQ(level.PlacementsOf("Turn").size(), 1u);
}

TEST(LevelParser, AcceptsWindowsLineEndingsCommentsAndTrailingBlankLines) {
    std::string text = "; a comment\n\n";
    for (const char c : kGood) {
        if (c == '\n') text += '\r';
        text += c;
    }
    text += "\n  \n";
    const LevelParseResult result = ParseLevel(text, "crlf.txt");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.level->KindAt(2, 2), CellKind::OneWay);
}

// A map with one line replaced (counted from 1), or with text added after it.
std::string WithLine(int number, std::string_view replacement) {
    std::string out;
    int line = 1;
    std::size_t start = 0;
    while (start < kGood.size()) {
        const std::size_t end = kGood.find('\n', start);
        const std::string_view text = kGood.substr(start, end - start);
        if (line == number) {
            out += replacement;
        } else {
            out += text;
            out += '\n';
        }
        start = end + 1;
        ++line;
    }
    return out;
}

struct BadMap {
    const char* what;
    std::string text;
    int line;
    const char* reason;
};

// Each faulty map gives no level and one error naming its line.
TEST(LevelParser, RejectsFaultyMapsNamingTheLine) {
    const BadMap cases[] = {
        {"unknown legend character", WithLine(15, "S..x.E\n"), 15,
         "unknown legend character 'x' in column 4"},
        {"ragged row", WithLine(15, "#####\n"), 15, "ragged row: 5 cells, the rows above have 6"},
        {"first row against size", WithLine(13, "(......\n"), 13,
         "size mismatch: the row has 7 cells, size says 6"},
        {"too few rows", WithLine(16, ""), 12, "size mismatch: the map has 3 rows, size says 4"},
        {"too many rows", std::string(kGood) + "######\n", 17,
         "size mismatch: more than the 4 rows size says"},
        {"no spawn", WithLine(15, "...o.E\n"), 12, "the map has no spawn"},
        {"no exit", WithLine(15, "S..o..\n"), 12, "the map has no exit"},
        {"second spawn", WithLine(13, "S.....\n"), 15, "a second spawn (the first is on line 13)"},
        {"unknown header", WithLine(3, "tilesize 16\n"), 3, "unknown header \"tilesize\""},
        {"repeated header", WithLine(4, "name Again\n"), 4, "repeated \"name\""},
        {"missing header", WithLine(2, "\n"), 12, "no \"size\" before the map"},
        {"bad size", WithLine(2, "size 6x0\n"), 2, "size must be WIDTHxHEIGHT"},
        {"oversized", WithLine(2, "size 2000x4\n"), 2, "size must be WIDTHxHEIGHT"},
        {"bad tile size", WithLine(3, "tileSize 16px\n"), 3, "tileSize must be 1..256"},
        {"empty cell redefined", WithLine(6, "legend . oneway\n"), 6, "'.' is the empty cell"},
        {"legend repeated", WithLine(6, "legend # oneway\n"), 6,
         "legend character '#' is already defined on line 5"},
        {"unknown kind", WithLine(6, "legend = ladder\n"), 6, "unknown legend kind \"ladder\""},
        {"unknown background", WithLine(7, "legend ( background GroundTop\n"), 7, "unknown background tile"},
        {"unknown role", WithLine(10, "legend E prefab LevelExit goal\n"), 10, "unknown role \"goal\""},
        {"bad prefab name", WithLine(9, "legend o prefab ../Coin\n"), 9, "bad name"},
        {"no map line", std::string(kGood.substr(0, kGood.find("map:"))), 11, "no \"map:\" line"},
    };
    for (const BadMap& c : cases) {
        const LevelParseResult result = ParseLevel(c.text, "bad.txt");
        EXPECT_FALSE(result.level.has_value()) << c.what;
        EXPECT_EQ(result.errorLine, c.line) << c.what << ": " << result.error;
        const std::string prefix = "bad.txt:" + std::to_string(c.line) + ": ";
        EXPECT_EQ(result.error.rfind(prefix, 0), 0u) << c.what << ": " << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
    }
}

TEST(LevelParser, RefusesTextOverItsBound) {
    std::string huge(kGood);
    huge.append(demo::levels::kMaxLevelBytes, '\n');
    const LevelParseResult result = ParseLevel(huge, "huge.txt");
    EXPECT_FALSE(result.level.has_value());
    EXPECT_EQ(result.errorLine, 1);
    EXPECT_NE(result.error.find("larger than"), std::string::npos) << result.error;
}

}  // namespace
