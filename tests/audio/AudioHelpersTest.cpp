/*
 * Checks the audio helper functions against worked values. Pure conversions are compared in a
 * table; the other tests build real sources, clips and a voice in the fixture's world, change one
 * setting at a time and read the helper again. Null and clipless inputs are covered as well, since
 * the helpers are expected to answer those with a neutral value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/AudioHelpers.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::Ref;

TEST(AudioHelpers, PitchAndDecibelConversions) {
    struct Row {
        const char* what;
        float actual;
        float expected;
        float tolerance;
    };
    // Twelve semitones double the pitch, and a level in decibels is 20 times the base 10
    // logarithm, so 0.5 gives about -6.0206. Dividing by pitch 0 hands the value back unchanged. A
    // tolerance of 0 asks for an exact result.
    const std::vector<Row> rows = {
        {"octave up", AudioHelpers::PitchToSemitones(2.0f), 12.0f, 1e-4f},
        {"octave down", AudioHelpers::PitchToSemitones(0.5f), -12.0f, 1e-4f},
        {"unison", AudioHelpers::PitchToSemitones(1.0f), 0.0f, 1e-6f},
        {"-12 semitones", AudioHelpers::SemitonesToPitch(-12.0f), 0.5f, 1e-5f},
        {"+12 semitones", AudioHelpers::SemitonesToPitch(12.0f), 2.0f, 1e-4f},
        {"half in dB", AudioHelpers::LinearToDecibels(0.5f), -6.0206f, 1e-4f},
        {"dB to half", AudioHelpers::DecibelsToLinear(-6.0206f), 0.5f, 1e-4f},
        {"divide by pitch 0", AudioHelpers::DivideByPitch(3.0f, 0.0f), 3.0f, 0.0f},
        {"divide by pitch 2", AudioHelpers::DivideByPitch(3.0f, 2.0f), 1.5f, 0.0f},
    };
    for (const Row& row : rows) EXPECT_NEAR(row.actual, row.expected, row.tolerance) << row.what;
}

class AudioHelpersOnSources : public SoundKitTest {
protected:
    // The clip may be null. Play on awake is turned off before the object wakes, so the source
    // stays silent until a test plays it.
    Ref<eng::AudioSource> Source(Ref<eng::AudioClip> clip) {
        Ref<eng::AudioSource> source;
        world.Spawn("S", [&](GameObject& go) {
            source = go.AddComponent<eng::AudioSource>();
            source->SetPlayOnAwake(false);
            source->SetClip(clip);
        });
        return source;
    }
};

// Pitches 0 and -1 count as 1 and leave a length of 3 as it is; 1.5 shortens it to 2.
TEST_F(AudioHelpersOnSources, EffectivePitchCountsNonPositivePitchAsOne) {
    const Ref<eng::AudioSource> source = Source({});
    for (const float pitch : {0.0f, -1.0f, 1.5f}) {
        source->SetPitch(pitch);
        EXPECT_FLOAT_EQ(AudioHelpers::EffectivePitch(*source), pitch <= 0.0f ? 1.0f : pitch);
        EXPECT_FLOAT_EQ(AudioHelpers::AdjustForPitch(*source, 3.0f),
                        3.0f / AudioHelpers::EffectivePitch(*source));
    }
}

TEST_F(AudioHelpersOnSources, PlayedPercentAndPauseState) {
    // No source and a source without a clip both read as 0 percent instead of failing or dividing
    // by a missing length.
    EXPECT_EQ(AudioHelpers::PlayedPercent(nullptr), 0.0f);
    EXPECT_EQ(AudioHelpers::PlayedPercent(Source({}).Get()), 0.0f);

    // 48000 samples at 48000 Hz last one second, so the time 0.25 is 25 percent.
    const Ref<eng::AudioSource> source = Source(eng::AudioClip::Create("one second", 48000, 1, 48000));
    EXPECT_EQ(AudioHelpers::PlayedPercent(source.Get()), 0.0f);
    source->SetTime(0.25f);
    EXPECT_FLOAT_EQ(AudioHelpers::PlayedPercent(source.Get()), 25.0f);

    source->SetTime(0.0f);
    source->Play();
    // Some frames of playback move the position off the start before the pause; after the stop the
    // source must no longer read as paused.
    world.Step(8);
    source->Pause();
    EXPECT_TRUE(AudioHelpers::IsSourcePaused(source.Get()));
    source->Stop();
    EXPECT_FALSE(AudioHelpers::IsSourcePaused(source.Get()));
}

// Null answers false to both questions, and switching the load type on the same clip shows that
// the first answer follows that setting.
TEST_F(AudioHelpersOnSources, ClipKinds) {
    const Ref<eng::AudioClip> clip = eng::AudioClip::Create("c", 10, 1, 48000);
    EXPECT_FALSE(AudioHelpers::IsNonStreamingClip(nullptr));
    EXPECT_TRUE(AudioHelpers::IsNonStreamingClip(clip.Get()));
    clip->SetLoadType(eng::AudioClipLoadType::Streaming);
    EXPECT_FALSE(AudioHelpers::IsNonStreamingClip(clip.Get()));
    EXPECT_TRUE(AudioHelpers::ClipPreloadsData(clip.Get()));
    EXPECT_FALSE(AudioHelpers::ClipPreloadsData(nullptr));
}

TEST_F(AudioHelpersOnSources, CutoffsComeFromTheGroupOnlyWhenItOverridesAndOcclusionApplies) {
    Ref<SoundGroup> group;
    Ref<SoundVariation> voice;
    const Ref<SoundDirector> director = SpawnDirector(
        [&](GameObject& go) {
            group = AddGroup(go, "G", [](SoundGroup& g) {
                g.occludedCutoff = 500.0f;
                g.unoccludedCutoff = 9000.0f;
            });
            voice = AddVoice(*group->gameObject(), "v");
        },
        [](SoundDirector& d) {
            d.occludedCutoff = 1000.0f;
            d.unoccludedCutoff = 20000.0f;
        });
    // A blend of 1 makes the source fully 3D and stays fixed, so the rows differ only in the two
    // switches.
    voice->GetComponent<eng::AudioSource>()->SetSpatialBlend(1.0f);
    const SoundVariationUpdater& updater = *voice->Updater();
    struct Row {
        bool occlusionOn;
        bool overrides;
        float occluded;
        float unoccluded;
    };
    // Only the row with both switches on reads the group's 500 and 9000; with one of them off the
    // director's 1000 and 20000 apply.
    for (const Row row : {Row{false, true, 1000.0f, 20000.0f}, Row{true, false, 1000.0f, 20000.0f},
                          Row{true, true, 500.0f, 9000.0f}}) {
        director->occlusionOn = row.occlusionOn;
        group->overrideCutoffs = row.overrides;
        EXPECT_FLOAT_EQ(AudioHelpers::GetOccludedCutoff(updater), row.occluded);
        EXPECT_FLOAT_EQ(AudioHelpers::GetUnoccludedCutoff(updater), row.unoccluded);
        // Halfway between the two cutoffs: 10500 with the director's values, 4750 with the
        // group's.
        EXPECT_FLOAT_EQ(AudioHelpers::CutoffForOcclusion(updater, 0.5f),
                        row.occluded + (row.unoccluded - row.occluded) * 0.5f);
    }
}

}  // namespace
}  // namespace audio::test
