#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "demo/levels/LevelParser.h"
#include "demo/levels/LevelTiles.h"

namespace {

using demo::assets::TileId;
using demo::levels::ParsedLevel;
using demo::levels::TileChoice;

ParsedLevel Parse(std::string_view text) {
    demo::levels::LevelParseResult result = demo::levels::ParseLevel(text, "tiles.txt");
    EXPECT_TRUE(result) << result.error;
    return result ? *result.level : ParsedLevel{};
}

constexpr std::string_view kHeader = R"(name Tiles
tileSize 16
music Song
legend # ground
legend / slopeUp
legend \ slopeDown
legend = oneway
legend ( background CloudLeft
legend S prefab Checkpoint spawn
legend E prefab LevelExit exit
)";

struct Expected {
    int x, y;
    std::optional<TileChoice> tile;
};

void ExpectGround(const ParsedLevel& level, std::initializer_list<Expected> cases) {
    for (const Expected& c : cases) {
        EXPECT_EQ(demo::levels::GroundTileAt(level, c.x, c.y), c.tile) << "cell " << c.x << ", " << c.y;
    }
}

// A floating block takes all nine ground tiles; the floor runs on past the map's sides, so it has
// no corner there.
TEST(GroundTiles, PickTopFillEdgesAndCornersFromTheNeighbours) {
    const ParsedLevel level = Parse(std::string(kHeader) + R"(size 8x6
map:
(.......
.###..=.
.###.===
.###....
S......E
########
)");
    ExpectGround(level, {
                            {1, 4, TileChoice{TileId::GroundTopLeft}},
                            {2, 4, TileChoice{TileId::GroundTop}},
                            {3, 4, TileChoice{TileId::GroundTopRight}},
                            {1, 3, TileChoice{TileId::GroundLeft}},
                            {2, 3, TileChoice{TileId::GroundFill}},
                            {3, 3, TileChoice{TileId::GroundRight}},
                            {1, 2, TileChoice{TileId::GroundBottomLeft}},
                            {2, 2, TileChoice{TileId::GroundBottom}},
                            {3, 2, TileChoice{TileId::GroundBottomRight}},
                            {0, 0, TileChoice{TileId::GroundTop}},
                            {7, 0, TileChoice{TileId::GroundTop}},
                            {0, 1, std::nullopt},  // a prefab's cell
                            {4, 3, std::nullopt},  // empty
                            {6, 4, std::nullopt},  // one-way slabs are another layer
                        });
    // Slabs: a lone cell is a middle piece; a run has two ends, the map's edge closing the last.
    EXPECT_EQ(demo::levels::OneWayTileAt(level, 6, 4), TileChoice{TileId::SlabMiddle});
    EXPECT_EQ(demo::levels::OneWayTileAt(level, 5, 3), TileChoice{TileId::SlabLeft});
    EXPECT_EQ(demo::levels::OneWayTileAt(level, 6, 3), TileChoice{TileId::SlabMiddle});
    EXPECT_EQ(demo::levels::OneWayTileAt(level, 7, 3), TileChoice{TileId::SlabRight});
    EXPECT_EQ(demo::levels::OneWayTileAt(level, 2, 4), std::nullopt);
    EXPECT_EQ(demo::levels::BackgroundTileAt(level, 0, 5), TileChoice{TileId::CloudLeft});
    EXPECT_EQ(demo::levels::BackgroundTileAt(level, 1, 5), std::nullopt);
}

// A two-step hill: rising pairs low then high, falling pairs the same tiles mirrored; the ground
// under and beside the ramps is fill, and the flat top next to a ramp is plain top, not a corner.
TEST(GroundTiles, RampsPairLowAndHighAndMirrorTheFallingSide) {
    const ParsedLevel level = Parse(std::string(kHeader) + R"(size 10x4
map:
S........E
...//\\...
.//####\\.
##########
)");
    ExpectGround(level, {
                            {1, 1, TileChoice{TileId::SlopeLow, false}},
                            {2, 1, TileChoice{TileId::SlopeHigh, false}},
                            {3, 2, TileChoice{TileId::SlopeLow, false}},
                            {4, 2, TileChoice{TileId::SlopeHigh, false}},
                            {5, 2, TileChoice{TileId::SlopeHigh, true}},
                            {6, 2, TileChoice{TileId::SlopeLow, true}},
                            {7, 1, TileChoice{TileId::SlopeHigh, true}},
                            {8, 1, TileChoice{TileId::SlopeLow, true}},
                            {3, 1, TileChoice{TileId::GroundFill}},
                            {6, 1, TileChoice{TileId::GroundFill}},
                            {1, 0, TileChoice{TileId::GroundFill}},
                            {0, 0, TileChoice{TileId::GroundTop}},
                            {9, 0, TileChoice{TileId::GroundTop}},
                        });
    EXPECT_TRUE(demo::levels::IsSolid(level, 4, 2));
    EXPECT_TRUE(demo::levels::IsSolid(level, -1, 3));  // beside the map
    EXPECT_TRUE(demo::levels::IsSolid(level, 4, -1));  // below it
    EXPECT_FALSE(demo::levels::IsSolid(level, 4, 4));  // above it
}

TEST(GroundTiles, FlatTopBesideARampIsNotACorner) {
    const ParsedLevel level = Parse(std::string(kHeader) + R"(size 6x3
map:
S....E
.//###
######
)");
    EXPECT_EQ(demo::levels::GroundTileAt(level, 3, 1), TileChoice{TileId::GroundTop});
    EXPECT_EQ(demo::levels::GroundTileAt(level, 5, 1), TileChoice{TileId::GroundTop});
}

}  // namespace
