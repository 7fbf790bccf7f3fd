/*
 * Holds the traced replay to the first level's rules: the starting place, death and respawn,
 * damage and healing, scoring, the moving platform and the chunk borders. The tests scan
 * `trace.frames` and compare neighbouring frames, a frame's events with the state recorded for
 * that same frame, or positions with the map's prefab cells. They only read the trace, so none
 * depends on another having run. The loops that pick out platform rides and border crossings also
 * count them, so a test cannot pass with nothing checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "character/CharacterStates.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/prefabs/Player.h"
#include "tests/demo/replay/ReplayTrace.h"

namespace demo::test {
namespace {

using Kind = TraceEvent::Kind;
using Conditions = character::CharacterStates::CharacterConditions;

// Turns a speed per second into a step per frame, and serves as the tolerance where an event may
// fall one frame early or late.
constexpr double kDeltaTime = 1.0 / 64.0;

// Adds the selection of level frames and a prefix test to the shared fixture. The pointers
// LevelFrames returns refer into `trace.frames`, so they must not outlive the trace.
class ReplayLevelRules : public ReplayTest {
protected:
    // The frames of the level, in order.
    std::vector<const TraceFrame*> LevelFrames() const {
        std::vector<const TraceFrame*> level;
        for (const TraceFrame& frame : trace.frames) {
            // Frames of the level without a player are left out, so front() is the first frame in
            // which the player's position and health mean something.
            if (frame.scene == "Level1" && frame.hasPlayer) level.push_back(&frame);
        }
        return level;
    }

    // With 0 as the last allowed position, rfind can match only at the very start, which makes
    // this a prefix test. Instigators are compared this way, so text after the prefab's name does
    // not matter.
    static bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
};

TEST_F(ReplayLevelRules, ThePlayerStartsAtTheFirstCheckpoint) {
    const std::vector<const TraceFrame*> level = LevelFrames();
    const std::vector<eng::Vector3> checkpoints = Level1CellsOf(LevelObjectLayout::kCheckpoint);
    ASSERT_FALSE(level.empty());
    ASSERT_GE(checkpoints.size(), 2u);
    const TraceFrame& first = *level.front();
    EXPECT_NEAR(first.player.x, checkpoints[0].x, 1e-3f);
    EXPECT_NEAR(first.player.y, checkpoints[0].y, 0.06f);
    EXPECT_EQ(first.health, PlayerLayout::kHealth);
    EXPECT_TRUE(first.facingRight);
}

TEST_F(ReplayLevelRules, TheSpikesKillOnceAndThePlayerComesBackTwoSecondsLaterAtTheLastCheckpoint) {
    // These two assertions also guard the dereferences below: FrameOf returns an optional.
    ASSERT_EQ(trace.EventsOf(Kind::PlayerDeath).size(), 1u);
    ASSERT_EQ(trace.EventsOf(Kind::Respawn).size(), 1u);
    const std::size_t death = *trace.FrameOf(Kind::PlayerDeath);
    const std::size_t respawn = *trace.FrameOf(Kind::Respawn);

    // The blow that killed: the spikes' whole damage, in the death's frame.
    const std::vector<TraceEvent>& deathEvents = trace.frames[death].events;
    const auto blow = std::find_if(deathEvents.begin(), deathEvents.end(),
                                   [](const TraceEvent& e) { return e.kind == Kind::Damage && e.onPlayer; });
    ASSERT_NE(blow, deathEvents.end());
    EXPECT_TRUE(StartsWith(blow->instigator, LevelObjectLayout::kSpikes)) << blow->instigator;
    EXPECT_FLOAT_EQ(blow->damage, LevelObjectLayout::kSpikesDamage);
    EXPECT_FLOAT_EQ(blow->current, 0.0f);

    // Times are known only per frame, so the two-second wait may come out one frame off; 1e-9
    // covers rounding.
    EXPECT_NEAR(trace.frames[respawn].time - trace.frames[death].time, 2.0, kDeltaTime + 1e-9);

    // The checkpoint touched last: the furthest one the player had walked past before dying.
    const std::vector<eng::Vector3> checkpoints = Level1CellsOf(LevelObjectLayout::kCheckpoint);
    // Starts far below any position in the level, so the first frame with a player replaces it.
    // The loop stops before the frame of the death.
    float furthest = -1e9f;
    for (std::size_t i = 0; i < death; ++i) {
        if (trace.frames[i].hasPlayer) furthest = std::max(furthest, trace.frames[i].player.x);
    }
    const eng::Vector3* touched = nullptr;
    for (const eng::Vector3& checkpoint : checkpoints) {
        // A later match overwrites an earlier one, so this finds the last checkpoint reached only
        // if the cells come in order of rising x.
        if (checkpoint.x <= furthest) touched = &checkpoint;
    }
    ASSERT_NE(touched, nullptr);
    // Without this, a respawn at the starting checkpoint would satisfy the checks below and say
    // nothing about later checkpoints.
    EXPECT_GT(touched->x, checkpoints[0].x) << "the replay passes the checkpoint after the hill first";

    const TraceFrame& back = trace.frames[respawn];
    EXPECT_NEAR(back.player.x, touched->x, 1e-3f);
    EXPECT_NEAR(back.player.y, touched->y, 0.06f);
    EXPECT_TRUE(back.facingRight);
    EXPECT_EQ(back.health, PlayerLayout::kHealth);
    EXPECT_EQ(back.condition, Conditions::Normal);
    EXPECT_EQ(back.points, 0);
}

TEST_F(ReplayLevelRules, TheWalkerHurtsOnceAndTheHealthPickupMendsIt) {
    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        for (const TraceEvent& event : trace.frames[i].events) {
            if (event.kind == Kind::Damage && event.onPlayer &&
                StartsWith(event.instigator, LevelObjectLayout::kWalker)) {
                // Hits are gathered over the whole trace rather than stopping at the first, so a
                // second blow from the same touch would show in the count.
                hits.push_back(i);
                EXPECT_FLOAT_EQ(event.current, 2.0f);
                EXPECT_FLOAT_EQ(event.damage, LevelObjectLayout::kWalkerDamage);
                EXPECT_FLOAT_EQ(event.previous, 3.0f);
            }
        }
    }
    ASSERT_EQ(hits.size(), 1u) << "one touch, one damage event";
    const TraceFrame& hit = trace.frames[hits.front()];
    ASSERT_TRUE(hit.healthBarTarget.has_value());
    // The bar's target is a share of full health: 2 left of 3 gives about 0.667.
    EXPECT_NEAR(*hit.healthBarTarget, 2.0f / 3.0f, 1e-5f);

    std::optional<std::size_t> healed;
    for (std::size_t i = 0; i < trace.frames.size() && !healed; ++i) {
        for (const TraceEvent& event : trace.frames[i].events) {
            if (event.kind == Kind::Pickup && event.subject == "Stimpack") healed = i;
        }
    }
    ASSERT_TRUE(healed.has_value());
    EXPECT_GT(*healed, hits.front());
    // The frame before the pickup still has the 2 the walker left, so the return to full health
    // belongs to the pickup's frame.
    EXPECT_EQ(trace.frames[*healed - 1].health, 2.0f);
    EXPECT_EQ(trace.frames[*healed].health, PlayerLayout::kHealth);
    ASSERT_TRUE(trace.frames[*healed].healthBarTarget.has_value());
    EXPECT_NEAR(*trace.frames[*healed].healthBarTarget, 1.0f, 1e-5f);
}

TEST_F(ReplayLevelRules, CoinsAddTheirPointsTwiceWithTheGrowingMultiplierAndTheHudShowsTheTotal) {
    // The points added in the frames a coin was taken, and anywhere else.
    std::vector<int> coinAdds;
    // Points events do not say where they come from, so a frame that also holds a coin pickup
    // marks its adds as the coin's. Events that set the total instead of adding to it are skipped.
    std::vector<int> otherAdds;
    for (const TraceFrame& frame : trace.frames) {
        const bool coin = std::any_of(frame.events.begin(), frame.events.end(), [](const TraceEvent& e) {
            return e.kind == Kind::Pickup && e.subject == "Coin";
        });
        for (const TraceEvent& event : frame.events) {
            if (event.kind == Kind::Points && !event.sets)
                (coin ? coinAdds : otherAdds).push_back(event.points);
        }
    }
    // Each coin adds 10, then 10 times the multiplier, which doubles from coin to coin: 10 + 20,
    // 10 + 40, 10 + 80. Together that is the 170 expected at completion.
    EXPECT_EQ(coinAdds, (std::vector<int>{10, 20, 10, 40, 10, 80}));
    for (const int points : otherAdds) EXPECT_EQ(points, 0) << "only coins score";

    ASSERT_EQ(trace.EventsOf(Kind::LevelComplete).size(), 1u);
    const std::size_t completed = *trace.FrameOf(Kind::LevelComplete);
    const TraceFrame& end = trace.frames[completed];
    EXPECT_EQ(end.scene, "Level1");
    EXPECT_EQ(end.points, 170);
    ASSERT_FALSE(end.pointsText.empty());
    // atoi stops at the first character that is not a digit, so the text may go on after the
    // number.
    EXPECT_EQ(std::atoi(end.pointsText.c_str()), 170) << end.pointsText;
}

TEST_F(ReplayLevelRules, ThePlatformCarriesThePlayerThatStandsOnItWithoutInput) {
    // Each frame the player moves by the platform's displacement plus its own speed, which dies down
    // once the input is released; at rest, by the displacement alone.
    int carried = 0;
    // Counts the frames in which the player's own speed has died away; `carried` counts these and
    // the gliding ones.
    int atRest = 0;
    float from = 1e9f;
    float to = -1e9f;
    for (std::size_t i = 1; i < trace.frames.size(); ++i) {
        const TraceFrame& before = trace.frames[i - 1];
        const TraceFrame& now = trace.frames[i];
        // A displacement needs two neighbouring frames, so the player must be on the platform, and
        // the platform known, in both.
        if (!before.onPlatform || !now.onPlatform || !before.hasPlatform || !now.hasPlatform) continue;
        if (before.horizontalInput != 0.0f || now.horizontalInput != 0.0f) continue;
        SCOPED_TRACE(now.frame);
        const eng::Vector3 moved = now.player - before.player;
        const eng::Vector3 platformMoved = now.platform - before.platform;
        // For example, an own speed of 0.64 gives a step of 0.64 / 64 = 0.01 on top of the
        // platform's.
        const float ownStep = now.ownSpeed * static_cast<float>(kDeltaTime);
        EXPECT_NEAR(moved.x, platformMoved.x + ownStep, 1e-4f);
        EXPECT_NEAR(moved.y, platformMoved.y, 1e-4f);
        if (std::abs(now.ownSpeed) < 1e-3f) {
            EXPECT_NEAR(moved.x, platformMoved.x, 1e-4f);
            ++atRest;
        }
        ++carried;
        from = std::min(from, now.player.x);
        to = std::max(to, now.player.x);
    }
    // The replay rides it for seconds, most of the way across the gap.
    EXPECT_GT(atRest, 64);
    // Strictly more, so at least one frame with the player still gliding was checked too.
    EXPECT_GT(carried, atRest);
    EXPECT_GT(to - from, 4.0f);
}

TEST_F(ReplayLevelRules, ThePlayerWalksAcrossBothChunkBordersOnTheGround) {
    const std::vector<const TraceFrame*> level = LevelFrames();
    for (const float border : {60.0f, 120.0f}) {
        SCOPED_TRACE(border);
        int crossings = 0;
        for (std::size_t i = 1; i < level.size(); ++i) {
            // Only a step from left to right counts: 59.9 to 60.0 crosses the border at 60, as a
            // position exactly on it is already past. Being set back by a respawn is skipped.
            if (level[i - 1]->player.x >= border || level[i]->player.x < border) continue;
            ++crossings;
            EXPECT_TRUE(level[i - 1]->grounded) << level[i]->frame;
            EXPECT_TRUE(level[i]->grounded) << level[i]->frame;
        }
        EXPECT_GE(crossings, 1);
    }
}

}  // namespace
}  // namespace demo::test
