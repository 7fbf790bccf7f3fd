/*
 * Checks which play calls announce a group name to the `SoundPlayed()` subscribers. The fixture's
 * handler appends each announced name to `played`, so the test reads the notices in order. A play
 * that starts a voice adds its own group and then the linked one, while a refused play must leave
 * the list as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundPlayed.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/LogSink.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;

// The played notices of a manager with the groups "Jump" (two voices), "Coin" (one voice, linked to
// "Sparkle", at most one play a frame) and "Sparkle", each voice with a one-second clip.
class SoundPlayedTest : public SoundKitTest {
public:
    SoundPlayedTest() {
        world.Spawn("Listener", [](GameObject& go) { go.AddComponent<eng::AudioListener>(); });
        // Subscribed before the manager is spawned, so a notice raised during its start-up would
        // land in `played` and fail the first check.
        _token = SoundPlayed() += [this](std::string_view name) { played.emplace_back(name); };
        SpawnDirector([](GameObject& go) {
            AddGroupOf(go, "Jump", 2);
            const eng::Ref<SoundGroup> coin = AddGroupOf(go, "Coin", 1);
            coin->linkedGroupsOnPlay = {"Sparkle"};
            coin->retriggerLimitMode = 1;
            AddGroupOf(go, "Sparkle", 1);
        });
    }

    // The handler captures `this`, so it has to go before `played` is destroyed with the fixture.
    ~SoundPlayedTest() override { SoundPlayed().Remove(_token); }

    static eng::Ref<SoundGroup> AddGroupOf(GameObject& go, const std::string& name, int voices) {
        eng::Ref<SoundGroup> group = AddGroup(go, name);
        for (int i = 0; i < voices; ++i)
            GiveClip(*AddVoice(*group->gameObject(), name + std::to_string(i)), 1.0f);
        return group;
    }

    std::vector<std::string> played;

private:
    eng::DelegateToken _token;
};

TEST_F(SoundPlayedTest, NamesEachStartedVoiceAndNothingElse) {
    EXPECT_TRUE(played.empty()) << "the start-up warm-up plays the first group unheard";
    world.Step(10);

    ASSERT_TRUE(SoundDirector::PlaySound("Jump"));
    ASSERT_TRUE(SoundDirector::PlaySound("Coin"));
    EXPECT_EQ(played, (std::vector<std::string>{"Jump", "Coin", "Sparkle"}))
        << "a linked group after its own";

    played.clear();
    world.log().Expect(eng::LogType::Warning, "Missing");
    EXPECT_FALSE(SoundDirector::PlaySound("Missing").has_value());
    EXPECT_FALSE(SoundDirector::PlaySound("Jump", 1.0f, std::nullopt, 0.0f, "NoSuchVoice").has_value());
    // No step has run since "Coin" was played above, so its limit of one play a frame refuses this
    // one.
    EXPECT_FALSE(SoundDirector::PlaySound("Coin").has_value()) << "again in the same frame";
    EXPECT_TRUE(played.empty());

    // The notice comes with the call itself: no step follows, although the sound is delayed by
    // half a second.
    ASSERT_TRUE(SoundDirector::PlaySound("Jump", 1.0f, std::nullopt, 0.5f).has_value()) << "scheduled";
    EXPECT_EQ(played, std::vector<std::string>{"Jump"});
}

}  // namespace
}  // namespace audio::test
