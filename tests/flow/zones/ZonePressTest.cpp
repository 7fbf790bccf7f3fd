/*
 * Drives zones from the input side: a press on the input manager reaches the character's
 * button-activation ability, which raises a character event and then uses the zone it is
 * registered with. ZonePressTest supplies the input manager, an event recorder and a player that
 * can also jump, while WitnessZone notes how many events were out when it was used, which pins the
 * order. Presses are seen at the next step of the world. Tests that loop over cases release the
 * button and destroy the player and zone, so that the next case starts afresh.
 */
#include <gtest/gtest.h>

#include <functional>

#include "character/SWCharacterEvent.h"
#include "character/abilities/CharacterJump.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "flow/input/InputBindings.h"
#include "flow/input/InputManager.h"
#include "tests/flow/FlowTestFakes.h"
#include "tests/flow/zones/ZonesFixture.h"

namespace flowtest {
namespace {

using character::CharacterButtonActivation;
using character::CharacterJump;
using eng::GameObject;
using eng::Ref;
using Movements = character::CharacterStates::MovementStates;
using Conditions = character::CharacterStates::CharacterConditions;

// Counts its uses and the character events raised before each.
class WitnessZone : public RecordingZone {
    ENG_COMPONENT(WitnessZone, RecordingZone)
public:
    // Borrowed from the fixture and read without a check, so it must be set before the zone is
    // used; SpawnWitnessZone does so.
    const ActionRecorder* recorder = nullptr;
    std::vector<std::size_t> eventsSeenAtUse;
    void ActivateZone() override {
        // Noted before the use is counted: 1 on the first use means the event was already out, 0
        // would mean that the zone ran first.
        eventsSeenAtUse.push_back(recorder->characterEvents.size());
        RecordingZone::ActivateZone();
    }
};

// A player with the button-activation ability and a jump, linked to the scene's input manager, which
// the test presses as an on-screen button would.
class ZonePressTest : public ZonesFixture {
protected:
    ZonePressTest() {
        // Done before the input manager is spawned, so that the default axes exist when it starts.
        flow::InputBindings::RegisterDefaults(eng::Input::axes());
        manager = world.Spawn("Input Manager", [](GameObject& go) { go.AddComponent<flow::InputManager>(); })
                      ->GetComponent<flow::InputManager>();
    }

    Ref<WitnessZone> SpawnWitnessZone(bool requiresGrounded = false) {
        return SpawnZone<WitnessZone>([&](WitnessZone& zone) {
            zone.recorder = &recorder;
            zone.RequiresGrounded = requiresGrounded;
            // Both ways of showing a prompt are off, as this fixture registers no default prompt.
            zone.AlwaysShowPrompt = false;
            zone.ShowPromptWhenColliding = false;
        });
    }

    Ref<GameObject> SpawnPlayer(float x,
                                const std::function<void(CharacterButtonActivation&)>& configure = {}) {
        const Ref<character::test::StepProbe> controller =
            SpawnController({x, kStandY}, [&](GameObject& go, character::test::StepProbe&) {
                const auto character = go.AddComponent<character::Character>();
                character->CharacterType = character::CharacterTypes::Player;
                character->PlayerID = "Player1";
                const auto ability = go.AddComponent<CharacterButtonActivation>();
                // Runs before the player's first step, so an option set here is in place when the
                // ability starts. An empty function is skipped, because calling one would throw.
                if (configure) configure(*ability);
                go.AddComponent<CharacterJump>();
            });
        const Ref<GameObject> player = controller->gameObject();
        // After these steps a player spawned at the zone's centre is already registered with it,
        // which the tests rely on.
        world.Step(2);
        return player;
    }

    static Ref<character::Character> CharacterOf(const Ref<GameObject>& player) {
        return player->GetComponent<character::Character>();
    }

    ActionRecorder recorder;
    Ref<flow::InputManager> manager;
};

TEST_F(ZonePressTest, InteractGoingDownRaisesTheActionThenUsesTheZoneOnce) {
    const Ref<WitnessZone> zone = SpawnWitnessZone();
    const Ref<GameObject> player = SpawnPlayer(kZoneCentre.x);
    ASSERT_TRUE(Ability(player)->InButtonActivatedZone());

    manager->InteractButtonDown();
    world.Step();
    ASSERT_EQ(recorder.characterEvents.size(), 1u);
    EXPECT_EQ(recorder.characterEvents[0].TargetCharacter, CharacterOf(player));
    EXPECT_EQ(recorder.characterEvents[0].EventType, character::SWCharacterEvent::ButtonActivation);
    EXPECT_EQ(zone->eventsSeenAtUse, std::vector<std::size_t>{1});

    // Held, the button is no longer going down.
    world.Step(3);
    EXPECT_EQ(zone->activations, 1);
    EXPECT_EQ(recorder.characterEvents.size(), 1u);
}

TEST_F(ZonePressTest, APressIsRefusedOutsideZonesAndInTheWrongSituation) {
    struct Row {
        const char* label;
        float x;
        bool requiresGrounded;
        // Puts the player in the tested situation after it has entered the zone; when empty, the
        // player stays as it is.
        std::function<void(const Ref<GameObject>&)> before;
        bool accepted;
    };
    auto condition = [](Conditions value) {
        // The value is copied into the returned function, which runs after this call has ended.
        return [value](const Ref<GameObject>& player) {
            CharacterOf(player)->ConditionState->ChangeState(value);
        };
    };
    const Row rows[] = {
        {"outside any zone", kParkX, false, {}, false},
        {"controlled movement", kZoneCentre.x, false, condition(Conditions::ControlledMovement), false},
        {"dead", kZoneCentre.x, false, condition(Conditions::Dead), false},
        {"dashing", kZoneCentre.x, false,
         [](const Ref<GameObject>& player) {
             CharacterOf(player)->MovementState->ChangeState(Movements::Dashing);
         },
         false},
        {"airborne in a zone that needs the ground", kZoneCentre.x, true,
         [this](const Ref<GameObject>& player) {
             const eng::Vector3 at = player->transform()->position();
             // Lifted after a grounded entry, so the zone is registered and it is the press that
             // gets refused. The step lets the controller notice that it has left the ground.
             player->transform()->SetPosition({at.x, at.y + 0.9f, at.z});
             world.Step();
         },
         false},
        {"grounded in a zone that needs the ground", kZoneCentre.x, true, {}, true},
        {"frozen", kZoneCentre.x, false, condition(Conditions::Frozen), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<WitnessZone> zone = SpawnWitnessZone(row.requiresGrounded);
        // Standing on the ground first, so that a zone asking for the ground takes the entry.
        const Ref<GameObject> player = SpawnPlayer(kParkX);
        MoveTo(player, row.x);
        world.Step();
        // Makes sure that a refusal inside the zone is not merely a missed entry.
        ASSERT_EQ(Ability(player)->InButtonActivatedZone(), row.x == kZoneCentre.x);
        if (row.before) row.before(player);
        // The recorder is shared by the rows, so the events of earlier rows have to be left out of
        // the count.
        const std::size_t eventsBefore = recorder.characterEvents.size();
        manager->InteractButtonDown();
        world.Step();
        EXPECT_EQ(recorder.characterEvents.size() - eventsBefore, row.accepted ? 1u : 0u);
        EXPECT_EQ(zone->activations, row.accepted ? 1 : 0);
        // Released so that the next row's press is again a button going down; a held one would not
        // count.
        manager->InteractButtonUp();
        eng::Object::DestroyImmediate(player);
        eng::Object::DestroyImmediate(zone->gameObject());
        world.Step();
    }
}

TEST_F(ZonePressTest, InsideAZoneTheJumpWaitsUnlessTheAbilityLetsIt) {
    for (bool prevent : {true, false}) {
        SCOPED_TRACE(prevent ? "preventing" : "letting it jump");
        const Ref<WitnessZone> zone = SpawnWitnessZone();
        const Ref<GameObject> player = SpawnPlayer(kZoneCentre.x, [&](CharacterButtonActivation& ability) {
            ability.PreventJumpInButtonActivatedZone = prevent;
        });
        const Ref<CharacterJump> jump = player->GetComponent<CharacterJump>();
        const int jumpsLeft = jump->NumberOfJumpsLeft();
        manager->JumpButtonDown();
        world.Step();
        // When the ability prevents it, no jump is spent; otherwise exactly one is.
        EXPECT_EQ(jump->NumberOfJumpsLeft(), prevent ? jumpsLeft : jumpsLeft - 1);
        EXPECT_EQ(CharacterOf(player)->MovementState->CurrentState() == Movements::Jumping, !prevent);
        // The jump button does not use the zone under either setting.
        EXPECT_EQ(zone->activations, 0);
        manager->JumpButtonUp();
        eng::Object::DestroyImmediate(player);
        eng::Object::DestroyImmediate(zone->gameObject());
        world.Step();
    }
}

}  // namespace
}  // namespace flowtest
