#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "demo/prefabs/ArenaObjects.h"
#include "demo/scenes/ArenaScene.h"
#include "foundation/LoadingSceneManager.h"
#include "tests/demo/arena/ArenaFixture.h"

namespace demo::test {

namespace {

using Kind = ArenaEvent::Kind;
using Layout = ArenaSceneLayout;

bool OnGrid(float value, float step) {
    const float steps = value / step;
    return std::fabs(steps - std::round(steps)) < 1e-3f;
}

// The frames in which a world variable changed, with its value before and after.
struct Change {
    std::size_t frame;
    int before;
    int after;
};

std::vector<Change> ChangesOf(const ArenaTrace& trace, const std::string& name) {
    std::vector<Change> changes;
    std::optional<int> last;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const auto found = trace.frames[i].variables.find(name);
        if (found == trace.frames[i].variables.end()) continue;
        if (last && *last != found->second) changes.push_back({i, *last, found->second});
        last = found->second;
    }
    return changes;
}

}  // namespace

TEST_F(ArenaReplayTest, PlaysToTheExitWithoutAnErrorAndStopsAtTheLoadingScene) {
    EXPECT_EQ(trace.status, 0);
    for (const eng::LogEntry& entry : trace.log) ADD_FAILURE() << "logged: " << entry.text;
    ASSERT_FALSE(trace.frames.empty());
    EXPECT_EQ(trace.frames.front().scene, Layout::kSceneName);
    EXPECT_EQ(trace.frames.back().scene, foundation::LoadingSceneManager::kDefaultLoadingSceneName);

    ASSERT_EQ(trace.summary.levels.size(), 1u);
    const RunSummary::Level& arena = trace.summary.levels.front();
    EXPECT_EQ(arena.scene, Layout::kSceneName);
    EXPECT_EQ(arena.points, 170) << "the three coins";
    EXPECT_EQ(arena.coins, 3);
    EXPECT_EQ(arena.deaths, 0);
    EXPECT_EQ(arena.items, 2) << "the blaster and the rounds";
    EXPECT_TRUE(trace.summary.exitReached);
    EXPECT_TRUE(trace.EventsOf(Kind::PlayerDeath).empty());
}

TEST_F(ArenaReplayTest, RunsItsThreeWavesInOrderAndWinsTheGameOnceTheAmbushIsCleared) {
    // The wave the sequence names while each wave runs: the next one's index (0 once the game is won).
    std::vector<int> named;
    std::optional<std::size_t> secondStart;
    std::optional<std::size_t> secondEnd;
    std::optional<std::size_t> won;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const ArenaFrame& frame = trace.frames[i];
        if (frame.scene != Layout::kSceneName || !frame.waveStarted) continue;
        if (named.empty() || named.back() != frame.waveIndex) named.push_back(frame.waveIndex);
        if (frame.waveIndex == 2 && !secondStart) secondStart = i;
        if (frame.waveIndex == 3 && secondStart && !secondEnd) secondEnd = i;
        if (frame.gameWon && !won) won = i;
    }
    EXPECT_EQ(named, (std::vector<int>{1, 2, 3, 0}));
    ASSERT_TRUE(secondStart && secondEnd && won);
    const double secondLasted = trace.frames[*secondEnd].time - trace.frames[*secondStart].time;
    EXPECT_GE(secondLasted, 24.0) << "the timed wave runs its 24 s";
    EXPECT_LT(secondLasted, 24.0 + 0.2) << "and ends at the next poll";

    // Stage counts the completed waves; the ambush only fires in the third wave's stage.
    const std::vector<Change> stage = ChangesOf(trace, Layout::kStage);
    ASSERT_EQ(stage.size(), 2u);
    EXPECT_EQ(stage[0].after, 2);
    EXPECT_EQ(stage[1].after, 3);
    bool crossedZoneEarly = false;
    for (std::size_t i = 0; i < stage[1].frame; ++i) {
        const ArenaFrame& frame = trace.frames[i];
        crossedZoneEarly =
            crossedZoneEarly ||
            (frame.hasHero && std::fabs(frame.hero.x - Layout::kAmbushX) < Layout::kAmbushWidth / 2 &&
             frame.hero.y > Layout::kAmbushY);
    }
    EXPECT_TRUE(crossedZoneEarly) << "the hero takes the coins in the ambush's zone before it is armed";
    int crawlersOutInSecondWave = 0;
    for (std::size_t i = stage[0].frame; i < stage[1].frame; ++i)
        crawlersOutInSecondWave =
            std::max(crawlersOutInSecondWave, trace.frames[i].spawned.at(ArenaLayout::kCrawler));
    EXPECT_EQ(crawlersOutInSecondWave, 0);

    // The exit appears once, at the exit spawner's point beyond the pit, after the win.
    int exitsOut = 0;
    for (const ArenaFrame& frame : trace.frames) {
        if (const auto found = frame.spawned.find(ArenaLayout::kExit); found != frame.spawned.end())
            exitsOut = std::max(exitsOut, found->second);
    }
    EXPECT_EQ(exitsOut, 1);
    EXPECT_EQ(trace.frames[*won].spawned.at(ArenaLayout::kCrawler), 0) << "every crawler is back in its pool";
}

TEST_F(ArenaReplayTest, EveryDeathAddsToScoreKillsAndTotalKillsAndEveryWaveItsBonus) {
    // Frame by frame: each kill adds 1 to Kills and TotalKills and 10 to Score, a completed wave 50.
    int bonuses = 0;
    int killed = 0;
    const ArenaFrame* before = nullptr;
    for (const ArenaFrame& frame : trace.frames) {
        if (frame.variables.size() != 4) continue;
        if (before != nullptr) {
            SCOPED_TRACE("frame " + std::to_string(frame.frame));
            const int kills = frame.variables.at(Layout::kKills) - before->variables.at(Layout::kKills);
            const int total =
                frame.variables.at(Layout::kTotalKills) - before->variables.at(Layout::kTotalKills);
            const int score = frame.variables.at(Layout::kScore) - before->variables.at(Layout::kScore);
            EXPECT_GE(kills, 0);
            EXPECT_EQ(total, kills);
            const int bonus = score - 10 * kills;
            EXPECT_TRUE(bonus == 0 || bonus == Layout::kWaveBonus) << score << " for " << kills << " kills";
            bonuses += bonus == Layout::kWaveBonus ? 1 : 0;
            killed += kills;
        }
        before = &frame;
    }
    EXPECT_EQ(bonuses, 3);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->variables.at(Layout::kKills), killed);
    EXPECT_EQ(before->variables.at(Layout::kScore), 10 * killed + 3 * Layout::kWaveBonus);
    EXPECT_EQ(before->variables.at(Layout::kTotalKills), killed)
        << "a fresh data folder keeps no earlier kills";
}

TEST_F(ArenaReplayTest, TheCameraStepsOnThePixelGridInsideTheArenaAndTheLayersFollowAtTheirSpeeds) {
    const float step = 1.0f / (2.0f * Layout::kPixelsPerUnit);
    float largest = 0.0f;
    float size = Layout::kOrthographicSize;
    int checked = 0;
    int onRail = 0;
    bool shookBefore = false;
    for (const ArenaFrame& frame : trace.frames) {
        if (frame.scene != Layout::kSceneName || !frame.hasCamera) continue;
        SCOPED_TRACE("frame " + std::to_string(frame.frame));
        largest = std::max(largest, frame.cameraSize);
        // The limits hold the view of the size the rig moved with (the zoom changes it after the move),
        // and the pixel grid then snaps to the nearest step, up to half a step beyond them.
        const float slack = 1e-4f + step / 2.0f + std::fabs(frame.cameraSize - size) * 16.0f / 9.0f;
        size = frame.cameraSize;
        const float halfHeight = frame.cameraSize;
        const float halfWidth = frame.cameraSize * 16.0f / 9.0f;
        // The rig's place: a shot's recoil shakes the camera off it for a moment, and the limits and
        // the layer cameras hold the rig.
        const eng::Vector3 rig = frame.camera - frame.shakeOffset;
        EXPECT_GE(rig.x - halfWidth, -slack);
        EXPECT_LE(rig.x + halfWidth, 48.0f + slack);
        EXPECT_GE(rig.y - halfHeight, -slack);
        EXPECT_LE(rig.y + halfHeight, 16.0f + slack);
        EXPECT_TRUE(frame.retroEnabled) << "a fresh save keeps the camera effect on";
        // The frame a shake ends still shows its last offset.
        const bool shaking = frame.shakeOffset.x != 0.0f || frame.shakeOffset.y != 0.0f;
        const bool shook = std::exchange(shookBefore, shaking);
        if (shaking || shook) continue;
        ASSERT_EQ(frame.layerCameraX.size(), 2u);
        EXPECT_NEAR(frame.layerCameraX[0], Layout::kFarSpeed * frame.camera.x, 1e-3f);
        EXPECT_NEAR(frame.layerCameraX[1], Layout::kNearSpeed * frame.camera.x, 1e-3f);
        // Outside the zoom zone the rig follows the hero's point on the rail.
        if (std::fabs(frame.cameraSize - Layout::kOrthographicSize) < 1e-4f) {
            EXPECT_NEAR(frame.camera.y, Layout::kRailY, 1e-4f);
            ++onRail;
        }
        ++checked;
        EXPECT_TRUE(OnGrid(frame.camera.x, step) && OnGrid(frame.camera.y, step))
            << frame.camera.x << ", " << frame.camera.y;
    }
    EXPECT_GT(checked, 1000);
    EXPECT_GT(onRail, 300);
    EXPECT_NEAR(largest, Layout::kOrthographicSize / Layout::kZoom, 1e-3f) << "the zoom zone's size";
}

}  // namespace demo::test

namespace demo::test {

// The Glide card unlocked the glide: over the pit the hero glides (after its one jump) and reaches
// the exit beyond it untouched by the spikes.
TEST_F(ArenaReplayTest, TheHeroGlidesOverThePitAfterChoosingTheGlideCard) {
    int glidingOverPit = 0;
    for (const ArenaFrame& frame : trace.frames) {
        if (!frame.hasHero) continue;
        if (frame.hero.x > 30.0f && frame.hero.x < 42.0f &&
            frame.movement == character::CharacterStates::MovementStates::Gliding)
            ++glidingOverPit;
        EXPECT_GE(frame.hero.y, 2.0f) << "frame " << frame.frame << ": the hero fell below the floor";
    }
    EXPECT_GT(glidingOverPit, 64);
    for (const ArenaEvent& damage : trace.EventsOf(Kind::Damage))
        EXPECT_FALSE(damage.onHero) << damage.subject << " hurt the hero";
}

}  // namespace demo::test

namespace demo::test {

namespace {

// The frames in which the magazine lost a round (a shot) and those in which Kills rose, one entry a
// step.
struct ShotsAndKills {
    std::vector<std::size_t> shots;
    std::vector<std::size_t> kills;
};

ShotsAndKills ShotsAndKillsOf(const ArenaTrace& trace) {
    ShotsAndKills found;
    const ArenaFrame* before = nullptr;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const ArenaFrame& frame = trace.frames[i];
        if (frame.scene != ArenaSceneLayout::kSceneName) continue;
        if (before != nullptr && before->hasWeapon && frame.hasWeapon) {
            for (int n = frame.loaded; n < before->loaded; ++n) found.shots.push_back(i);
        }
        if (before != nullptr && frame.variables.contains(ArenaSceneLayout::kKills) &&
            before->variables.contains(ArenaSceneLayout::kKills)) {
            for (int n = before->variables.at(ArenaSceneLayout::kKills);
                 n < frame.variables.at(ArenaSceneLayout::kKills); ++n)
                found.kills.push_back(i);
        }
        before = &frame;
    }
    return found;
}

}  // namespace

// The magazine takes 6 of the 30 rounds; the counted rounds are the inventory's, the loaded ones
// included. Every shot kills one enemy: the n-th kill comes after the n-th shot, within its shot's
// life of 1.5 s.
TEST_F(ArenaReplayTest, TheMagazineLoadsSixOfThirtyAndEveryShotKillsOneEnemy) {
    const ArenaFrame* armed = nullptr;
    const ArenaFrame* last = nullptr;
    std::vector<std::pair<int, int>> afterEachChange;
    for (const ArenaFrame& frame : trace.frames) {
        if (frame.scene != Layout::kSceneName || !frame.hasWeapon || !frame.counted) continue;
        // The equip's frame holds the blaster before its magazine is filled.
        if (armed == nullptr && frame.loaded == 0) continue;
        if (armed == nullptr) armed = &frame;
        if (last != nullptr && (last->loaded != frame.loaded || last->counted != frame.counted))
            afterEachChange.emplace_back(frame.loaded, *frame.counted);
        last = &frame;
    }
    ASSERT_NE(armed, nullptr) << "the blaster is never held";
    EXPECT_EQ(armed->loaded, 6);
    EXPECT_EQ(armed->counted, 30);
    const std::vector<std::pair<int, int>> expected = {
        {5, 29}, {4, 28}, {3, 27}, {2, 26}, {1, 25}, {0, 24},  // the first magazine
        {6, 24},                                               // the reload
        {5, 23}, {4, 22}, {3, 21}, {2, 20}, {1, 19}, {0, 18}};
    EXPECT_EQ(afterEachChange, expected);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->loaded, 0);
    EXPECT_EQ(last->counted, 18);

    const ShotsAndKills steps = ShotsAndKillsOf(trace);
    ASSERT_EQ(steps.shots.size(), 12u);
    ASSERT_EQ(steps.kills.size(), 12u);
    for (std::size_t n = 0; n < steps.shots.size(); ++n) {
        SCOPED_TRACE("shot " + std::to_string(n + 1));
        const double after = trace.frames[steps.kills[n]].time - trace.frames[steps.shots[n]].time;
        EXPECT_GT(after, 0.0);
        EXPECT_LE(after, 1.5);
    }
    ASSERT_EQ(trace.summary.levels.size(), 1u);
    EXPECT_EQ(trace.summary.levels.front().shots, 12);
    EXPECT_EQ(trace.summary.levels.front().reloads, 1);
    EXPECT_EQ(trace.summary.levels.front().kills, 12);
    EXPECT_EQ(trace.summary.levels.front().waves, 3);
    EXPECT_EQ(trace.summary.levels.front().score, 270);
    EXPECT_EQ(trace.summary.keptKills, 12);
}

// The third wave's enemies in the order they come: the gate's prefab pool gives crawler, crawler,
// flyer, then the ambush its two crawlers, which are killed last; the wave completes at the poll after
// the last death. Each death leaves one poof, back in its pool once its particles have died, and after
// the win every enemy is back in its pool.
TEST_F(ArenaReplayTest, TheLastWaveSendsCrawlerCrawlerFlyerThenTheAmbushAndEachDeathOnePoof) {
    std::vector<std::string> thirdWave;
    int poofs = 0;
    int mostPoofsOut = 0;
    const ArenaFrame* before = nullptr;
    std::optional<std::size_t> won;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const ArenaFrame& frame = trace.frames[i];
        if (frame.scene != Layout::kSceneName || frame.spawned.empty()) continue;
        if (frame.gameWon && !won) won = i;
        if (before != nullptr) {
            const auto stage = frame.variables.find(Layout::kStage);
            for (const char* enemy : {ArenaLayout::kCrawler, ArenaLayout::kFlyer}) {
                for (int n = before->spawned.at(enemy); n < frame.spawned.at(enemy); ++n) {
                    if (stage != frame.variables.end() && stage->second == 3) thirdWave.emplace_back(enemy);
                }
            }
            poofs +=
                std::max(0, frame.spawned.at(ArenaLayout::kPoof) - before->spawned.at(ArenaLayout::kPoof));
        }
        mostPoofsOut = std::max(mostPoofsOut, frame.spawned.at(ArenaLayout::kPoof));
        before = &frame;
    }
    EXPECT_EQ(thirdWave,
              (std::vector<std::string>{ArenaLayout::kCrawler, ArenaLayout::kCrawler, ArenaLayout::kFlyer,
                                        ArenaLayout::kCrawler, ArenaLayout::kCrawler}));
    EXPECT_EQ(poofs, 12) << "one poof a death";
    EXPECT_LE(mostPoofsOut, 2) << "each poof goes back as its particles die";
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->spawned.at(ArenaLayout::kPoof), 0);

    ASSERT_TRUE(won.has_value());
    const ShotsAndKills steps = ShotsAndKillsOf(trace);
    ASSERT_FALSE(steps.kills.empty());
    EXPECT_GT(*won, steps.kills.back()) << "the last wave waits for the ambush's crawlers";
    EXPECT_LE(trace.frames[*won].time - trace.frames[steps.kills.back()].time, 1.0)
        << "and ends at the next poll";
    // The last two deaths are the ambush's: up on the platform, where only it sends crawlers.
    EXPECT_EQ(trace.frames[*won].spawned.at(ArenaLayout::kCrawler), 0);
    EXPECT_EQ(trace.frames[*won].spawned.at(ArenaLayout::kFlyer), 0);
}

// The rock pool of the game's object pool: 8 instances from the arena's first frames; the mortar's 8
// rocks fall from its 4 points and each goes back at its first trigger contact, long before its
// despawner's 5 s; the mortar goes back to its waves pool 14 s after its spawn; after the arena the pool is
// gone.
TEST_F(ArenaReplayTest, TheMortarDropsItsEightRocksFromTheScenesRockPoolWhichLeavesWithTheArena) {
    ASSERT_GE(trace.frames.size(), 3u);
    EXPECT_EQ(trace.frames.front().rockPool, ArenaLayout::kRockPool) << "registered in the first frame";
    EXPECT_FALSE(trace.frames.back().rockPool.has_value()) << "the pool leaves with its scene";

    struct Fall {
        std::size_t first;
        std::size_t last;
        eng::Vector3 from;
        eng::Vector3 to;
    };
    std::vector<Fall> falls;
    std::vector<eng::Vector3> previous;
    std::optional<std::size_t> mortarOut;
    std::optional<std::size_t> mortarBack;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const ArenaFrame& frame = trace.frames[i];
        if (frame.scene != Layout::kSceneName) continue;
        if (frame.rockPool) {
            EXPECT_EQ(*frame.rockPool, ArenaLayout::kRockPool) << "frame " << frame.frame;
        }
        // Rocks fall straight down: one is followed by its x.
        for (const eng::Vector3& rock : frame.rocks) {
            const auto same = std::find_if(falls.begin(), falls.end(), [&](const Fall& fall) {
                return fall.last + 1 == i && std::fabs(fall.to.x - rock.x) < 1e-3f && rock.y <= fall.to.y;
            });
            if (same != falls.end()) {
                same->last = i;
                same->to = rock;
            } else {
                falls.push_back({i, i, rock, rock});
            }
        }
        const auto mortar = frame.spawned.find(ArenaLayout::kMortar);
        if (mortar != frame.spawned.end() && mortar->second > 0 && !mortarOut) mortarOut = i;
        if (mortar != frame.spawned.end() && mortar->second == 0 && mortarOut && !mortarBack) mortarBack = i;
    }
    ASSERT_EQ(falls.size(), static_cast<std::size_t>(ArenaLayout::kRocks));
    for (const Fall& fall : falls) {
        SCOPED_TRACE("a rock from x " + std::to_string(fall.from.x));
        const float offset = fall.from.x - Layout::kMortarX;
        EXPECT_TRUE(std::any_of(ArenaLayout::kPointOffsets.begin(), ArenaLayout::kPointOffsets.end(),
                                [&](float point) { return std::fabs(point - offset) < 1e-3f; }));
        EXPECT_NEAR(fall.from.y, Layout::kMortarY + ArenaLayout::kPointHeight, 0.2f);
        EXPECT_LT(trace.frames[fall.last].time - trace.frames[fall.first].time, 3.0);
        EXPECT_LE(fall.to.y, 5.5f)
            << "back at its first contact: the floor, the platform or the ambush's zone";
    }
    ASSERT_TRUE(mortarOut && mortarBack);
    EXPECT_NEAR(trace.frames[*mortarBack].time - trace.frames[*mortarOut].time, ArenaLayout::kMortarLifetime,
                0.1);
}

}  // namespace demo::test
