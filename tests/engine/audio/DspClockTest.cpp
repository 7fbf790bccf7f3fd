/*
 * Checks the DSP clock and the scheduling that depends on it, down to the single sample. The clock
 * moves in two ways here: world steps render one block per frame, and the virtual device can
 * render a span or jump forward with no world step at all. The expected values are for 48000
 * sample frames per second, so a default step of 1/64 s is 750 frames, and multiplying a DSP time
 * by 48000 lets the tests compare whole frames. Rendered buffers are interleaved stereo, two
 * values per frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioCallLog.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/device/VirtualAudioDevice.h"
#include "tests/engine/audio/AudioFixture.h"

namespace eng::test {
namespace {

using DspClock = AudioTest;

TEST_F(DspClock, AdvancesByTheFramesUnscaledStepAlsoAtTimeScaleZero) {
    world.Step(4);
    EXPECT_EQ(AudioSettings::dspTime() * 48000.0, 3000.0);
    world.SetTimeScale(0.0f);
    // A time scale of 0 does not hold the clock: it gains the same 3000 frames as in the four
    // steps before.
    world.Step(4);
    EXPECT_EQ(AudioSettings::dspTime() * 48000.0, 6000.0);
    EXPECT_EQ(device().lastFrame().size(), 750u * 2);
}

TEST_F(DspClock, CarriesFractionsSoTheTotalIsTheRoundedSum) {
    // One step is 0.0173 * 48000 = 830.4 frames. Dropping the 0.4 each time would end at 830000
    // instead of 830400.
    world.Step(1000, 0.0173);
    EXPECT_EQ(AudioSettings::dspTime() * 48000.0, 830400.0);
}

TEST_F(DspClock, ALongStepIsRenderedInBoundedPartsThatJoinExactly) {
    // Two seconds in one frame: the clip (1.5 s) ends inside one of the parts.
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 1.5));
    source->Play();
    // Keeps everything that is rendered, since lastFrame() holds only the final part of a long
    // step.
    device().SetCapture(true);
    world.Step(1, 2.0);
    EXPECT_EQ(AudioSettings::dspTime() * 48000.0, 96000.0);
    const std::vector<float>& captured = device().captured();
    ASSERT_EQ(captured.size(), 96000u * 2);
    // Counts the wrong samples and checks the total once, instead of reporting up to 192000 single
    // failures. The clip covers the first 1.5 * 48000 = 72000 frames; the rest must be silent.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < captured.size(); ++i) {
        if (captured[i] != (i < 72000u * 2 ? 0.5f : 0.0f)) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    // The phase's own block, and so the copy of its frames, stays bounded whatever the step.
    const std::vector<float>& last = device().lastFrame();
    ASSERT_EQ(last.size(), static_cast<std::size_t>(VirtualAudioDevice::kMaxFramesAtOnce) * 2);
    EXPECT_TRUE(
        std::equal(last.begin(), last.end(), captured.end() - static_cast<std::ptrdiff_t>(last.size())));
    // Turned off before the 100 s step, which would otherwise add 4.8 million frames to the
    // captured buffer.
    device().SetCapture(false);
    world.Step(1, 100.0);
    EXPECT_EQ(AudioSettings::dspTime() * 48000.0, 96000.0 + 4'800'000.0);
    EXPECT_EQ(device().lastFrame().size(),
              static_cast<std::size_t>(VirtualAudioDevice::kMaxFramesAtOnce) * 2);
}

TEST_F(DspClock, ReadsTheStartOfTheFramesBlockBeforeTheAudioPhase) {
    world.Step(2);
    double seenInUpdate = -1.0;
    // Reads the clock in the middle of a frame, before that frame's audio is rendered. In the
    // third frame it still sees the 1500 frames of the first two, and only after the step does it
    // read 2250.
    world.AddSystem(Phase::Update, "probe", [&] { seenInUpdate = AudioSettings::dspTime(); });
    world.Step();
    EXPECT_EQ(seenInUpdate * 48000.0, 1500.0);
    EXPECT_EQ(AudioSettings::dspTime() * 48000.0, 2250.0);
}

TEST_F(DspClock, SetsForwardAndRefusesToGoBack) {
    EXPECT_TRUE(device().SetDspTime(14.0));
    EXPECT_EQ(AudioSettings::dspTime(), 14.0);
    world.log().Expect(LogType::Error, "only moves forward");
    // A refused jump returns false and logs an error, and the clock keeps its 14.0.
    EXPECT_FALSE(device().SetDspTime(13.0));
    EXPECT_EQ(device().DspTime(), 14.0);
}

TEST_F(DspClock, PlayInUpdateIsHeardFromTheFirstSampleOfThatFramesBlock) {
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 1.0));
    int frame = 0;
    world.AddSystem(Phase::Update, "player", [&] {
        // Starts the source from within the third update. The first two blocks are silent, and the
        // third must hold sound from its very first frame, with no delay of a block.
        if (++frame == 3) source->Play();
    });
    world.Step(2);
    EXPECT_TRUE(AllZero(device().lastFrame(), 0));
    world.Step();
    ASSERT_EQ(device().lastFrame().size(), 1500u);
    EXPECT_EQ(device().lastFrame()[0], 0.5f);
    EXPECT_EQ(device().lastFrame()[1], 0.5f);
}

TEST_F(DspClock, PlayScheduledStartsOnTheExactSampleAndAMovedEndStopsIt) {
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 3.0));
    ASSERT_TRUE(device().SetDspTime(13.5));
    source->PlayScheduled(14.0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);

    const std::vector<float> first = device().Render(1.0);  // 13.5 .. 14.5
    // The index counts from the start of the block. The block starts at 13.5 * 48000 = 648000 and
    // the sound at 14.0 * 48000 = 672000, so the first audible frame is index 24000.
    EXPECT_EQ(FirstNonZero(first, 0) + 648000, 672000);
    EXPECT_EQ(FirstNonZero(first, 1) + 648000, 672000);

    source->SetScheduledEndTime(15.0);
    // Replaces the end set just before. The clip alone would last until 17.0, so the stop can only
    // come from the scheduled end.
    source->SetScheduledEndTime(15.5);
    const std::vector<float> second = device().Render(1.5);  // 14.5 .. 16.0
    // The end is exclusive: the last audible frame is one before 15.5 * 48000 = 744000. The block
    // starts at 14.5 * 48000 = 696000. With the first end time still in force it would be 719999.
    EXPECT_EQ(LastNonZero(second, 0) + 696000, 15.5 * 48000 - 1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(DspClock, PastTimesTakeEffectAtTheNextRenderedSample) {
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 3.0));
    ASSERT_TRUE(device().SetDspTime(2.0));
    // The start lies before the clock's 2.0, so the source is heard from the first frame of the
    // next render.
    source->PlayScheduled(1.0);
    std::vector<float> out = device().Render(0.01);
    EXPECT_EQ(FirstNonZero(out, 0), 0);

    // An end in the past takes effect only at the next render too, so the source still reports
    // that it is playing until then.
    source->SetScheduledEndTime(1.5);
    EXPECT_TRUE(source->isPlaying());  // nothing has been rendered since
    out = device().Render(0.01);
    EXPECT_TRUE(AllZero(out, 0));
    EXPECT_FALSE(source->isPlaying());

    // A stopped source ignores an end time.
    source->SetScheduledEndTime(3.0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(DspClock, AJumpEvaluatesStartsAndEndsAsIfTheTimeHadPassed) {
    Ref<AudioSource> scheduled = SpawnSource(Constant(0.5f, 1.0));
    Ref<AudioSource> playing = SpawnSource(Constant(0.5f, 1.0));
    scheduled->PlayScheduled(0.5);
    playing->Play();
    // Jumps without rendering. The scheduled source started at 0.5 on the way and is 0.25 s in,
    // while the other has played all 0.75 s.
    ASSERT_TRUE(device().SetDspTime(0.75));
    EXPECT_TRUE(scheduled->isPlaying());
    EXPECT_FLOAT_EQ(scheduled->time(), 0.25f);
    EXPECT_FLOAT_EQ(playing->time(), 0.75f);
    // The playing source reached the end of its one-second clip at 1.0. The scheduled one runs
    // from 0.5 to 1.5 and is still going.
    ASSERT_TRUE(device().SetDspTime(1.25));
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_EQ(playing->time(), 0.0f);
    EXPECT_TRUE(scheduled->isPlaying());
}

TEST_F(DspClock, RecordsSchedulingCallsWithTheirDspTimeAndFrame) {
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 3.0));
    // Moves the clock and the frame counter off 0 before the log is turned on, so the recorded
    // 1500 frames and frame 2 are real readings.
    world.Step(2);
    device().SetCallLogging(true);
    source->PlayScheduled(1.0);
    source->SetScheduledEndTime(2.0);
    const std::vector<AudioCall>& calls = device().calls().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, AudioCallKind::PlayScheduled);
    EXPECT_EQ(calls[0].target, source->GetInstanceID());
    EXPECT_EQ(calls[0].value, 1.0);
    EXPECT_EQ(calls[0].dspTime * 48000.0, 1500.0);
    EXPECT_EQ(calls[0].frame, 2);
    EXPECT_EQ(calls[1].kind, AudioCallKind::SetScheduledEndTime);
    EXPECT_EQ(calls[1].value, 2.0);
}

// A running game keeps no calls: the log records only between turning it on and off.
TEST_F(DspClock, CallLogRecordsOnlyWhileTurnedOn) {
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 3.0));
    source->PlayScheduled(1.0);
    source->SetScheduledEndTime(2.0);
    // Logging is off unless asked for, so the two calls above left nothing behind.
    EXPECT_TRUE(device().calls().calls().empty());

    device().SetCallLogging(true);
    source->PlayScheduled(1.5);
    // Turning the log off stops new entries but keeps those already made; only ClearCalls removes
    // them. The recorded value 1.5 shows that the entry comes from the call in between.
    device().SetCallLogging(false);
    source->SetScheduledEndTime(2.5);
    const std::vector<AudioCall>& calls = device().calls().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, AudioCallKind::PlayScheduled);
    EXPECT_EQ(calls[0].value, 1.5);

    device().ClearCalls();
    EXPECT_TRUE(device().calls().calls().empty());
}

}  // namespace
}  // namespace eng::test
