/*
 * Checks which sounds an ability starts and stops by installing a recording backend behind
 * AbilitySounds. Every play adds a voice to one list and a stop only marks voices in it, so the
 * tests read the list in play order. Characters in a test share that list and are told apart by
 * the transform their voices were started at. The ability also keeps the outcome of its
 * in-progress sound, which must disappear when that sound is stopped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/abilities/AbilitySounds.h"
#include "tests/character/CharacterFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;

// Keeps one voice per play, with the group and the transform it was started at.
class RecordingSounds : public AbilitySounds::Backend {
public:
    // Voices are never removed, so an index stays valid after a stop and playing tells whether the
    // voice was stopped.
    struct Voice {
        std::string group;
        Ref<eng::Transform> at;
        bool playing = true;
    };
    std::vector<Voice> voices;

    std::optional<audio::PlaySoundOutcome> PlaySoundAtTransform(std::string_view groupName,
                                                                Ref<eng::Transform> at) override {
        // The group name arrives as a view, so it is copied into a string that outlives the
        // caller's buffer.
        voices.push_back({std::string(groupName), at});
        audio::PlaySoundOutcome outcome;
        outcome.played = true;
        return outcome;
    }
    // Both the group and the transform must match. Every matching voice is marked, including
    // earlier plays of the same group, and stopping a group that was never played changes nothing.
    void StopSoundGroupOfTransform(Ref<eng::Transform> of, std::string_view groupName) override {
        for (Voice& voice : voices) {
            if (voice.group == groupName && voice.at == of) voice.playing = false;
        }
    }
};

class CharacterAbilitySoundsTest : public CharacterFixture {
protected:
    // The sounds member is declared further down, but its initialiser runs before this body, so
    // the backend passed on here is never null.
    CharacterAbilitySoundsTest() {
        AddMainCamera();
        AbilitySounds::SetBackend(sounds);
    }

    // The three groups have different names, so a recorded voice shows which of the ability's
    // calls produced it.
    Ref<GameObject> SpawnWalker(const std::string& name) {
        const Ref<GameObject> walker = SpawnCharacter({.abilities = {"A"}}, name);
        const auto ability = Ability(walker, "A");
        ability->AbilityStartSfx = "Start";
        ability->AbilityInProgressSfx = "Walk";
        ability->AbilityStopSfx = "Stop";
        return walker;
    }

    std::shared_ptr<RecordingSounds> sounds = std::make_shared<RecordingSounds>();
};

TEST_F(CharacterAbilitySoundsTest, PlaysEachGroupAtItsOwnTransform) {
    const Ref<GameObject> walker = SpawnWalker("Walker");
    const auto ability = Ability(walker, "A");

    ability->PlayAbilityStartSfx();
    ability->PlayAbilityUsedSfx();
    ability->PlayAbilityStopSfx();

    // Stops the test on a wrong count, because the indexing below would otherwise read past the
    // end of the list.
    ASSERT_EQ(sounds->voices.size(), 3u);
    EXPECT_EQ(sounds->voices[0].group, "Start");
    EXPECT_EQ(sounds->voices[1].group, "Walk");
    EXPECT_EQ(sounds->voices[2].group, "Stop");
    for (const auto& voice : sounds->voices) EXPECT_EQ(voice.at, walker->transform());
    // Only the in-progress outcome is kept.
    ASSERT_TRUE(ability->InProgressSfx().has_value());
    EXPECT_TRUE(ability->InProgressSfx()->played);
}

// Both walkers play the same group, so only the transform can separate them. Voice 0 belongs to
// the first walker and must stop, while voice 1 belongs to the second and must go on.
TEST_F(CharacterAbilitySoundsTest, StoppingTheInProgressSoundLeavesOtherCharactersPlaying) {
    const Ref<GameObject> first = SpawnWalker("First");
    const Ref<GameObject> second = SpawnWalker("Second");
    Ability(first, "A")->PlayAbilityUsedSfx();
    Ability(second, "A")->PlayAbilityUsedSfx();

    Ability(first, "A")->StopAbilityUsedSfx();

    ASSERT_EQ(sounds->voices.size(), 2u);
    EXPECT_FALSE(sounds->voices[0].playing);
    EXPECT_TRUE(sounds->voices[1].playing);
    EXPECT_FALSE(Ability(first, "A")->InProgressSfx().has_value());
    EXPECT_TRUE(Ability(second, "A")->InProgressSfx().has_value());
}

TEST_F(CharacterAbilitySoundsTest, DeathStopsTheInProgressSoundWhileTheAbilityListens) {
    const Ref<GameObject> walker = SpawnWalker("Walker");
    const auto ability = Ability(walker, "A");
    const auto health = Get<RecordingHealth>(walker);

    ability->PlayAbilityUsedSfx();
    health->OnDeath.Invoke();
    EXPECT_FALSE(sounds->voices[0].playing);
    EXPECT_FALSE(ability->InProgressSfx().has_value());

    // Disabled, the ability is unhooked from its health.
    ability->PlayAbilityUsedSfx();
    // The second voice is already playing when the ability is disabled. It sits at index 1 because
    // the stopped first voice stays in the list, and it must survive both the disabling and the
    // death that follows.
    ability->SetEnabled(false);
    health->OnDeath.Invoke();
    EXPECT_TRUE(sounds->voices[1].playing);
}

// The using declaration makes InProgressSfxFollows public here, so the test can report use and
// non-use directly.
class SteeringAbility : public RecordingAbility {
    ENG_COMPONENT(SteeringAbility, RecordingAbility)
public:
    using CharacterAbility::InProgressSfxFollows;
};

// The in-progress sound follows the use: one voice however often the use is reported, stopped once
// the use ends, and a new one when it comes back.
TEST_F(CharacterAbilitySoundsTest, TheInProgressSoundFollowsTheUseWithOneVoiceAtATime) {
    const Ref<GameObject> hero =
        SpawnCharacter({.abilities = {}, .configure = [](Character& character) {
                            character.gameObject()->AddComponent<SteeringAbility>()->AbilityInProgressSfx =
                                "Fly";
                        }});
    world.Step();
    const auto ability = Get<SteeringAbility>(hero);
    // Reporting no use before anything has played must not create a voice. After that, two reports
    // of use in a row give one voice, and use after a stop gives a second one.
    ability->InProgressSfxFollows(false);
    EXPECT_TRUE(sounds->voices.empty());
    ability->InProgressSfxFollows(true);
    ability->InProgressSfxFollows(true);
    ASSERT_EQ(sounds->voices.size(), 1u);
    EXPECT_TRUE(ability->InProgressSfx().has_value());
    ability->InProgressSfxFollows(false);
    EXPECT_FALSE(sounds->voices[0].playing);
    EXPECT_FALSE(ability->InProgressSfx().has_value());
    ability->InProgressSfxFollows(true);
    ASSERT_EQ(sounds->voices.size(), 2u);
    EXPECT_TRUE(sounds->voices[1].playing);
}

}  // namespace
}  // namespace character::test
