#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "demo/levels/Level1Map.h"
#include "demo/levels/LevelParser.h"
#include "demo/levels/LevelTiles.h"
#include "engine/testing/SourceTree.h"

namespace {

using demo::levels::CellKind;
using demo::levels::ParsedLevel;
using demo::levels::Placement;

// The player's walking and jumping defaults.
constexpr float kWalkSpeed = 6.0f;
constexpr float kJumpHeight = 3.025f;
constexpr float kGravity = 30.0f;
// Horizontal distance of a jump from flat ground to the same height at full walking speed.
const float kJumpDistance = kWalkSpeed * 2.0f * std::sqrt(2.0f * kGravity * kJumpHeight) / kGravity;

constexpr int kChunkBorders[] = {60, 120};

const ParsedLevel& Level1() {
    static const ParsedLevel level = [] {
        demo::levels::LevelParseResult result =
            demo::levels::ParseLevel(demo::levels::Level1MapText(), demo::levels::kLevel1MapSource);
        EXPECT_TRUE(result) << result.error;
        return result ? *result.level : ParsedLevel{};
    }();
    return level;
}

// The top of the highest solid cell of a column (ramps count whole), none over a gap.
std::optional<int> Surface(const ParsedLevel& level, int x) {
    for (int y = level.height - 1; y >= 0; --y) {
        if (demo::levels::IsSolid(level, x, y)) return y + 1;
    }
    return std::nullopt;
}

Placement Only(const ParsedLevel& level, const std::string& name) {
    const std::vector<Placement> found = level.PlacementsOf(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? Placement{"none", demo::levels::PlacementRole::None, -1, -1} : found.front();
}

std::vector<int> Columns(const ParsedLevel& level, const std::string& name) {
    std::vector<int> xs;
    for (const Placement& placement : level.PlacementsOf(name)) xs.push_back(placement.x);
    return xs;
}

struct Gap {
    int first, last;
    int width() const { return last - first + 1; }
};

// Runs of columns without ground between the spawn and the exit.
std::vector<Gap> Gaps(const ParsedLevel& level) {
    std::vector<Gap> gaps;
    const int from = level.Spawn().value_or(Placement{}).x;
    const int to = Only(level, "LevelExit").x;
    for (int x = from; x <= to; ++x) {
        if (Surface(level, x)) continue;
        if (!gaps.empty() && gaps.back().last == x - 1) {
            gaps.back().last = x;
        } else {
            gaps.push_back({x, x});
        }
    }
    return gaps;
}

TEST(Level1, EmbeddedMapIsTheSourceFile) {
    const std::filesystem::path file = eng::test::SourcePath("demo/levels/level1.txt");
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << file;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), demo::levels::Level1MapText());
}

TEST(Level1, HasItsHeaderAndEachPieceOnce) {
    const ParsedLevel& level = Level1();
    EXPECT_EQ(level.name, "Level1");
    EXPECT_EQ(level.width, 150);
    EXPECT_EQ(level.height, 24);
    EXPECT_EQ(level.tileSize, 16);
    EXPECT_EQ(level.music, "Music");
    ASSERT_TRUE(level.Spawn().has_value());
    EXPECT_EQ(level.Spawn()->name, "Checkpoint");  // the spawn is the first checkpoint
    EXPECT_EQ(level.PlacementsOf("Checkpoint").size(), 2u);
    EXPECT_EQ(level.PlacementsOf("Coin").size(), 3u);
    EXPECT_FALSE(level.PlacementsOf("Spikes").empty());
    Only(level, "Walker");
    Only(level, "Stimpack");
    Only(level, "MovingPlatform");
    Only(level, "PlatformEnd");
    EXPECT_EQ(Only(level, "LevelExit").role, demo::levels::PlacementRole::Exit);
}

TEST(Level1, PiecesComeInTheirOrderFromLeftToRight) {
    const ParsedLevel& level = Level1();
    int firstRamp = level.width, lastRamp = -1;
    for (int x = 0; x < level.width; ++x) {
        for (int y = 0; y < level.height; ++y) {
            const CellKind kind = level.KindAt(x, y);
            if (kind == CellKind::SlopeUp || kind == CellKind::SlopeDown) {
                firstRamp = std::min(firstRamp, x);
                lastRamp = std::max(lastRamp, x);
            }
        }
    }
    const std::vector<int> checkpoints = Columns(level, "Checkpoint");
    const std::vector<int> spikes = Columns(level, "Spikes");
    const std::vector<int> coins = Columns(level, "Coin");
    ASSERT_EQ(checkpoints.size(), 2u);
    ASSERT_FALSE(spikes.empty());
    ASSERT_EQ(coins.size(), 3u);
    const int walker = Only(level, "Walker").x;
    const int stimpack = Only(level, "Stimpack").x;
    const int platform = Only(level, "MovingPlatform").x;
    const int exit = Only(level, "LevelExit").x;

    const std::vector<int> order = {level.Spawn().value_or(Placement{}).x,
                                    firstRamp,
                                    lastRamp,
                                    std::max(checkpoints[0], checkpoints[1]),
                                    *std::min_element(spikes.begin(), spikes.end()),
                                    *std::max_element(spikes.begin(), spikes.end()),
                                    walker,
                                    stimpack,
                                    kChunkBorders[0],
                                    *std::min_element(coins.begin(), coins.end()),
                                    *std::max_element(coins.begin(), coins.end()),
                                    platform,
                                    kChunkBorders[1],
                                    exit};
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());  // strictly

    // The coins three cells apart, close enough to take inside each other's combo window.
    std::vector<int> coinColumns = coins;
    std::sort(coinColumns.begin(), coinColumns.end());
    EXPECT_EQ(coinColumns[1] - coinColumns[0], 3);
    EXPECT_EQ(coinColumns[2] - coinColumns[1], 3);
}

TEST(Level1, PiecesStandOnTheGround) {
    const ParsedLevel& level = Level1();
    for (const Placement& placement : level.prefabs) {
        if (placement.name == "MovingPlatform") continue;
        EXPECT_EQ(Surface(level, placement.x), placement.y) << placement.name << " at " << placement.x;
    }
}

// The hill climbs two cells in 2:1 ramps (26.6 degrees, under the controller's 30-degree limit) and
// comes down on the same tiles mirrored.
TEST(Level1, HillIsTwoToOneRampsWithTheDownSlopeMirrored) {
    const ParsedLevel& level = Level1();
    int up = 0, down = 0;
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const CellKind kind = level.KindAt(x, y);
            if (kind != CellKind::SlopeUp && kind != CellKind::SlopeDown) continue;
            // Runs are pairs: one cell of rise over two.
            const bool pairStart = level.KindAt(x - 1, y) != kind;
            if (pairStart) {
                EXPECT_EQ(level.KindAt(x + 1, y), kind) << x << ", " << y;
                EXPECT_NE(level.KindAt(x + 2, y), kind) << x << ", " << y;
                (kind == CellKind::SlopeUp ? up : down) += 1;
            }
            EXPECT_TRUE(demo::levels::IsSolid(level, x, y - 1)) << "ramp on nothing at " << x << ", " << y;
            const std::optional<demo::levels::TileChoice> tile = demo::levels::GroundTileAt(level, x, y);
            ASSERT_TRUE(tile.has_value());
            EXPECT_EQ(tile->flipHorizontal, kind == CellKind::SlopeDown);
            const bool lowEnd = kind == CellKind::SlopeUp ? pairStart : !pairStart;
            EXPECT_EQ(tile->tile, lowEnd ? demo::assets::TileId::SlopeLow : demo::assets::TileId::SlopeHigh);
        }
    }
    EXPECT_EQ(up, 2);
    EXPECT_EQ(down, 2);
    EXPECT_LT(std::atan(1.0f / 2.0f) * 180.0f / 3.14159265f, 30.0f);
}

// The spikes lie on the floor under a slab the player reaches by jumping up through it, and it
// reaches past them on both sides.
TEST(Level1, SpikesLieUnderAOneWayPlatformWithinAJump) {
    const ParsedLevel& level = Level1();
    const std::vector<Placement> spikes = level.PlacementsOf("Spikes");
    ASSERT_FALSE(spikes.empty());
    int slabY = -1;
    for (int y = spikes.front().y + 1; y < level.height && slabY < 0; ++y) {
        if (level.KindAt(spikes.front().x, y) == CellKind::OneWay) slabY = y;
    }
    ASSERT_GE(slabY, 0) << "no slab above the spikes";
    int slabFirst = spikes.front().x, slabLast = spikes.front().x;
    while (level.KindAt(slabFirst - 1, slabY) == CellKind::OneWay) --slabFirst;
    while (level.KindAt(slabLast + 1, slabY) == CellKind::OneWay) ++slabLast;
    for (const Placement& spike : spikes) {
        EXPECT_GT(spike.x, slabFirst);
        EXPECT_LT(spike.x, slabLast);
    }
    // The slab's top against the floor the player jumps from, just before it.
    const std::optional<int> floor = Surface(level, slabFirst - 1);
    ASSERT_TRUE(floor.has_value());
    EXPECT_LE(slabY + 1 - *floor, 2);
    EXPECT_GT(slabY + 1 - *floor, 0);
}

TEST(Level1, WalkerPacesFlatGround) {
    const ParsedLevel& level = Level1();
    const Placement walker = Only(level, "Walker");
    for (int x = walker.x - 5; x <= walker.x + 5; ++x) {
        EXPECT_EQ(Surface(level, x), walker.y) << x;
        for (const Placement& placement : level.prefabs) {
            if (placement.x == x) {
                EXPECT_NE(placement.name, "Spikes") << x;
            }
        }
    }
}

// Crossing a chunk border the player walks on flat ground: no gap, ramp or step near it.
TEST(Level1, ChunkBordersLieUnderContinuousFlatGround) {
    const ParsedLevel& level = Level1();
    for (const int border : kChunkBorders) {
        const std::optional<int> height = Surface(level, border);
        ASSERT_TRUE(height.has_value()) << border;
        for (int x = border - 4; x <= border + 3; ++x) {
            EXPECT_EQ(Surface(level, x), height) << "border " << border << ", column " << x;
            EXPECT_EQ(level.KindAt(x, *height - 1), CellKind::Ground)
                << "border " << border << ", column " << x;
        }
    }
}

// Jumped gaps span at most four cells; the one the moving platform crosses is wider than a jump, and
// the platform (three cells) runs level with its banks from one to the other.
TEST(Level1, GapsAreJumpableButThePlatformsIsWiderThanAJump) {
    const ParsedLevel& level = Level1();
    const Placement platform = Only(level, "MovingPlatform");
    const Placement end = Only(level, "PlatformEnd");
    EXPECT_EQ(end.y, platform.y);
    int jumped = 0;
    bool crossed = false;
    for (const Gap& gap : Gaps(level)) {
        if (platform.x >= gap.first && platform.x <= gap.last) {
            crossed = true;
            EXPECT_GT(static_cast<float>(gap.width()), kJumpDistance);
            EXPECT_EQ(platform.x - 1, gap.first);
            EXPECT_EQ(end.x + 1, gap.last);
            EXPECT_EQ(Surface(level, gap.first - 1), platform.y + 1);
            EXPECT_EQ(Surface(level, gap.last + 1), platform.y + 1);
        } else {
            ++jumped;
            EXPECT_LE(gap.width(), 4) << "gap at " << gap.first;
            EXPECT_LT(static_cast<float>(gap.width()), kJumpDistance - 1.0f) << "gap at " << gap.first;
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_GE(jumped, 1);
}

// Walking from the spawn to the exit, no step up (across a gap too) is higher than two cells.
TEST(Level1, LedgesRiseAtMostTwoCellsAboveTheTakeOff) {
    const ParsedLevel& level = Level1();
    std::optional<int> last;
    int highest = 0;
    for (int x = level.Spawn().value_or(Placement{}).x; x <= Only(level, "LevelExit").x; ++x) {
        const std::optional<int> surface = Surface(level, x);
        if (!surface) continue;
        if (last) {
            EXPECT_LE(*surface - *last, 2) << "column " << x;
            highest = std::max(highest, *surface - *last);
        }
        last = surface;
    }
    EXPECT_EQ(highest, 2);  // the level has a two-cell ledge to climb
}

}  // namespace
