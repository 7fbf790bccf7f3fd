#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "demo/assets/GameAssets.h"
#include "demo/assets/GameSounds.h"
#include "demo/assets/Synth.h"
#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "tests/demo/DemoFixture.h"

namespace {

using demo::assets::kSampleRate;
using demo::assets::LoopId;

std::vector<float> ClipSamples(const eng::AudioClip& clip) {
    std::vector<float> samples(static_cast<std::size_t>(clip.samples() * clip.channels()));
    clip.GetData(samples, 0);
    return samples;
}

bool WithinUnit(std::span<const float> samples) {
    for (const float sample : samples) {
        if (!(std::abs(sample) <= 1.0f)) return false;
    }
    return true;
}

using Level2Sounds = demo::test::DemoFixture;

// Every clip the second level names is in the resources under "Audio/<name>", sounds, and stays
// within [-1, 1].
TEST_F(Level2Sounds, EveryClipLoadsFromTheResourcesAudibleAndBounded) {
    const std::span<const std::string_view> names = demo::assets::Level2ClipNames();
    ASSERT_EQ(names.size(), 10u);
    for (const std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        const eng::Ref<eng::AudioClip> clip =
            eng::Resources::Load<eng::AudioClip>("Audio/" + std::string(name));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->frequency(), kSampleRate);
        EXPECT_EQ(clip->channels(), 1);
        const std::vector<float> samples = ClipSamples(*clip);
        ASSERT_FALSE(samples.empty());
        EXPECT_TRUE(WithinUnit(samples));
        EXPECT_GT(demo::assets::Rms(samples), 0.05f);
    }
}

// The loops are whole seconds of sound with no silent second, the songs as long as the first level's
// and each louder and busier than the one before.
TEST_F(Level2Sounds, LoopsAreAudibleThroughoutAndTheSongsRiseInIntensity) {
    float previous = 0.0f;
    for (int i = 0; i < demo::assets::kLoopCount; ++i) {
        const auto id = static_cast<LoopId>(i);
        SCOPED_TRACE(std::string(demo::assets::LoopName(id)));
        const std::vector<float> loop = demo::assets::SynthesiseLoop(id);
        ASSERT_EQ(loop.size() % kSampleRate, 0u);
        ASSERT_GE(loop.size(), static_cast<std::size_t>(2 * kSampleRate));
        EXPECT_TRUE(WithinUnit(loop));
        for (std::size_t second = 0; second < loop.size() / kSampleRate; ++second) {
            const std::span<const float> part(loop.data() + second * kSampleRate, kSampleRate);
            EXPECT_GT(demo::assets::Rms(part), 0.02f) << "second " << second;
        }
        EXPECT_EQ(demo::assets::SynthesiseLoop(id), loop);
        if (id == LoopId::Waterfall) continue;
        EXPECT_EQ(loop.size(), demo::assets::SynthesiseMusic().size());
        const float rms = demo::assets::Rms(loop);
        EXPECT_GT(rms, previous);
        previous = rms;
    }
}

// The audio manager unloads a resource clip each time its voice stops, destroying it: the next load
// must still find a clip, and the game's own clip (which the first level's groups play) must live on.
TEST_F(Level2Sounds, AClipUnloadedFromTheResourcesLoadsAgainAndLeavesTheGamesClipAlone) {
    const demo::assets::GameAssets& assets = demo::assets::RegisterAssets();
    for (const char* name : {"Step", "Jump", "Song1"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string("Audio/") + name;
        const eng::Ref<eng::AudioClip> first = eng::Resources::Load<eng::AudioClip>(path);
        ASSERT_NE(first, nullptr);
        const std::vector<float> samples = first->data();
        eng::Resources::UnloadAsset(first);
        EXPECT_FALSE(first.IsAlive());
        const eng::Ref<eng::AudioClip> again = eng::Resources::Load<eng::AudioClip>(path);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->data(), samples);
    }
    EXPECT_TRUE(assets.sounds[demo::assets::SoundId::Jump].IsAlive());
    EXPECT_TRUE(assets.sounds.loops[static_cast<int>(LoopId::Song1)].IsAlive());
}

TEST(Level2SongLoops, EightSongsRiseTwoByTwoThroughTheFourLoops) {
    const LoopId expected[] = {LoopId::Song1, LoopId::Song1, LoopId::Song2, LoopId::Song2,
                               LoopId::Song3, LoopId::Song3, LoopId::Song4, LoopId::Song4};
    for (int step = 0; step < 8; ++step) EXPECT_EQ(demo::assets::SongLoopFor(step), expected[step]) << step;
    EXPECT_EQ(demo::assets::SongLoopFor(-1), LoopId::Song1);
    EXPECT_EQ(demo::assets::SongLoopFor(8), LoopId::Song4);
}

}  // namespace
