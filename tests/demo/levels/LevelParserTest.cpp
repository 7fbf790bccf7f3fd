/*
 * Feeds map texts to ParseLevel and checks either the ParsedLevel it returns or the error and the
 * line it names. Two sound maps are the starting point, kGood for the plain format and kAreas for
 * brushes, tile prefabs and areas; most faulty cases change a line of one of them. The expected
 * line numbers are counted in these texts, so a line added to or removed from a base map shifts
 * them. Rows are written top first, while the parsed y counts from the bottom. Nothing is built,
 * so no world or fixture is needed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "demo/levels/LevelParser.h"
#include "demo/levels/LevelTiles.h"
#include "engine/testing/SourceTree.h"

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
    // A result tests true when it holds a level. The assertion has to end the test on failure,
    // because the level is dereferenced right after it.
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
    // y 2 is the second written row, "..==.m", and its column 2 holds the first of the two one-way
    // cells.
    EXPECT_EQ(level.KindAt(2, 2), CellKind::OneWay);
    EXPECT_EQ(level.KindAt(0, 3), CellKind::Background);
    EXPECT_EQ(level.KindAt(1, 3), CellKind::Empty);
    EXPECT_EQ(level.KindAt(3, 1), CellKind::Prefab);
    EXPECT_EQ(level.KindAt(-1, 0), CellKind::Empty);  // outside
    EXPECT_EQ(level.KindAt(6, 0), CellKind::Empty);

    // Placements are listed in reading order. All three are in the row "S..o.E", which is y 1:
    // Checkpoint at x 0, Coin at 3, LevelExit at 5.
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
        // Turns each line end into a carriage return and newline. If the carriage return were
        // taken for a cell, the rows would have 7 cells against a size of 6 and the parse would
        // fail.
        if (c == '\n') text += '\r';
        text += c;
    }
    // An empty line and one of blanks after the last row; neither may count as a fifth row.
    text += "\n  \n";
    const LevelParseResult result = ParseLevel(text, "crlf.txt");
    ASSERT_TRUE(result) << result.error;
    // The comment and blank line in front shift line numbers but not cells, so the one-way cell is
    // still at 2, 2.
    EXPECT_EQ(result.level->KindAt(2, 2), CellKind::OneWay);
}

// A map with one line replaced (counted from 1), or with text added after it.
std::string WithLine(int number, std::string_view replacement) {
    // The replacement stands in for the line together with its newline, so it has to bring its
    // own. A lone newline leaves a blank line and keeps later numbers; an empty string removes the
    // line and moves the rest up.
    std::string out;
    int line = 1;
    std::size_t start = 0;
    while (start < kGood.size()) {
        // This finds a newline on each pass because kGood ends with one; after the last line,
        // start equals the size and the loop ends.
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

// One faulty text and the error it must give. The label what appears only in failure messages.
struct BadMap {
    const char* what;
    std::string text;
    int line;
    // Only a part of the message, searched for anywhere in it, so a case can pin down the words
    // that matter to it.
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
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the file name and line.
        EXPECT_EQ(result.error.rfind(prefix, 0), 0u) << c.what << ": " << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
    }
}

TEST(LevelParser, RefusesTextOverItsBound) {
    std::string huge(kGood);
    // Blank lines after the rows are accepted, as shown above, so the padding leaves the length as
    // the only fault. kGood plus a full bound of newlines is over the bound by the size of kGood.
    huge.append(demo::levels::kMaxLevelBytes, '\n');
    const LevelParseResult result = ParseLevel(huge, "huge.txt");
    EXPECT_FALSE(result.level.has_value());
    EXPECT_EQ(result.errorLine, 1);
    EXPECT_NE(result.error.find("larger than"), std::string::npos) << result.error;
}

// Lines: 1..4 header, 5..11 legend and areas, 12 "map:", 13..17 rows (top first).
constexpr std::string_view kAreas = R"(name Areas
size 8x5
tileSize 16
music Song
legend # brush Ground Ground
legend ~ brush Water Water
legend t tileprefab Torch Ground
area w Pool Water Water
area L Ladder
legend S prefab Checkpoint spawn
legend E prefab LevelExit exit
map:
.L...ww.
.L...ww.
.L.t.~~L
S......E
########
)";

// The same map file that the brush tests build levels from. An unreadable file gives empty text,
// which has no "map:" line, so the parse in the test fails.
std::string ReadFixture() {
    std::ifstream in(eng::test::SourcePath("tests/demo/levels/data/brushes-and-areas.txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LevelParser, ReadsBrushTilePrefabAndAreaEntries) {
    const LevelParseResult result = ParseLevel(kAreas, "areas.txt");
    ASSERT_TRUE(result) << result.error;
    const demo::levels::ParsedLevel& level = *result.level;
    ASSERT_EQ(level.legend.size(), 8u);
    struct Entry {
        CellKind kind;
        const char* name;
        const char* layer;
        const char* areaBrush;
        int line;
    };
    const Entry expected[] = {
        {CellKind::Brush, "Ground", "Ground", "", 5},
        {CellKind::Brush, "Water", "Water", "", 6},
        {CellKind::TilePrefab, "Torch", "Ground", "", 7},
        {CellKind::Area, "Pool", "Water", "Water", 8},
        {CellKind::Area, "Ladder", "", "", 9},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Skips the built-in empty cell at index 0. The spawn and exit entries at 6 and 7 are not
        // compared here.
        const demo::levels::LegendEntry& entry = level.legend[i + 1];
        SCOPED_TRACE(entry.symbol);
        EXPECT_EQ(entry.kind, expected[i].kind);
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.layer, expected[i].layer);
        EXPECT_EQ(entry.areaBrush, expected[i].areaBrush);
        EXPECT_EQ(entry.line, expected[i].line);
    }
    // Column 3 of ".L.t.~~L", the third written row of five and so y 2; the pool cell checked next
    // is in the top row, y 4.
    EXPECT_EQ(level.KindAt(3, 2), CellKind::TilePrefab);
    EXPECT_EQ(level.KindAt(5, 4), CellKind::Area);
    // Brush ground is solid ground for the map's checks; water is not.
    EXPECT_TRUE(demo::levels::IsSolid(level, 3, 0));
    EXPECT_FALSE(demo::levels::IsSolid(level, 5, 2));

    // Each 4-connected group is one area, in map order of its top-left cell; the two ladder columns
    // are two areas.
    ASSERT_EQ(level.areas.size(), 3u);
    // Each entry gives name, symbol, legend line, left column, lowest row, width and height. The
    // first ladder fills column 1 from y 2 to y 4, so it is 1 x 3 at y 2. The pool's cells are at
    // y 4 and 3, which makes its y 3. The last ladder comes after the pool because its top cell is
    // lower.
    const demo::levels::ParsedArea areas[] = {
        {"Ladder", 'L', 9, 1, 2, 1, 3}, {"Pool", 'w', 8, 5, 3, 2, 2}, {"Ladder", 'L', 9, 7, 2, 1, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const demo::levels::ParsedArea& area = level.areas[i];
        EXPECT_EQ(area.name, areas[i].name);
        EXPECT_EQ(area.symbol, areas[i].symbol);
        EXPECT_EQ(area.line, areas[i].line);
        EXPECT_EQ(area.x, areas[i].x);
        EXPECT_EQ(area.y, areas[i].y);
        EXPECT_EQ(area.width, areas[i].width);
        EXPECT_EQ(area.height, areas[i].height);
    }
    EXPECT_EQ(level.AreasOf("Ladder").size(), 2u);

    // The new entries print back to the same level.
    const LevelParseResult again = ParseLevel(demo::levels::PrintLevel(level), "printed");
    ASSERT_TRUE(again) << again.error;
    EXPECT_EQ(demo::levels::PrintLevel(*again.level), demo::levels::PrintLevel(level));
    EXPECT_EQ(again.level->areas.size(), 3u);
    EXPECT_EQ(again.level->legend[4].areaBrush, "Water");
}

TEST(LevelParser, ReadsTheExampleMapOfTheBrushFormat) {
    const LevelParseResult result = ParseLevel(ReadFixture(), "brushes-and-areas.txt");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.level->width, 12);
    // This test registers no prefab and no area builder; parsing the names does not need them.
    EXPECT_EQ(result.level->areas.size(), 2u);
}

// A level as wide and high as the second one: brushes and areas over a 240 x 40 map.
TEST(LevelParser, ReadsAMapOfTwoHundredFortyByForty) {
    std::string text =
        "name Wide\nsize 240x40\ntileSize 16\nmusic Song\nlegend # brush Ground Ground\n"
        "legend : brush Backdrop Background\narea w Pool Water Water\n"
        "legend S prefab Checkpoint spawn\nlegend E prefab LevelExit exit\nmap:\n";
    // Row 0 is the top. Rows 0 to 9 are backdrop, rows 30 to 39 are ground, and a pool 12 wide
    // starting at column 100 fills rows 25 to 29, just above the ground.
    for (int row = 0; row < 40; ++row) {
        std::string line(240, row < 10 ? ':' : '.');
        if (row >= 30) line.assign(240, '#');
        if (row >= 25 && row < 30) line.replace(100, 12, 12, 'w');
        if (row == 29) {
            // A map without a spawn or an exit is refused, so both are placed in the last row
            // above the ground, clear of the pool.
            line[1] = 'S';
            line[238] = 'E';
        }
        text += line + "\n";
    }
    const LevelParseResult result = ParseLevel(text, "wide.txt");
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.level->areas.size(), 1u);
    EXPECT_EQ(result.level->areas[0].width, 12);
    EXPECT_EQ(result.level->areas[0].height, 5);
    // An area's y is its lowest row. That is row 29 from the top, or 39 - 29 = 10 from the bottom.
    EXPECT_EQ(result.level->areas[0].y, 10);
}

// The text with one line replaced (counted from 1).
std::string Replaced(std::string text, int number, std::string_view replacement) {
    // Unlike WithLine, this keeps the line's newline, so the replacement comes without one and an
    // empty string leaves a blank line. The text is passed by value and returned, so calls can be
    // nested to change several lines.
    std::size_t start = 0;
    for (int line = 1; line < number; ++line) start = text.find('\n', start) + 1;
    const std::size_t end = text.find('\n', start);
    return text.replace(start, end - start, replacement);
}

std::string AreasWithLine(int number, std::string_view replacement) {
    return Replaced(std::string(kAreas), number, replacement);
}

TEST(LevelParser, RejectsFaultyBrushTilePrefabAndAreaEntriesNamingTheLine) {
    const BadMap cases[] = {
        {"unknown brush", AreasWithLine(5, "legend # brush Grass Ground"), 5, "unknown brush \"Grass\""},
        {"unknown layer", AreasWithLine(6, "legend ~ brush Water Sea"), 6, "unknown layer \"Sea\""},
        {"brush without a layer", AreasWithLine(5, "legend # brush Ground"), 5,
         "takes a brush name and a layer"},
        {"tile prefab on no layer", AreasWithLine(7, "legend t tileprefab Torch Wall"), 7, "unknown layer"},
        {"bad tile prefab name", AreasWithLine(7, "legend t tileprefab ../Torch Ground"), 7, "bad name"},
        {"area with an unknown brush", AreasWithLine(8, "area w Pool Lava Water"), 8, "unknown brush"},
        {"area with a brush and no layer", AreasWithLine(8, "area w Pool Water"), 8,
         "optional brush and layer"},
        {"bad area name", AreasWithLine(9, "area L Lad/der"), 9, "bad name"},
        {"area character repeated", AreasWithLine(9, "area # Ladder"), 9, "already defined on line 5"},
        // An L-shaped pool: its rectangle's second row has a cell of another kind.
        {"area not filling its rectangle", AreasWithLine(14, ".L...w.."), 14,
         "does not fill its rectangle: column 7 is not part of it"},
        // A ring around another character is one group with a hole.
        {"area around a hole",
         Replaced(Replaced(AreasWithLine(13, ".L..www."), 14, ".L..w.w."), 15, ".L.twwwL"), 14,
         "column 6 is not part of it"},
    };
    for (const BadMap& c : cases) {
        const LevelParseResult result = ParseLevel(c.text, "bad.txt");
        EXPECT_FALSE(result.level.has_value()) << c.what;
        // Printed with the actual message, so a failing case shows which other rule caught the map
        // first.
        EXPECT_EQ(result.errorLine, c.line) << c.what << ": " << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
    }
}

TEST(LevelParser, RefusesMoreAreasThanItsBound) {
    // Single cells of two area characters in a checkerboard: every cell is its own group.
    std::string text =
        "name Many\nsize 64x40\ntileSize 16\nmusic Song\narea a A\narea b B\n"
        "legend S prefab Checkpoint spawn\nlegend E prefab LevelExit exit\nmap:\n";
    for (int row = 0; row < 40; ++row) {
        std::string line;
        // One step sideways or up and down changes x + row by one and so swaps the letter; no two
        // neighbours can join into a larger group.
        for (int x = 0; x < 64; ++x) line += (x + row) % 2 == 0 ? 'a' : 'b';
        // Spawn and exit go in the last row, far below the point where the bound is reached, so
        // they do not change the count that leads to it.
        if (row == 39) {
            line[0] = 'S';
            line[63] = 'E';
        }
        text += line + "\n";
    }
    const LevelParseResult result = ParseLevel(text, "many.txt");
    EXPECT_FALSE(result.level.has_value());
    // 64 groups a row: the 1025th starts in the seventeenth row (line 26).
    EXPECT_EQ(result.errorLine, 26) << result.error;
    EXPECT_NE(result.error.find("more than 1024 areas"), std::string::npos) << result.error;
}

}  // namespace
