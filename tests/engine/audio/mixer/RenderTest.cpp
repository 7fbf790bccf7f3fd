/*
 * Checks the rendered sound itself: panning, resampling, the low-pass filter, distance and
 * direction, listeners, muting and the final soft clip. Most tests spawn a source with a sine or
 * constant clip, render a stretch of output and measure levels per channel. Others ask the device
 * for a source's computed gain and pan, which needs no playback. Constant clips make expected
 * samples easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "tests/engine/audio/AudioFixture.h"

namespace eng::test {
namespace {

using Rendering = AudioTest;

TEST_F(Rendering, AMonoSineFeedsBothChannelsAndFullLeftPanSilencesTheRight) {
    Ref<AudioSource> source = SpawnSource(Sine(1000.0, 1.0), [](AudioSource& s) { s.SetVolume(0.5f); });
    source->Play();
    std::vector<float> out = device().Render(1.0);
    // A peak of 0.5 has an RMS of 0.5 / 1.41421 = 0.35355. Both channels show it in full, so a
    // centred source is not lowered.
    EXPECT_NEAR(Rms(out, 0), 0.35355, 1e-3);
    EXPECT_NEAR(Rms(out, 1), 0.35355, 1e-3);

    source->SetPanStereo(-1.0f);
    source->Play();
    out = device().Render(0.5);
    EXPECT_NEAR(Rms(out, 0), 0.35355, 1e-3);
    EXPECT_TRUE(AllZero(out, 1));
}

TEST_F(Rendering, ResamplesTheClipRate) {
    // A 44.1 kHz clip of 1 s lasts 48000 output frames.
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 1.0, 44100));
    source->Play();
    const std::vector<float> out = device().Render(1.1);
    // 44100 clip frames become 48000 output frames, the last at index 47999. The render of 1.1 s
    // is longer than the clip, so a late end would show.
    EXPECT_EQ(LastNonZero(out, 0), 47999);
}

TEST_F(Rendering, LowPassCutsHighFrequenciesAndKeepsLowOnes) {
    struct Row {
        double hz;
        double minDb, maxDb;  // change of level through a 500 Hz low-pass
    };
    // One tone lies a decade above the cutoff and must lose at least 20 dB; the other lies well
    // below it and may change by half a decibel at most.
    for (const Row& row : {Row{5000.0, -200.0, -20.0}, Row{100.0, -0.5, 0.5}}) {
        SCOPED_TRACE(row.hz);
        Ref<AudioSource> source = SpawnSource(Sine(row.hz, 1.0), [](AudioSource& s) { s.SetVolume(0.5f); });
        source->Play();
        // Measured from frame 12000, 0.25 s in, so the start of the sound and the filter's
        // settling do not count.
        const double dry = Rms(device().Render(1.0), 0, 12000);
        Ref<AudioLowPassFilter> filter = source->gameObject()->AddComponent<AudioLowPassFilter>();
        filter->SetCutoffFrequency(500.0f);
        source->Play();
        const double wet = Rms(device().Render(1.0), 0, 12000);
        const double change = Decibels(wet / dry);
        EXPECT_GE(change, row.minDb);
        EXPECT_LE(change, row.maxDb);
        // Removes the source before the next row, whose dry level would otherwise include it.
        Object::DestroyImmediate(source->gameObject());
    }
}

TEST_F(Rendering, LowPassAtTheTopIsBitForBitClearAndDisabledFiltersDoNothing) {
    Ref<AudioSource> source = SpawnSource(Sine(5000.0, 1.0), [](AudioSource& s) { s.SetVolume(0.5f); });
    source->Play();
    const std::vector<float> dry = device().Render(0.25);
    Ref<AudioLowPassFilter> filter = source->gameObject()->AddComponent<AudioLowPassFilter>();
    // Clamped to 22000, the top of the range, where the output must equal the dry one exactly.
    filter->SetCutoffFrequency(30000.0f);
    EXPECT_EQ(filter->cutoffFrequency(), 22000.0f);
    source->Play();
    EXPECT_EQ(device().Render(0.25), dry);

    // A cutoff of 500 Hz would clearly cut this 5 kHz tone, so an unchanged output shows that the
    // disabled filter is skipped.
    filter->SetCutoffFrequency(500.0f);
    filter->SetEnabled(false);
    source->Play();
    EXPECT_EQ(device().Render(0.25), dry);
}

TEST_F(Rendering, DistanceGainAndPanFollowTheRolloffCurves) {
    struct Row {
        std::string name;
        AudioRolloffMode mode;
        float minDistance, maxDistance, x;
        float gain;
    };
    // Logarithmic gain is minDistance / distance: 1 / 4 = 0.25 and 2 / 8 = 0.25. It is 1 inside
    // the minimum, and beyond the maximum the distance is held there, giving 1 / 2 = 0.5. Linear
    // gain falls to zero at the maximum: (11 - 6) / (11 - 1) = 0.5.
    const Row rows[] = {
        {"log inside min", AudioRolloffMode::Logarithmic, 1.0f, 500.0f, 0.5f, 1.0f},
        {"log", AudioRolloffMode::Logarithmic, 1.0f, 500.0f, 4.0f, 0.25f},
        {"log held beyond max", AudioRolloffMode::Logarithmic, 1.0f, 2.0f, 4.0f, 0.5f},
        {"linear half way", AudioRolloffMode::Linear, 1.0f, 11.0f, 6.0f, 0.5f},
        {"linear beyond max", AudioRolloffMode::Linear, 1.0f, 11.0f, 20.0f, 0.0f},
        {"custom is logarithmic", AudioRolloffMode::Custom, 2.0f, 500.0f, 8.0f, 0.25f},
    };
    world.Spawn("Listener", [](GameObject& go) { go.AddComponent<AudioListener>(); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<AudioSource> source = SpawnSource(Constant(0.5f, 1.0), [&](AudioSource& s) {
            s.SetSpatialBlend(1.0f);
            s.SetRolloffMode(row.mode);
            s.SetMinDistance(row.minDistance);
            s.SetMaxDistance(row.maxDistance);
            s.transform()->SetPosition({row.x, 0.0f, 0.0f});
        });
        const AudioSourceInspection seen = device().Inspect(*source);
        EXPECT_FLOAT_EQ(seen.gain, row.gain);
        EXPECT_FLOAT_EQ(seen.pan, 1.0f);
        Object::DestroyImmediate(source->gameObject());
    }
}

TEST_F(Rendering, ASourceToTheListenersRightIsSilentOnTheLeft) {
    world.Spawn("Listener", [](GameObject& go) { go.AddComponent<AudioListener>(); });
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 1.0), [](AudioSource& s) {
        s.SetSpatialBlend(1.0f);
        s.transform()->SetPosition({4.0f, 0.0f, 0.0f});
    });
    source->Play();
    const std::vector<float> out = device().Render(0.1);
    EXPECT_TRUE(AllZero(out, 0));
    // The clip's 0.5 times a distance gain of 1 / 4 is 0.125; full right pan adds no boost.
    EXPECT_FLOAT_EQ(out[1], 0.125f);
}

TEST_F(Rendering, PanIsMeasuredInTheListenersSpaceAndBlendMixes2DWith3D) {
    Ref<GameObject> ears = world.Spawn("Listener", [](GameObject& go) { go.AddComponent<AudioListener>(); });
    // A half turn about the vertical axis moves the source at +x from the listener's right to its
    // left.
    ears->transform()->SetRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 1.0), [](AudioSource& s) {
        s.SetSpatialBlend(1.0f);
        s.transform()->SetPosition({4.0f, 0.0f, 0.0f});
    });
    EXPECT_NEAR(device().Inspect(*source).pan, -1.0f, 1e-6);

    source->SetSpatialBlend(0.5f);
    source->SetPanStereo(0.5f);
    const AudioSourceInspection seen = device().Inspect(*source);
    // Half of the 2D gain 1 plus half of the 3D gain 0.25 is 0.625. Pan blends the same way: 0.25
    // - 0.5 = -0.25.
    EXPECT_NEAR(seen.gain, 0.5f * 1.0f + 0.5f * 0.25f, 1e-6);
    EXPECT_NEAR(seen.pan, 0.5f * 0.5f + 0.5f * -1.0f, 1e-6);
}

TEST_F(Rendering, WithoutAListenerItHearsFromTheOriginAndSeveralWarnOnce) {
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 1.0), [](AudioSource& s) {
        s.SetSpatialBlend(1.0f);
        s.transform()->SetPosition({-2.0f, 0.0f, 0.0f});
    });
    // The source is 2 units to the left of the origin, so the gain is 1 / 2.
    EXPECT_FLOAT_EQ(device().Inspect(*source).gain, 0.5f);
    EXPECT_FLOAT_EQ(device().Inspect(*source).pan, -1.0f);

    // One warning is expected for the pair and one more after the third listener arrives, not one
    // for each step.
    world.log().Expect(LogType::Warning, "audio listeners", 2);
    world.Spawn("First", [](GameObject& go) { go.AddComponent<AudioListener>(); });
    world.Spawn("Second", [](GameObject& go) {
        // Placed on the source itself: gain 1 means this listener is in use, while the first one
        // at the origin would give 0.5.
        go.AddComponent<AudioListener>();
        go.transform()->SetPosition({-2.0f, 0.0f, 0.0f});
    });
    world.Step(3);
    // The last one created is used.
    EXPECT_FLOAT_EQ(device().Inspect(*source).gain, 1.0f);
    world.Spawn("Third", [](GameObject& go) { go.AddComponent<AudioListener>(); });
    world.Step(3);
}

TEST_F(Rendering, MuteRendersSilenceWhileThePositionAdvances) {
    Ref<AudioSource> source = SpawnSource(Constant(0.5f, 1.0), [](AudioSource& s) { s.SetMute(true); });
    source->Play();
    world.Step(16);
    EXPECT_TRUE(AllZero(device().lastFrame(), 0));
    // 16 steps are 0.25 s of playback, counted although nothing is heard.
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
}

TEST_F(Rendering, TheMasterSoftClipsOnlyAboveTheKnee) {
    SpawnSource(Constant(0.9f, 1.0))->Play();
    std::vector<float> out = device().Render(0.01);
    // 0.9 sits right at the knee and must pass unchanged.
    EXPECT_EQ(out[0], 0.9f);
    SpawnSource(Constant(0.1f, 1.0))->Play();
    out = device().Render(0.01);
    // The first source still plays, so the sum is 1.0. The 0.1 above the knee, divided by the
    // remaining headroom of 0.1, gives tanh(1) = 0.7616 and an output of about 0.976.
    EXPECT_NEAR(out[0], 0.9f + 0.1f * std::tanh(1.0f), 1e-6);
}

}  // namespace
}  // namespace eng::test
