/*
 * Checks the playback position and state of an AudioSource as its owner sees them: play, pause,
 * stop, seek, loop, pitch, scheduling and the loss of its clip. The tests spawn a source with a
 * constant clip, which does not start by itself, then call it and step the world. One step is 1/64
 * s, so 16 steps move a source at pitch 1 by 0.25 s. Most checks read the position and the playing
 * flag; the one-shot test reads the rendered samples instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Object.h"
#include "tests/engine/audio/AudioFixture.h"

namespace eng::test {
namespace {

using AudioSourcePlayback = AudioTest;

// A 1 s clip at 44.1 kHz, stepped in frames of 1/64 s.
struct PositionCase {
    std::string name;
    float pitch;
    bool loop;
    // World steps after Play; 64 of them make one second, the length of the clip.
    int frames;
    // Expected position in seconds after those steps.
    float time;
    bool playing;
};

TEST_F(AudioSourcePlayback, PositionFollowsTheDspClock) {
    // The position is pitch * frames / 64, counted from the end when the pitch is negative.
    // Looping 80 frames gives 1.25, which wraps to 0.25; backwards it gives 1.0 - 1.25 = -0.25,
    // which wraps to 0.75. A forward clip that ends reads 0, a backward one reads the full length.
    const PositionCase cases[] = {
        {"half way", 1.0f, false, 32, 0.5f, true},
        {"end resets to zero", 1.0f, false, 64, 0.0f, false},
        {"loop wraps", 1.0f, true, 80, 0.25f, true},
        {"double speed ends early", 2.0f, false, 32, 0.0f, false},
        {"double speed", 2.0f, false, 16, 0.5f, true},
        {"backwards from the end", -1.0f, false, 16, 0.75f, true},
        {"backwards end reads the length", -1.0f, false, 64, 1.0f, false},
        {"backwards loop wraps up", -1.0f, true, 80, 0.75f, true},
        {"pitch zero holds", 0.0f, false, 200, 0.0f, true},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0, 44100), [&](AudioSource& s) {
            s.SetPitch(c.pitch);
            s.SetLoop(c.loop);
        });
        source->Play();
        world.Step(c.frames);
        EXPECT_FLOAT_EQ(source->time(), c.time);
        EXPECT_EQ(source->isPlaying(), c.playing);
        // Removes the source so that it does not go on playing beside the one of the next case.
        Object::DestroyImmediate(source->gameObject());
    }
}

TEST_F(AudioSourcePlayback, HalfWayIsExactInClipSamples) {
    Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0, 44100));
    source->Play();
    world.Step(32);
    // One step is 44100 / 64 = 689.0625 clip samples. Rounding down at every step would lose two
    // samples over 32 steps and give 22048.
    EXPECT_EQ(source->timeSamples(), 22050);
}

TEST_F(AudioSourcePlayback, LoopWrapLowersTheTimeForwardAndRaisesItBackward) {
    for (const float pitch : {1.0f, -1.0f}) {
        SCOPED_TRACE(pitch);
        Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0, 44100), [&](AudioSource& s) {
            s.SetPitch(pitch);
            s.SetLoop(true);
        });
        source->Play();
        int wraps = 0;
        // For backward play this has to be the end of the clip already. If it were 0, the first
        // step would look like a wrap and the count would be 2.
        int previous = source->timeSamples();
        for (int frame = 0; frame < 80; ++frame) {
            world.Step();
            const int now = source->timeSamples();
            // A wrap is the one move against the direction of play: down when playing forward, up
            // when playing backward.
            const bool wrapped = pitch > 0 ? now < previous : now > previous;
            if (wrapped) ++wraps;
            EXPECT_TRUE(source->isPlaying());
            previous = now;
        }
        // 80 steps are 1.25 clip lengths, so the end is crossed exactly once.
        EXPECT_EQ(wraps, 1);
        Object::DestroyImmediate(source->gameObject());
    }
}

TEST_F(AudioSourcePlayback, PauseKeepsThePositionAndPlayResumesThere) {
    Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0, 44100));
    source->Play();
    world.Step(16);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // As long as the whole clip, so a source that kept moving while paused would have ended by
    // now.
    world.Step(64);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    world.Step(16);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
}

TEST_F(AudioSourcePlayback, PlayRestartsStopResetsAndAStoppedSourceStartsWhereItWasSet) {
    Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0, 44100));
    source->Play();
    world.Step(16);
    // Play on a playing source starts over from 0, unlike Play after Pause, which goes on from the
    // held position.
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    world.Step(16);
    source->Stop();
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_FALSE(source->isPlaying());

    // Set after Stop, the position is kept and becomes the start of the next Play: 0.5 plus 16
    // steps is 0.75.
    source->SetTime(0.5f);
    source->Play();
    world.Step(16);
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    // Seeking while playing, clamped to the clip.
    source->SetTime(7.0f);
    EXPECT_FLOAT_EQ(source->time(), 1.0f);
    // The clamped position is the end of the clip, so the next step ends playback.
    world.Step();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourcePlayback, BackwardPlayReadsTheEndAtOnceAndStopStillGivesZero) {
    Ref<AudioSource> source =
        SpawnSource(Constant(0.25f, 1.0, 44100), [](AudioSource& s) { s.SetPitch(-1.0f); });
    source->Play();
    // The position jumps to the end within Play, before any step. After the clip has run out
    // backwards it reads the length again, and only Stop brings it to 0.
    EXPECT_FLOAT_EQ(source->time(), 1.0f);
    world.Step(64);
    EXPECT_FLOAT_EQ(source->time(), 1.0f);
    source->Stop();
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourcePlayback, APositionSetAfterPlayScheduledIsTheStartOffset) {
    Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0, 44100));
    source->PlayScheduled(0.5);
    // While the source waits for its start, this sets where in the clip it will begin. The
    // position then holds at 0.25 until the clock reaches 0.5 s, and 16 more steps take it to 0.5.
    source->SetTime(0.25f);
    world.Step(32);  // reaches 0.5 s
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    world.Step(16);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
}

TEST_F(AudioSourcePlayback, PlayScheduledKeepsAStoppedSourcesPositionAndStopsAPlayingOne) {
    Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0, 44100));
    source->SetTime(0.5f);
    // The clock is at 0, so the source starts at once from the position set above.
    source->PlayScheduled(0.0);
    world.Step(16);
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    // Now the source is playing, so the call stops it and drops its position to 0. It still
    // reports that it is playing while it waits for the new start.
    source->PlayScheduled(1.0);
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourcePlayback, StartingANonLoopingSourceAtTheEndEndsItAtOnce) {
    Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0, 44100));
    // Equal to the length of the clip, one past its last sample. Nothing is left to play, so the
    // first step ends the source and resets the position.
    source->SetTimeSamples(44100);
    source->Play();
    world.Step();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 0);
}

TEST_F(AudioSourcePlayback, SettersClampTheirValues) {
    Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0));
    struct Row {
        float written, volume, pitch;
    };
    // One number is written to both setters. Volume is held to 0..1 and pitch to -3..3, so 1.5 is
    // cut for the volume but kept as a pitch, and -0.2 stays a valid backward pitch.
    for (const Row& row :
         {Row{1.5f, 1.0f, 1.5f}, Row{-0.2f, 0.0f, -0.2f}, Row{5.0f, 1.0f, 3.0f}, Row{-5.0f, 0.0f, -3.0f}}) {
        source->SetVolume(row.written);
        source->SetPitch(row.written);
        EXPECT_EQ(source->volume(), row.volume) << row.written;
        EXPECT_EQ(source->pitch(), row.pitch) << row.written;
    }
    source->SetPriority(300);
    EXPECT_EQ(source->priority(), 256);
}

TEST_F(AudioSourcePlayback, DisablingDeactivatingAndChangingTheClipStop) {
    Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0));
    const std::function<void()> stoppers[] = {
        [&] { source->SetEnabled(false); },
        [&] { source->gameObject()->SetActive(false); },
        [&] { source->SetClip(Constant(0.5f, 1.0)); },
    };
    for (const auto& stop : stoppers) {
        // The stoppers leave the component disabled or its object inactive, so both are switched
        // on again before the source can play.
        source->SetEnabled(true);
        source->gameObject()->SetActive(true);
        source->Play();
        // Moves the position off 0, otherwise the check for 0 after the stop would prove nothing.
        world.Step(8);
        ASSERT_TRUE(source->isPlaying());
        stop();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(source->time(), 0.0f);
    }
}

TEST_F(AudioSourcePlayback, PlayOnAwakePlaysWhenEnabledWithAClip) {
    Ref<AudioClip> clip = Constant(0.25f, 1.0);
    // Added by hand instead of with SpawnSource, which turns play on awake off. The clip is set in
    // the spawn callback, before the source wakes, so it plays without a Play call or a step.
    Ref<AudioSource> withClip;
    Ref<AudioSource> without;
    world.Spawn("A", [&](GameObject& go) {
        withClip = go.AddComponent<AudioSource>();
        withClip->SetClip(clip);
    });
    world.Spawn("B", [&](GameObject& go) { without = go.AddComponent<AudioSource>(); });
    EXPECT_TRUE(withClip->isPlaying());
    EXPECT_FALSE(without->isPlaying());
}

TEST_F(AudioSourcePlayback, ADestroyedClipReadsNullAndStopsEverySourceHoldingIt) {
    Ref<AudioClip> clip = Constant(0.25f, 1.0);
    Ref<AudioSource> a = SpawnSource(clip);
    Ref<AudioSource> b = SpawnSource(clip);
    a->Play();
    b->Play();
    world.Step();
    Object::DestroyImmediate(clip);
    // The source still held the clip when it was destroyed, and the reference now compares equal
    // to null.
    EXPECT_EQ(a->clip(), nullptr);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    // Renders one more block with the clip gone.
    world.Step();
}

TEST_F(AudioSourcePlayback, OneShotsLayerWithoutTouchingTheSourceAndStopEndsThem) {
    Ref<AudioSource> source = SpawnSource(Constant(0.25f, 1.0));
    // The clip value 0.5 times the scale 0.5 gives the 0.25 that is read from the first rendered
    // sample.
    source->PlayOneShot(Constant(0.5f, 1.0), 0.5f);
    EXPECT_FALSE(source->isPlaying());
    world.Step();
    EXPECT_EQ(device().lastFrame()[0], 0.25f);
    EXPECT_EQ(source->time(), 0.0f);
    // The source itself is not playing, yet Stop also ends its one-shots. The one-shot lasts a
    // second and only one step has passed, so the silence after this comes from Stop.
    source->Stop();
    world.Step();
    EXPECT_TRUE(AllZero(device().lastFrame(), 0));

    world.log().Expect(LogType::Error, "PlayOneShot");
    source->PlayOneShot(Ref<AudioClip>());
}

}  // namespace
}  // namespace eng::test
