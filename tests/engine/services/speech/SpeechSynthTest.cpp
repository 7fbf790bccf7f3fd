/*
 * Follows a text from SpeechSynth::Speak to the clip that ends up on the AudioSource. With voice
 * data the clip is synthesised and cached by text and pitch; without it a tone is played whose
 * length depends on the text. The fixture holds one speaker, and the tests read its source, the
 * virtual audio device and the static synthesis counter. The last test checks the mapping from
 * frequency to pitch by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/device/VirtualAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/services/speech/SpeechSynth.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// The buffer takes samples() × channels() values, and the absolute value lets negative swings
// count. A clip without samples gives 0.
float Peak(const AudioClip& clip) {
    std::vector<float> data(static_cast<std::size_t>(clip.samples() * clip.channels()));
    clip.GetData(data, 0);
    float peak = 0.0f;
    for (const float v : data) peak = std::max(peak, std::abs(v));
    return peak;
}

class SpeechWorld : public ::testing::Test {
protected:
    SpeechWorld() {
        speaker = world.Spawn("speaker", [](GameObject& go) { go.AddComponent<SpeechSynth>(); })
                      ->GetComponent<SpeechSynth>();
    }
    // Null until a Speak that plays something has added the source, so it is looked up afresh on
    // each call.
    Ref<AudioSource> source() { return speaker->GetComponent<AudioSource>(); }

    TestWorld world;
    Ref<SpeechSynth> speaker;
};

TEST_F(SpeechWorld, TheSameTextIsSynthesisedOnceAndPlaysTheCachedClip) {
    speaker->Speak("hello");
    ASSERT_NE(source(), nullptr) << "the source is added";
    const Ref<AudioClip> first = source()->clip();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->channels(), 1);
    EXPECT_EQ(first->frequency(), 22050);
    EXPECT_GT(first->samples(), 0);
    EXPECT_GT(Peak(*first), 0.0f);
    EXPECT_TRUE(source()->isPlaying());
    world.Step(4);
    EXPECT_GT(world.audio().Inspect(*source()).position, 0.0);

    speaker->Speak("hello");
    EXPECT_EQ(source()->clip(), first) << "the cached clip";
    EXPECT_EQ(world.audio().Inspect(*source()).position, 0.0) << "played again from the start";
    EXPECT_EQ(SpeechSynth::synthesisCount(), 1);

    speaker->Speak("hello", 200.0f, SpeechSynth::Natural);
    EXPECT_EQ(SpeechSynth::synthesisCount(), 2) << "another pitch is another clip";
    EXPECT_NE(source()->clip(), first);
}

TEST_F(SpeechWorld, WithoutVoiceDataTonesPlayWithOneWarning) {
    SpeechSynth::SetVoiceDataEnabled(false);
    world.log().Expect(LogType::Warning, "no voice data");
    // Two rounds, so that a warning given on each call would exceed the one expected.
    for (int i = 0; i < 2; ++i) {
        speaker->Speak("hello");
        const Ref<AudioClip> tone = source()->clip();
        ASSERT_NE(tone, nullptr);
        EXPECT_NEAR(tone->length(), 0.25f, 1e-4f);
        EXPECT_NEAR(Peak(*tone), 0.5f, 0.01f);
    }
    EXPECT_EQ(SpeechSynth::synthesisCount(), 0);
    const struct {
        std::string text;
        float seconds;
    } bounds[] = {{"a", 0.1f}, {std::string(200, 'a'), 3.0f}};
    // Five letters gave 0.25 s, or 0.05 s each. At that rate one letter would take 0.05 s and 200
    // letters 10 s, so these rows show the limits of 0.1 s and 3 s.
    for (const auto& b : bounds) {
        speaker->Speak(b.text);
        EXPECT_NEAR(source()->clip()->length(), b.seconds, 1e-4f) << b.text.size();
    }
}

TEST_F(SpeechWorld, LongTextsAreCutAndEmptyOnesSpeakNothing) {
    speaker->Speak("");
    EXPECT_EQ(source(), nullptr) << "nothing played, nothing added";

    SpeechSynth::SetVoiceDataEnabled(false);  // the cut is what matters here, and tones are quick
    world.log().Expect(LogType::Warning, "no voice data");
    world.log().Expect(LogType::Warning, "is cut to 1000");
    // 1,000 bytes would end inside a two-byte character: the cut keeps 999 bytes, 499 'a' + 250 'é'.
    std::string text(499, 'a');
    for (int i = 0; i < 2251; ++i) text += "\xC3\xA9";
    ASSERT_EQ(text.size(), 5001u);
    speaker->Speak(text);
    EXPECT_NEAR(source()->clip()->length(), 3.0f, 1e-4f);
}

// Between the limits the rows fit (hz - 20) / 2: 120 gives 50 and 200 gives 90. At 20 Hz and below
// the pitch is 0, from 220 Hz up it is 100.
TEST(SpeechPitch, TheBaseFrequencyMapsMonotonicallyOntoThePitch) {
    const struct {
        float hz;
        int pitch;
    } rows[] = {{0.0f, 0}, {20.0f, 0}, {120.0f, 50}, {200.0f, 90}, {220.0f, 100}, {1000.0f, 100}};
    for (const auto& r : rows) EXPECT_EQ(SpeechSynth::PitchFor(r.hz), r.pitch) << r.hz;
}

}  // namespace
}  // namespace eng::test
