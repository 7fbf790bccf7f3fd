#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "demo/assets/GameSounds.h"
#include "demo/assets/Synth.h"
#include "demo/prefabs/Hero.h"
#include "demo/prefabs/Level2Objects.h"
#include "demo/scenes/Level2Scene.h"
#include "demo/scenes/Level2Setup.h"
#include "game/progress/ComboManager.h"
#include "tests/demo/level2/Level2Fixture.h"

namespace demo::test {
namespace {

constexpr double kFrame = 1.0 / 64.0;

bool InLevel(const Level2Frame& frame) { return frame.scene == Level2Layout::kSceneName; }

// Distance from the listener to the closest point of the waterfall's column (2 wide, kWaterfallCells
// high from its placed cell down), the listener in front of the level.
float WaterfallDistance(const eng::Vector3& listener, const eng::Vector3& cell) {
    const float cells = static_cast<float>(Level2ObjectLayout::kWaterfallCells);
    const float x = std::clamp(listener.x, cell.x - 1.0f, cell.x + 1.0f);
    const float y = std::clamp(listener.y, cell.y + 0.5f - cells, cell.y + 0.5f);
    const float dx = listener.x - x;
    const float dy = listener.y - y;
    const float dz = listener.z - cell.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The audio manager persists: the level's groups come with its creator before the first frame and go
// as its scene is unloaded, so the next scene's first frame has none of them.
TEST_F(Level2Test, TheLevelsGroupsExistFromItsFirstFrameUntilTheNextSceneLoads) {
    ASSERT_FALSE(trace.frames.empty());
    EXPECT_EQ(trace.frames.front().scene, Level2Layout::kSceneName);
    const std::size_t last = trace.LastLevelFrame();
    ASSERT_EQ(last + 1, trace.frames.size() - 1) << "the trace ends with the next scene's first frame";
    for (std::size_t i = 0; i <= last; ++i) {
        ASSERT_EQ(trace.frames[i].levelGroups, kAllLevel2Groups) << "frame " << trace.frames[i].frame;
    }
    const Level2Frame& next = trace.frames.back();
    EXPECT_FALSE(InLevel(next));
    EXPECT_EQ(next.levelGroups, 0u) << next.scene;
}

// The waterfall's follower plays its group once as the listener comes within the group's range and
// stops it once as the listener leaves, long before the level ends.
TEST_F(Level2Test, TheWaterfallSoundsOnceWhileTheListenerIsInItsRange) {
    const std::vector<eng::Vector3> waterfalls = Level2CellsOf(Level2ObjectLayout::kWaterfall);
    ASSERT_EQ(waterfalls.size(), 1u);
    const float range = trace.waterfallRange;
    ASSERT_GT(range, 0.0f);
    std::vector<std::size_t> starts;
    std::vector<std::size_t> stops;
    const std::size_t last = trace.LastLevelFrame();
    for (std::size_t i = 0; i <= last; ++i) {
        const bool playing = trace.frames[i].waterfallVoices > 0;
        const bool before = i > 0 && trace.frames[i - 1].waterfallVoices > 0;
        if (playing && !before) starts.push_back(i);
        if (!playing && before) stops.push_back(i);
        EXPECT_LE(trace.frames[i].waterfallVoices, 1) << "frame " << trace.frames[i].frame;
    }
    ASSERT_EQ(starts.size(), 1u) << "range " << range;
    ASSERT_EQ(stops.size(), 1u) << "range " << range;
    ASSERT_GT(starts[0], 0u) << "out of range as the level starts";
    // The camera moves well under half a unit a frame; the follower's sphere reacts within a frame.
    constexpr float kSlack = 0.5f;
    const auto distance = [&](std::size_t i) {
        const Level2Frame& frame = trace.frames[i];
        EXPECT_TRUE(frame.listener.has_value()) << "frame " << frame.frame;
        return frame.listener ? WaterfallDistance(*frame.listener, waterfalls[0]) : 0.0f;
    };
    EXPECT_LE(distance(starts[0]), range + kSlack);
    EXPECT_GT(distance(starts[0] - 2), range - kSlack);
    EXPECT_GT(distance(stops[0]), range - kSlack);
    EXPECT_LE(distance(stops[0] - 2), range + kSlack);
    for (std::size_t i = starts[0] + 2; i + 2 < stops[0]; ++i)
        EXPECT_LE(distance(i), range + kSlack) << "frame " << trace.frames[i].frame;
}

// Each multiplier step asks the playlist for its step's song, which starts as its clip is loaded (the
// manager loads resource songs in the background: the next frame) and crossfades in over 1 s, the new
// song rising as the outgoing one dies away, unless a further step comes first.
TEST_F(Level2Test, EachMultiplierStepChangesTheSongCrossfadingOverOneSecond) {
    const std::size_t last = trace.LastLevelFrame();
    std::vector<std::size_t> steps;
    for (std::size_t i = 1; i <= last; ++i) {
        if (trace.frames[i].multiplier != trace.frames[i - 1].multiplier &&
            trace.frames[i - 1].multiplier > 0)
            steps.push_back(i);
    }
    // The kills and coins double the multiplier and each window's end halves it.
    ASSERT_GE(steps.size(), 6u);
    int wholeFades = 0;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        const std::size_t step = steps[n];
        SCOPED_TRACE("step to x" + std::to_string(trace.frames[step].multiplier) + " at frame " +
                     std::to_string(trace.frames[step].frame));
        const char* song = game::ComboManager::SongName(trace.frames[step].multiplier);
        ASSERT_NE(song, nullptr);
        ASSERT_LT(step + 1, trace.frames.size());
        if (n == 0 || steps[n - 1] + 1 < step) {
            EXPECT_EQ(trace.frames[step - 1].song,
                      game::ComboManager::SongName(trace.frames[step - 1].multiplier));
        }
        const std::size_t change = trace.frames[step].song == song ? step : step + 1;
        const Level2Frame& changed = trace.frames[change];
        EXPECT_EQ(changed.song, song);
        EXPECT_TRUE(changed.crossfading);
        // From where it was: a song still rising in an earlier crossfade has taken this frame's step first.
        const Level2Frame& previous = trace.frames[change - 1];
        const float rose = previous.crossfading ? static_cast<float>(kFrame) : 0.0f;
        EXPECT_GE(changed.fadingVolume, previous.songVolume - 1e-4f) << "from where it was";
        EXPECT_LE(changed.fadingVolume, previous.songVolume + rose + 1e-4f) << "from where it was";
        const std::size_t next = n + 1 < steps.size() ? steps[n + 1] : last + 1;
        std::optional<std::size_t> end;
        for (std::size_t i = change; i < next; ++i) {
            if (!trace.frames[i].crossfading) {
                end = i;
                break;
            }
        }
        if (!end) {
            // Cut short by the next step: it must come within the second.
            EXPECT_LT(trace.frames[next].time - changed.time, 1.0 + kFrame);
            continue;
        }
        ++wholeFades;
        EXPECT_NEAR(trace.frames[*end].time - changed.time, 1.0, 1.5 * kFrame);
        for (std::size_t i = change + 1; i < *end; ++i) {
            const Level2Frame& fading = trace.frames[i];
            const Level2Frame& before = trace.frames[i - 1];
            EXPECT_GT(fading.songVolume, before.songVolume) << "frame " << fading.frame;
            EXPECT_LT(fading.fadingVolume, before.fadingVolume) << "frame " << fading.frame;
            EXPECT_EQ(fading.song, song) << "frame " << fading.frame;
        }
        EXPECT_NEAR(trace.frames[*end].songVolume, trace.frames[*end].unduckedVolume, 1e-4f);
    }
    EXPECT_GE(wholeFades, 3);
}

// "Door" ducks the music by 6 dB as its voice starts: from the next frame the music's source plays at
// 10^(-6/20) of its full level until the duck starts to rise, half the door's sound later, and is back
// at full level once it is over. A song change in between ends the duck (its crossfade takes over).
TEST_F(Level2Test, TheDoorDucksTheMusicUntilTheDuckRises) {
    std::optional<std::size_t> door;
    for (std::size_t i = 0; i < trace.frames.size() && !door; ++i) {
        for (const std::string& sound : trace.frames[i].sounds) {
            if (sound == Level2SetupLayout::kDuckGroup) door = i;
        }
    }
    ASSERT_TRUE(door.has_value());
    for (std::size_t i = 0; i < *door; ++i) ASSERT_EQ(trace.frames[i].duckState, 0) << "frame " << i;
    // Its clip loaded as it plays, the voice starts in that frame or its updater's next steps.
    std::optional<std::size_t> request;
    for (std::size_t i = *door; i < trace.frames.size() && i <= *door + 3 && !request; ++i) {
        if (trace.frames[i].duckState == 1) request = i;
    }
    ASSERT_TRUE(request.has_value());
    const double doorSeconds =
        static_cast<double>(assets::SynthesiseSound(assets::SoundId::Door).size()) / assets::kSampleRate;
    ASSERT_GT(doorSeconds, 0.1);
    const double riseStart = trace.frames[*request].time + 0.5 * doorSeconds;
    constexpr float kDucked = 0.501187f;
    const float full = trace.frames[*request].unduckedVolume;
    ASSERT_GT(full, 0.0f);
    int ducked = 0;
    bool songChanged = false;
    std::size_t i = *request + 1;
    for (; i < trace.frames.size() && trace.frames[i].time < riseStart; ++i) {
        const Level2Frame& frame = trace.frames[i];
        if (frame.crossfading) {
            songChanged = true;
            break;
        }
        EXPECT_EQ(frame.duckState, 2) << "frame " << frame.frame;
        EXPECT_NEAR(frame.songVolume, kDucked * full, 1e-4f) << "frame " << frame.frame;
        ++ducked;
    }
    EXPECT_GE(ducked, 1);
    if (songChanged) {
        EXPECT_EQ(trace.frames[i].duckState, 0);
        return;
    }
    EXPECT_GE(ducked, static_cast<int>(0.5 * doorSeconds / kFrame) - 1);
    // Rising, then back at the full level once the duck is over.
    ASSERT_LT(i + 1, trace.frames.size());
    EXPECT_GT(trace.frames[i + 1].songVolume, kDucked * full + 1e-4f);
    std::optional<std::size_t> over;
    for (std::size_t j = i; j < trace.frames.size() && InLevel(trace.frames[j]); ++j) {
        if (trace.frames[j].duckState == 0) {
            over = j;
            break;
        }
    }
    ASSERT_TRUE(over.has_value());
    EXPECT_NEAR(trace.frames[*over].songVolume, full, 1e-4f);
}

// The walk state's footsteps: "Step" sounds only in frames where the hero walks on the ground (the
// animator follows the movement state within a frame), and it does sound through the level.
TEST_F(Level2Test, StepsSoundOnlyWhileTheHeroWalks) {
    using Move = character::CharacterStates::MovementStates;
    int steps = 0;
    for (std::size_t i = 1; i <= trace.LastLevelFrame(); ++i) {
        const Level2Frame& frame = trace.frames[i];
        for (const std::string& sound : frame.sounds) {
            if (sound != HeroLayout::kStepGroup) continue;
            ++steps;
            const Level2Frame& before = trace.frames[i - 1];
            EXPECT_TRUE(frame.movement == Move::Walking || before.movement == Move::Walking)
                << "frame " << frame.frame << " movement " << static_cast<int>(frame.movement);
            EXPECT_TRUE(frame.grounded || before.grounded) << "frame " << frame.frame;
        }
    }
    EXPECT_GT(steps, 20);
}

}  // namespace
}  // namespace demo::test
