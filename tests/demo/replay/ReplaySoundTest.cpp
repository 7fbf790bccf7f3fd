/*
 * Checks what the replay sounded like, from the sounds started in each frame, the music flag and
 * the mixed output captured in the level. Effects are matched to their causes by comparing lists
 * of frame numbers, one gathered from sounds and one from events. The output samples are judged
 * only by their loudness and range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "demo/assets/GameSounds.h"
#include "tests/demo/replay/ReplayTrace.h"

namespace demo::test {
namespace {

using assets::SoundId;
using Kind = TraceEvent::Kind;

class ReplaySound : public ReplayTest {
protected:
    // Gives one entry per start, so a sound started twice in one frame puts that frame in the list
    // twice.
    std::vector<int> FramesOfSound(std::string_view group) const {
        std::vector<int> frames;
        for (const TraceFrame& frame : trace.frames) {
            for (const std::string& sound : frame.sounds) {
                if (sound == group) frames.push_back(frame.frame);
            }
        }
        return frames;
    }

    // The frames of the events that `keep` accepts, one entry per event.
    template <class Keep>
    std::vector<int> FramesOfEvents(Keep keep) const {
        std::vector<int> frames;
        for (const TraceFrame& frame : trace.frames) {
            for (const TraceEvent& event : frame.events) {
                if (keep(event)) frames.push_back(frame.frame);
            }
        }
        return frames;
    }
};

TEST_F(ReplaySound, EachEffectPlaysOnceWithWhatCausesIt) {
    const std::vector<int> jumps =
        FramesOfEvents([](const TraceEvent& e) { return e.kind == Kind::Jump && e.onPlayer; });
    const std::vector<int> coins =
        FramesOfEvents([](const TraceEvent& e) { return e.kind == Kind::Pickup && e.subject == "Coin"; });
    const std::vector<int> heals =
        FramesOfEvents([](const TraceEvent& e) { return e.kind == Kind::Pickup && e.subject == "Stimpack"; });
    ASSERT_GE(jumps.size(), 3u) << "the replay jumps onto the one-way platform, the moving one and the ledge";
    // The exact count also makes coins[1] and coins[2] below valid.
    ASSERT_EQ(coins.size(), 3u);
    ASSERT_EQ(heals.size(), 1u);

    // The combo multiplier reaches 4 with the second coin and 8 with the third.
    const struct {
        // Pairs a sound with the frames in which it must start.
        SoundId sound;
        std::vector<int> frames;
    } rows[] = {
        {SoundId::Jump, jumps},         {SoundId::Coin, coins},         {SoundId::Heal, heals},
        {SoundId::Combo4x, {coins[1]}}, {SoundId::Combo8x, {coins[2]}},
    };
    for (const auto& row : rows) {
        const std::string_view name = assets::SoundName(row.sound);
        // Comparing whole lists catches a missing start, an extra one and one in the wrong frame
        // alike.
        EXPECT_EQ(FramesOfSound(name), row.frames) << name;
    }
}

TEST_F(ReplaySound, TheSongStartsOnceAndPlaysThroughTheLevel) {
    EXPECT_EQ(trace.SoundCount(std::string(assets::kMusicName)), 1) << "it runs on across the scene changes";
    int levelFrames = 0;
    for (const TraceFrame& frame : trace.frames) {
        if (frame.scene != "Level1") continue;
        // Counted so that a trace without level frames fails instead of passing unchecked.
        ++levelFrames;
        EXPECT_TRUE(frame.musicPlaying) << "frame " << frame.frame;
    }
    EXPECT_GT(levelFrames, 0);
}

TEST_F(ReplaySound, TheLevelIsAudibleWithoutClipping) {
    // Interleaved stereo at 48 kHz: exactly a frame's step of samples each frame.
    ASSERT_EQ(trace.levelOutput.size(),
              static_cast<std::size_t>(ReplayTrace::kLevelOutputSeconds * 48000 * 2));
    // Summed in double, as a long run of small squares would lose precision in float.
    double squares = 0.0;
    int outside = 0;
    for (const float sample : trace.levelOutput) {
        squares += static_cast<double>(sample) * sample;
        // Written as a negated range test so that a NaN, for which both comparisons are false,
        // counts as outside too.
        if (!(sample >= -1.0f && sample <= 1.0f)) ++outside;
    }
    // The root mean square: near silence stays under 0.01, however many samples there are.
    EXPECT_GT(std::sqrt(squares / static_cast<double>(trace.levelOutput.size())), 0.01);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace demo::test
