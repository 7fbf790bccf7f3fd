/*
 * Checks the mixer: group lookup, volumes, exposed parameters, snapshots, effects and the call
 * log. The fixture builds a chain of three groups, and tests play sources into its lowest group,
 * so a change on a parent must carry through to the rendered output. Parameter values come from
 * snapshots unless SetFloat overrides them. Time advances either by rendering the device directly
 * or by stepping the world, at 64 steps per second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioCallLog.h"
#include "engine/audio/AudioMixer.h"
#include "tests/engine/audio/AudioFixture.h"

namespace eng::test {
namespace {

// Largest absolute sample of one channel, 0 for left and 1 for right, in an interleaved buffer. An
// empty buffer gives 0.
double Peak(const std::vector<float>& stereo, int channel) {
    double peak = 0.0;
    for (std::size_t i = 0; i < stereo.size() / 2; ++i)
        peak = std::max(peak, double(std::fabs(stereo[2 * i + channel])));
    return peak;
}

// Master ← Music ← Drums, each exposed; a low-pass on Music; snapshots A and B.
class MixerTest : public AudioTest {
protected:
    MixerTest() {
        mixer = AudioMixer::Create("Main");
        music = mixer->AddGroup("Music", mixer->masterGroup());
        drums = mixer->AddGroup("Drums", music);
        // 22000 is the top of the cutoff range, where the filter leaves the signal untouched, so
        // tests that ignore it are not affected. The returned number identifies the effect when
        // its cutoff is exposed below.
        lowPass = music->AddEffect(AudioMixerEffectType::LowPass, "Lowpass", 22000.0f);
        mixer->ExposeParameter("MasterVolume", mixer->masterGroup(), AudioMixerSetting::Volume);
        mixer->ExposeParameter("MusicVolume", music, AudioMixerSetting::Volume);
        mixer->ExposeParameter("MusicCutoff", music, AudioMixerSetting::Cutoff, lowPass);
        mixer->ExposeParameter("DrumsPitch", drums, AudioMixerSetting::Pitch);
    }

    Ref<AudioSource> Routed(Ref<AudioClip> clip, Ref<AudioMixerGroup> group) {
        return SpawnSource(clip, [&](AudioSource& s) { s.SetOutputAudioMixerGroup(group); });
    }

    Ref<AudioMixer> mixer;
    Ref<AudioMixerGroup> music, drums;
    int lowPass = 0;
};

TEST_F(MixerTest, FindsGroupsByPathAndSnapshotsByName) {
    // The path of each group starts at the master, so "Master" matches all three.
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 3u);
    ASSERT_EQ(mixer->FindMatchingGroups("Music/Drums").size(), 1u);
    EXPECT_EQ(mixer->FindMatchingGroups("Music/Drums")[0], drums);
    Ref<AudioMixerSnapshot> a = mixer->AddSnapshot("A");
    EXPECT_EQ(mixer->FindSnapshot("A"), a);
    EXPECT_EQ(mixer->FindSnapshot("B"), nullptr);
}

TEST_F(MixerTest, AGroupAtMinus80DecibelsIsExactSilence) {
    Routed(Sine(440.0, 1.0), drums)->Play();
    // Set on the parent, while the source plays into Drums: the child's output has to pass through
    // Music.
    music->SetVolume(-80.0f);
    EXPECT_TRUE(AllZero(device().Render(0.25), 0));
}

TEST_F(MixerTest, SetFloatOverridesSnapshotsUntilClearFloat) {
    Ref<AudioSource> source = Routed(Sine(1000.0, 1.0, 48000, 0.5f), drums);
    source->Play();
    EXPECT_NEAR(Peak(device().Render(0.1), 0), 0.5, 1e-4);

    Ref<AudioMixerSnapshot> a = mixer->AddSnapshot("A");
    ASSERT_TRUE(a->SetParameterValue("MasterVolume", -3.0f));
    a->TransitionTo(0.0f);
    // -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5, so the peak of 0.5 drops to 0.25. The
    // snapshot's -3 dB would have left about 0.354.
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -6.0206f));
    float value = 0.0f;
    ASSERT_TRUE(mixer->GetFloat("MasterVolume", value));
    EXPECT_EQ(value, -6.0206f);
    EXPECT_NEAR(Peak(device().Render(0.1), 0), 0.25, 1e-4);

    EXPECT_TRUE(mixer->ClearFloat("MasterVolume"));
    ASSERT_TRUE(mixer->GetFloat("MasterVolume", value));
    // The snapshot value was kept underneath the override and shows again once that is cleared.
    EXPECT_EQ(value, -3.0f);
}

TEST_F(MixerTest, AnUnknownNameIsRefusedWithOneWarning) {
    // Three calls use the unknown name, yet one warning is expected.
    world.log().Expect(LogType::Warning, "'Nope'", 1);
    EXPECT_FALSE(mixer->SetFloat("Nope", 1.0f));
    EXPECT_FALSE(mixer->SetFloat("Nope", 1.0f));
    float value = 0.0f;
    EXPECT_FALSE(mixer->GetFloat("Nope", value));
}

TEST_F(MixerTest, SnapshotTransitionsRunOnUnscaledTime) {
    Ref<AudioMixerSnapshot> a = mixer->AddSnapshot("A");
    Ref<AudioMixerSnapshot> b = mixer->AddSnapshot("B");
    a->SetParameterValue("MusicVolume", -20.0f);
    b->SetParameterValue("MusicVolume", 0.0f);
    a->TransitionTo(0.0f);
    // Scaled time now stands still, so any progress of the transition must come from unscaled
    // time.
    world.SetTimeScale(0.0f);
    const Ref<AudioMixerSnapshot> both[] = {a, b};
    // Weights are relative to their sum: 1 and 1 count half each, which makes the target (-20 + 0)
    // / 2 = -10 dB.
    const float weights[] = {1.0f, 1.0f};
    mixer->TransitionToSnapshots(both, weights, 1.0f);
    float value = 0.0f;
    // 32 steps are 0.5 s, half of the transition: from -20 toward -10 gives -15. The last 32 steps
    // check that the value holds at the target.
    world.Step(32);
    mixer->GetFloat("MusicVolume", value);
    EXPECT_FLOAT_EQ(value, -15.0f);
    world.Step(32);
    mixer->GetFloat("MusicVolume", value);
    EXPECT_FLOAT_EQ(value, -10.0f);
    world.Step(32);
    mixer->GetFloat("MusicVolume", value);
    EXPECT_FLOAT_EQ(value, -10.0f);
}

TEST_F(MixerTest, SnapshotsOfAnotherMixerAreIgnoredWithAnError) {
    Ref<AudioMixer> other = AudioMixer::Create("Other");
    Ref<AudioMixerSnapshot> foreign = other->AddSnapshot("F");
    Ref<AudioMixerSnapshot> own = mixer->AddSnapshot("A");
    own->SetParameterValue("MusicVolume", -12.0f);
    // The foreign snapshot comes first, so this also shows that the rest of the list is still
    // used. The remaining one gets the full weight, hence exactly -12.
    const Ref<AudioMixerSnapshot> snapshots[] = {foreign, own};
    const float weights[] = {1.0f, 1.0f};
    world.log().Expect(LogType::Error, "belongs to another mixer");
    mixer->TransitionToSnapshots(snapshots, weights, 0.0f);
    float value = 0.0f;
    mixer->GetFloat("MusicVolume", value);
    EXPECT_EQ(value, -12.0f);
}

TEST_F(MixerTest, AnExposedLowPassCutoffChangesTheGroupsBufferAndTheTopRestoresIt) {
    Ref<AudioSource> source = Routed(Sine(5000.0, 1.0, 48000, 0.5f), drums);
    source->Play();
    const std::vector<float> clear = device().Render(0.25);
    mixer->SetFloat("MusicCutoff", 500.0f);
    // Playing again restarts the clip from its beginning, so the renders can be compared frame by
    // frame.
    source->Play();
    const std::vector<float> cut = device().Render(0.25);
    // Skips the first 2400 frames, 50 ms, in which the filter settles.
    EXPECT_LT(Rms(cut, 0, 2400), 0.1 * Rms(clear, 0, 2400));
    mixer->SetFloat("MusicCutoff", 22000.0f);
    source->Play();
    EXPECT_EQ(device().Render(0.25), clear);
}

TEST_F(MixerTest, GroupPitchScalesThePlaybackRateOfRoutedSources) {
    Ref<AudioSource> source = Routed(Constant(0.5f, 1.0, 44100), drums);
    mixer->SetFloat("DrumsPitch", 2.0f);
    source->Play();
    // 16 steps are 0.25 s; at double rate the clip advances 0.5 s. Another 16 steps bring it to
    // its end at 1 s.
    world.Step(16);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    world.Step(16);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MixerTest, RecordsMixerCallsWithTheirDspTime) {
    // Four steps of 750 frames put the clock at 3000 frames, the time each logged call should
    // carry.
    world.Step(4);
    device().SetCallLogging(true);
    mixer->SetFloat("MusicVolume", -3.0f);
    mixer->ClearFloat("MusicVolume");
    mixer->AddSnapshot("A")->TransitionTo(0.5f);
    const std::vector<AudioCall>& calls = device().calls().calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, AudioCallKind::SetFloat);
    EXPECT_EQ(calls[0].name, "MusicVolume");
    EXPECT_EQ(calls[0].value, -3.0);
    EXPECT_EQ(calls[0].dspTime * 48000.0, 3000.0);
    EXPECT_EQ(calls[0].frame, 4);
    EXPECT_EQ(calls[1].kind, AudioCallKind::ClearFloat);
    // A transition to one snapshot is logged as the general kind, with its duration as the value.
    // Adding the snapshot leaves no entry, so the count stays at 3.
    EXPECT_EQ(calls[2].kind, AudioCallKind::TransitionToSnapshots);
    EXPECT_EQ(calls[2].value, 0.5);
}

}  // namespace
}  // namespace eng::test
