#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "demo/assets/GameSounds.h"
#include "demo/assets/Sequencer.h"
#include "demo/assets/Synth.h"
#include "engine/core/Errors.h"
#include "engine/math/Random.h"

namespace {

using demo::assets::Envelope;
using demo::assets::kSampleRate;
using demo::assets::Oscillator;
using demo::assets::Tone;
using demo::assets::Waveform;

TEST(Envelope, RisesDecaysHoldsAndReleasesFromTheLevelReached) {
    const Envelope envelope{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t, held, expected;
    };
    const Case cases[] = {
        {-0.01f, 1.0f, 0.0f},   // not started
        {0.05f, 1.0f, 0.5f},    // halfway up the attack
        {0.1f, 1.0f, 1.0f},     // peak
        {0.2f, 1.0f, 0.75f},    // halfway down the decay
        {0.6f, 1.0f, 0.5f},     // sustained
        {1.2f, 1.0f, 0.25f},    // halfway through the release
        {1.4f, 1.0f, 0.0f},     // over
        {0.05f, 0.05f, 0.5f},   // let go during the attack: the release starts from 0.5
        {0.25f, 0.05f, 0.25f},  // and halves that halfway through
    };
    for (const Case& c : cases)
        EXPECT_NEAR(envelope.LevelAt(c.t, c.held), c.expected, 1e-5f) << c.t << ", " << c.held;
}

TEST(Oscillator, SquareFollowsItsDutyCycle) {
    // Eight samples a period with a quarter duty: two high, six low.
    Oscillator square(Waveform::Square, 0.25f, 1);
    std::vector<float> period;
    for (int i = 0; i < 16; ++i) period.push_back(square.Next(kSampleRate / 8.0f, kSampleRate));
    const std::vector<float> expected = {1, 1, -1, -1, -1, -1, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(period, expected);
}

TEST(Oscillator, TriangleSpansMinusOneToOne) {
    Oscillator triangle(Waveform::Triangle, 0.5f, 1);
    std::vector<float> samples;
    for (int i = 0; i < 8; ++i) samples.push_back(triangle.Next(kSampleRate / 8.0f, kSampleRate));
    const std::vector<float> expected = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f};
    EXPECT_EQ(samples, expected);
}

TEST(Oscillator, NoiseHoldsEachLevelForAPeriodAndRepeatsWithItsSeed) {
    const auto run = [](std::uint32_t seed) {
        Oscillator noise(Waveform::Noise, 0.5f, seed);
        std::vector<float> samples;
        for (int i = 0; i < 400; ++i) samples.push_back(noise.Next(kSampleRate / 4.0f, kSampleRate));
        return samples;
    };
    const std::vector<float> samples = run(7);
    for (std::size_t i = 0; i < samples.size(); i += 4) {
        EXPECT_GE(samples[i], -1.0f);
        EXPECT_LE(samples[i], 1.0f);
        for (std::size_t j = 1; j < 4; ++j) EXPECT_EQ(samples[i + j], samples[i]) << i;
    }
    EXPECT_EQ(run(7), samples);
    EXPECT_NE(run(8), samples);
}

TEST(AddTone, LastsHeldPlusReleaseAndWrapsOnlyWhenLooping) {
    Tone tone;
    tone.waveform = Waveform::Square;
    tone.held = 0.01f;
    tone.envelope = {0.0f, 0.0f, 1.0f, 0.01f};
    const int length = demo::assets::ToneSamples(tone, kSampleRate);
    EXPECT_EQ(length, 960);

    eng::RandomGenerator random(1);
    std::vector<float> once(1000, 0.0f);
    demo::assets::AddTone(once, 900, tone, kSampleRate, random);
    EXPECT_NE(once[900], 0.0f);
    EXPECT_TRUE(std::all_of(once.begin(), once.begin() + 900, [](float s) { return s == 0.0f; }));

    std::vector<float> loop(1000, 0.0f);
    demo::assets::AddTone(loop, 900, tone, kSampleRate, random, true);
    // The tail past the end comes round to the start of the loop.
    EXPECT_NE(loop[0], 0.0f);
    EXPECT_NE(loop[700], 0.0f);
    EXPECT_EQ(loop[900 + length - 1000], 0.0f);
}

TEST(AddTone, SweepsFromItsStartToItsEndFrequency) {
    // A square sweeping 100 Hz -> 400 Hz changes sign ever more often.
    Tone tone;
    tone.startHz = 100.0f;
    tone.endHz = 400.0f;
    tone.held = 0.5f;
    tone.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    eng::RandomGenerator random(1);
    std::vector<float> buffer(demo::assets::ToneSamples(tone, kSampleRate), 0.0f);
    demo::assets::AddTone(buffer, 0, tone, kSampleRate, random);
    const auto crossings = [&](std::size_t from, std::size_t count) {
        int n = 0;
        for (std::size_t i = from + 1; i < from + count; ++i) n += (buffer[i] > 0) != (buffer[i - 1] > 0);
        return n;
    };
    const std::size_t tenth = buffer.size() / 10;
    // About 2 x 104 Hz x 0.05 s at the start and 2 x 385 Hz x 0.05 s at the end.
    EXPECT_NEAR(crossings(0, tenth), 10, 2);
    EXPECT_NEAR(crossings(buffer.size() - tenth, tenth), 38, 3);
}

TEST(Sequence, RendersOneLoopAndWrapsTheLastNoteRound) {
    // Steps of 480 samples; each note is held one step and released over half of one.
    const demo::assets::SequenceNote first[] = {{0, 69, 1}};
    const demo::assets::SequenceNote both[] = {{0, 69, 1}, {3, 81, 1}};
    const Envelope envelope{0.0f, 0.0f, 1.0f, 0.005f};
    const demo::assets::SequenceTrack firstTrack[] = {{Waveform::Square, 0.4f, 0.5f, 1.0f, envelope, first}};
    const demo::assets::SequenceTrack bothTrack[] = {{Waveform::Square, 0.4f, 0.5f, 1.0f, envelope, both}};
    eng::RandomGenerator random(1);
    const std::vector<float> alone =
        demo::assets::RenderSequence({0.01f, 4, firstTrack}, kSampleRate, random);
    const std::vector<float> loop = demo::assets::RenderSequence({0.01f, 4, bothTrack}, kSampleRate, random);
    ASSERT_EQ(loop.size(), 1920u);
    ASSERT_EQ(alone.size(), 1920u);

    EXPECT_NE(alone[10], 0.0f);
    EXPECT_EQ(alone[1000], 0.0f);  // the first note is over after 720 samples
    EXPECT_NE(loop[1500], 0.0f);   // the last note starts at 1440
    // Its release (samples 1920..2160) comes round to the start of the loop, and nowhere else.
    bool wrapped = false;
    for (std::size_t i = 0; i < 240; ++i) wrapped = wrapped || loop[i] != alone[i];
    EXPECT_TRUE(wrapped);
    for (std::size_t i = 240; i < 1440; ++i) ASSERT_EQ(loop[i], alone[i]) << i;

    const demo::assets::SequenceNote outside[] = {{4, 69, 1}};
    const demo::assets::SequenceTrack bad[] = {{Waveform::Square, 0.5f, 0.5f, 1.0f, envelope, outside}};
    EXPECT_THROW(demo::assets::RenderSequence({0.01f, 4, bad}, kSampleRate, random), eng::ArgumentError);
    EXPECT_THROW(demo::assets::RenderSequence({0.01f, 0, firstTrack}, kSampleRate, random),
                 eng::ArgumentError);
}

TEST(LimitPeak, ScalesOnlyLoudBuffers) {
    std::vector<float> loud = {0.5f, -2.0f, 1.0f};
    demo::assets::LimitPeak(loud, 0.8f);
    EXPECT_EQ(loud, (std::vector<float>{0.2f, -0.8f, 0.4f}));
    std::vector<float> quiet = {0.5f, -0.7f};
    demo::assets::LimitPeak(quiet, 0.8f);
    EXPECT_EQ(quiet, (std::vector<float>{0.5f, -0.7f}));
}

// Every effect lasts until its last tone's release ends, stays within [-1, 1], is audible, and comes
// out the same each time.
TEST(GameSounds, EveryEffectIsAudibleBoundedAndRepeatable) {
    for (int i = 0; i < demo::assets::kSoundCount; ++i) {
        const auto id = static_cast<demo::assets::SoundId>(i);
        const std::vector<float> samples = demo::assets::SynthesiseSound(id);
        int expected = 0;
        for (const demo::assets::ToneEvent& event : demo::assets::SoundTones(id)) {
            expected = std::max(expected, static_cast<int>(std::lround(event.at * kSampleRate)) +
                                              demo::assets::ToneSamples(event.tone, kSampleRate));
        }
        EXPECT_EQ(static_cast<int>(samples.size()), expected) << demo::assets::SoundName(id);
        EXPECT_GT(samples.size(), static_cast<std::size_t>(kSampleRate / 20)) << demo::assets::SoundName(id);
        EXPECT_LT(samples.size(), static_cast<std::size_t>(kSampleRate)) << demo::assets::SoundName(id);
        for (const float sample : samples)
            ASSERT_TRUE(std::abs(sample) <= 1.0f) << demo::assets::SoundName(id);
        EXPECT_GT(demo::assets::Rms(samples), 0.05f) << demo::assets::SoundName(id);
        EXPECT_EQ(demo::assets::SynthesiseSound(id), samples) << demo::assets::SoundName(id);
    }
}

TEST(GameSounds, MusicIsAnEightSecondLoopAudibleThroughout) {
    const std::vector<float> music = demo::assets::SynthesiseMusic();
    ASSERT_EQ(music.size(), static_cast<std::size_t>(8 * kSampleRate));
    for (const float sample : music) ASSERT_TRUE(std::abs(sample) <= 1.0f);
    // Every second of the loop has sound in it, not only the song as a whole.
    for (int second = 0; second < 8; ++second) {
        const std::span<const float> part(music.data() + second * kSampleRate, kSampleRate);
        EXPECT_GT(demo::assets::Rms(part), 0.05f) << "second " << second;
    }
    EXPECT_EQ(demo::assets::SynthesiseMusic(), music);
}

// Making sounds never draws from the global generator, so it cannot shift the game's random
// sequence.
TEST(GameSounds, LeaveTheGlobalGeneratorAlone) {
    eng::Random::InitState(1234);
    const eng::Random::State before = eng::Random::state();
    demo::assets::SynthesiseMusic();
    for (int i = 0; i < demo::assets::kSoundCount; ++i)
        demo::assets::SynthesiseSound(static_cast<demo::assets::SoundId>(i));
    EXPECT_EQ(eng::Random::state(), before);
}

}  // namespace
