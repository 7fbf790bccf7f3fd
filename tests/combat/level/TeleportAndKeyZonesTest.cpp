/*
 * Tests two zones that a character uses by a button press: a teleporter that sends its user to
 * another one, and a zone that may ask for a key. Characters are set down inside or outside a
 * zone, and the world is then stepped so the zone notices the change before it is used. A use goes
 * either through the zone held by the character's ability or straight to the zone, which shows
 * whether the zone itself remembers the right user. Teleports are judged by positions, effects,
 * fades and camera snaps, key uses by the keys left and a count of actions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/inventory/CharacterInventory.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/items/StockholdKey.h"
#include "combat/level/KeyOperatedZone.h"
#include "combat/level/Teleporter.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/PrefabRegistry.h"
#include "flow/camera/CameraController.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/IEventListener.h"
#include "tests/flow/zones/ZonesFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using flowtest::Enterer;

// Shared by all tests in the process, so the teleporter fixture sets it back to 0.
int effectsMade = 0;

// Counts the teleport effects made.
class EffectProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(EffectProbe, eng::MonoBehaviour)
public:
    void Awake() override { ++effectsMade; }
};

class TestTeleporter : public Teleporter {
    ENG_COMPONENT(TestTeleporter, Teleporter)
public:
    // Opens the inherited counter to the tests, which compare it after a use.
    int UsesLeft() const { return _numberOfActivationsLeft; }
};

// A level camera that only records what the teleporter asks of it.
class RecordingCamera : public flow::CameraController {
    ENG_COMPONENT(RecordingCamera, flow::CameraController)
public:
    std::vector<float> snapTimes;
    // Stores the moment of the call instead of moving anything, so a test can compare it with the
    // end of the fade.
    void TeleportCameraToTarget() override { snapTimes.push_back(eng::Time::time()); }

protected:
    // These empty overrides switch off the camera's own behaviour. Whether it follows the player
    // is still kept by the base class, which the fade test reads.
    void Start() override {}
    void LateUpdate() override {}
    void OnEnable() override {}
    void OnDisable() override {}
};

class FadeRecorder : public foundation::IEventListener<foundation::SWFadeOutEvent>,
                     public foundation::IEventListener<foundation::SWFadeInEvent> {
public:
    // Listens from construction to destruction. The two event types are registered separately and
    // so have to be removed separately.
    FadeRecorder() {
        foundation::EventManager::AddListener<foundation::SWFadeOutEvent>(*this);
        foundation::EventManager::AddListener<foundation::SWFadeInEvent>(*this);
    }
    ~FadeRecorder() override {
        foundation::EventManager::RemoveListener<foundation::SWFadeOutEvent>(*this);
        foundation::EventManager::RemoveListener<foundation::SWFadeInEvent>(*this);
    }
    // A copy would not be registered itself, yet its destructor would still try to remove it, so
    // copying is ruled out.
    FadeRecorder(const FadeRecorder&) = delete;
    FadeRecorder& operator=(const FadeRecorder&) = delete;
    void OnEvent(foundation::SWFadeOutEvent record) override { outs.push_back(record.Duration); }
    void OnEvent(foundation::SWFadeInEvent record) override { ins.push_back(record.Duration); }
    std::vector<float> outs;
    std::vector<float> ins;
};

// Teleporter A at x 5 and B at x 15, a level manager with a recording camera; characters are moved in
// and out of the zones directly and press by using the zone their ability holds.
class TeleporterTest : public flowtest::ZonesFixture {
protected:
    // Ten units from A at x 5, so a character that was sent is easily told from one that stayed.
    static constexpr float kBx = 15.0f;

    TeleporterTest() {
        effectsMade = 0;
        eng::PrefabRegistry::Add("TeleportEffect",
                                 [](GameObject& root) { root.AddComponent<EffectProbe>(); });
        const Ref<GameObject> level = world.Spawn("Level", [](GameObject& go) {
            go.AddComponent<flowtest::LevelChangeRecorder>();
            go.AddComponent<RecordingCamera>();
        });
        camera = level->GetComponent<RecordingCamera>();
        // The camera is handed to the level's manager component; the teleporters are given no
        // reference to it in these tests.
        level->GetComponent<flowtest::LevelChangeRecorder>()->SetLevelCameraController(camera);
    }

    Ref<TestTeleporter> SpawnTeleporter(float x, const std::function<void(TestTeleporter&)>& configure = {}) {
        return SpawnZone<TestTeleporter>(
            [&](TestTeleporter& zone) {
                zone.AlwaysShowPrompt = false;
                zone.ShowPromptWhenColliding = false;
                zone.TeleportEffect = eng::PrefabRegistry::Get("TeleportEffect");
                // Runs last, so a test can override any of the settings above.
                if (configure) configure(zone);
            },
            {x, kZoneCentre.y});
    }

    // A and B pointing at each other; A as configured.
    void SpawnPair(const std::function<void(TestTeleporter&)>& configureA = {}) {
        a = SpawnTeleporter(kZoneCentre.x, configureA);
        b = SpawnTeleporter(kBx);
        // The two refer to each other, so they can be linked only once both exist. A configureA
        // callback therefore runs before A has a destination.
        a->Destination = b;
        b->Destination = a;
    }

    // What a press of interact does: the use of the zone the character's ability holds, if any.
    static bool Press(const Ref<GameObject>& character) {
        // Fails when the ability holds no zone, which lets a test tell "not registered with the
        // zone" from "used without effect". Calling TriggerButtonAction on a zone directly skips
        // this check.
        const Ref<character::IButtonActivatedZone> zone = Ability(character)->ButtonActivatedZone();
        if (zone == nullptr) return false;
        zone->TriggerButtonAction();
        return true;
    }

    static eng::Vector3 At(const Ref<GameObject>& object) { return object->transform()->position(); }

    Ref<RecordingCamera> camera;
    Ref<TestTeleporter> a;
    Ref<TestTeleporter> b;
    FadeRecorder fades;
};

TEST_F(TeleporterTest, APressSendsThePlayerOntoTheDestinationWhichIgnoresItUntilItLeavesAndReturns) {
    SpawnPair([](TestTeleporter& zone) {
        zone.UnlimitedActivations = false;
        zone.NumberOfActivations = 3;
    });
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility, kZoneCentre.x);
    world.Step(2);

    ASSERT_TRUE(Press(player));
    // No frame is stepped after the press, so the move happens within the use itself.
    EXPECT_EQ(At(player), b->transform()->position());
    // One jump makes two effects: 2 here, and 4 once B has sent the player back.
    EXPECT_EQ(effectsMade, 2);
    // One of the three allowed uses is spent.
    EXPECT_EQ(a->UsesLeft(), 2);

    // Arrived in B: not registered there, and B's use does not send it back.
    world.Step(3);
    EXPECT_FALSE(Press(player));
    // Used directly, because the ability holds no zone to press. The player stays, and the final
    // count of 4 effects shows that this use made none.
    b->TriggerButtonAction();
    EXPECT_NEAR(At(player).x, kBx, 1e-4f);

    // Out of B and in again: now B sends it to A.
    MoveTo(player, kParkX);
    // The stay outside has to last some frames, or B would not see the player leave and would go
    // on ignoring it.
    world.Step(2);
    MoveTo(player, kBx);
    world.Step(2);
    ASSERT_TRUE(Press(player));
    EXPECT_EQ(At(player), a->transform()->position());
    EXPECT_EQ(effectsMade, 4);
}

TEST_F(TeleporterTest, AnAiEnteringAfterThePlayerNeverBecomesTheUser) {
    SpawnPair();
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility, kZoneCentre.x);
    world.Step(2);
    // Half a unit off the player's spot: still meant to be inside A, but at a position of its own
    // that shows whether it was moved.
    const Ref<GameObject> ai = SpawnEnterer(Enterer::AiWithAbility, kZoneCentre.x + 0.5f);
    world.Step(2);

    a->TriggerButtonAction();
    EXPECT_NEAR(At(player).x, kBx, 1e-4f);
    EXPECT_NEAR(At(ai).x, kZoneCentre.x + 0.5f, 1e-4f);

    // The player gone from A: a use of A moves nobody.
    MoveTo(player, kParkX);
    world.Step(2);
    // The AI is still standing in A, yet it does not take the place of the player who left.
    a->TriggerButtonAction();
    EXPECT_NEAR(At(player).x, kParkX, 1e-4f);
    EXPECT_NEAR(At(ai).x, kZoneCentre.x + 0.5f, 1e-4f);
}

TEST_F(TeleporterTest, TheFadeHidesTheCameraSnapForTheFadeDuration) {
    SpawnPair([](TestTeleporter& zone) {
        zone.FadeToBlack = true;
        zone.FadeDuration = 0.5f;
        zone.TeleportCamera = true;
    });
    // Following is switched on first, so that both its stop at the press and its return after the
    // fade can be seen.
    camera->SetFollowsPlayer(true);
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility, kZoneCentre.x);
    world.Step(2);

    ASSERT_TRUE(Press(player));
    // Read before any further step, so it is the time of the press itself.
    const float pressed = eng::Time::time();
    // The player is moved as soon as the fade starts; just the camera waits for the fade to end.
    EXPECT_EQ(At(player), b->transform()->position());
    EXPECT_EQ(fades.outs, std::vector<float>{0.5f});
    EXPECT_TRUE(fades.ins.empty());
    EXPECT_FALSE(camera->FollowsPlayer());

    // The checks at 0.48 and 0.52 seconds after the press enclose the end of the 0.5 second fade.
    // Up to the first one nothing may have snapped or faded in.
    StepToTime(pressed + 0.5f - 0.02f);
    EXPECT_TRUE(camera->snapTimes.empty());
    EXPECT_TRUE(fades.ins.empty());
    EXPECT_FALSE(camera->FollowsPlayer());

    StepToTime(pressed + 0.5f + 0.02f);
    ASSERT_EQ(camera->snapTimes.size(), 1u);
    EXPECT_NEAR(camera->snapTimes[0], pressed + 0.5f, 0.02f);
    EXPECT_TRUE(camera->FollowsPlayer());
    // The fade back in uses the same duration as the fade out.
    EXPECT_EQ(fades.ins, std::vector<float>{0.5f});
}

TEST_F(TeleporterTest, WithoutFadeTheCameraSnapsAtOnce) {
    SpawnPair([](TestTeleporter& zone) { zone.TeleportCamera = true; });
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility, kZoneCentre.x);
    world.Step(2);
    ASSERT_TRUE(Press(player));
    // One frame is allowed for the snap, in contrast to the wait of a full fade.
    world.Step();
    EXPECT_EQ(camera->snapTimes.size(), 1u);
    EXPECT_TRUE(fades.outs.empty());
}

TEST_F(TeleporterTest, WithoutADestinationAUseMovesNothingButIsCounted) {
    const Ref<TestTeleporter> alone = SpawnTeleporter(kZoneCentre.x, [](TestTeleporter& zone) {
        zone.UnlimitedActivations = false;
        zone.NumberOfActivations = 2;
    });
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility, kZoneCentre.x);
    world.Step(2);
    const eng::Vector3 before = At(player);
    ASSERT_TRUE(Press(player));
    EXPECT_EQ(At(player), before);
    // The use is counted although nobody moved: 2 allowed minus 1 leaves 1. No effect is made
    // either.
    EXPECT_EQ(alone->UsesLeft(), 1);
    EXPECT_EQ(effectsMade, 0);
}

TEST_F(TeleporterTest, OffForOthersWithAutoActivationACrateEnteringIsSent) {
    SpawnPair([](TestTeleporter& zone) {
        zone.OnlyAffectsPlayer = false;
        zone.AutoActivation = true;
    });
    // Starts outside the zone, so that the later move is an entry. No press is made at all: with
    // auto activation, entering is the use.
    const Ref<GameObject> crate = SpawnEnterer(Enterer::NoCharacter, kParkX);
    world.Step(2);
    MoveTo(crate, kZoneCentre.x);
    world.Step(2);
    EXPECT_NEAR(At(crate).x, kBx, 1e-4f);
    // Not sent back by B, which ignores it until it leaves.
    world.Step(3);
    EXPECT_NEAR(At(crate).x, kBx, 1e-4f);
}

class TestKeyZone : public KeyOperatedZone {
    ENG_COMPONENT(TestKeyZone, KeyOperatedZone)
public:
    int UsesLeft() const { return _numberOfActivationsLeft; }
};

// A key zone at x 5 whose KeyAction counts; the player carries a main inventory of three slots.
class KeyZoneTest : public flowtest::ZonesFixture {
protected:
    KeyZoneTest() {
        // A template that is copied into the inventory. Its id has to match the KeyID that
        // SpawnKeyZone sets.
        key = eng::ScriptableObject::CreateInstance<StockholdKey>();
        key->ItemID = "key";
        key->ItemName = "Key";
        key->Usable = true;
        inventory = world
                        .Spawn("MainInventory",
                               [](GameObject& go) { go.AddComponent<Inventory>()->Content.resize(3); })
                        ->GetComponent<Inventory>();
    }

    Ref<TestKeyZone> SpawnKeyZone(bool requiresKey) {
        const Ref<TestKeyZone> zone = SpawnZone<TestKeyZone>([&](TestKeyZone& z) {
            z.AlwaysShowPrompt = false;
            z.ShowPromptWhenColliding = false;
            z.RequiresKey = requiresKey;
            z.KeyID = "key";
            // Limited to five, so that the number of uses spent can be read from what is left.
            z.UnlimitedActivations = false;
            z.NumberOfActivations = 5;
        });
        // The listener counts into this fixture's own member, so the count starts at 0 for each
        // test.
        zone->KeyAction.AddListener([this] { ++actions; });
        return zone;
    }

    Ref<GameObject> SpawnPlayerWithKeys(int keys, float x = kZoneCentre.x) {
        const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility, x);
        player->AddComponent<CharacterInventory>()->SetMainInventory(inventory);
        for (int i = 0; i < keys; ++i) {
            // Each slot gets its own copy with one unit, so spending a key leaves the template and
            // the other slots alone. The inventory has three slots, so keys must not be more than
            // 3.
            Ref<InventoryItem> copy = key->Copy();
            copy->Quantity = 1;
            inventory->Content[static_cast<std::size_t>(i)] = copy;
        }
        return player;
    }

    // Counts slots holding the key, not units. The two agree here because each copy has a quantity
    // of 1.
    int Keys() const { return static_cast<int>(inventory->IndexesOf("key").size()); }

    // Uses the zone at a later moment each time, so the limited zone's same-moment guard is not hit.
    void Use(const Ref<KeyOperatedZone>& zone) {
        world.Step();
        zone->TriggerButtonAction();
    }

    Ref<StockholdKey> key;
    Ref<Inventory> inventory;
    int actions = 0;
};

TEST_F(KeyZoneTest, EachUseSpendsOneKeyAndWithoutAKeyNothingHappens) {
    const Ref<TestKeyZone> zone = SpawnKeyZone(true);
    SpawnPlayerWithKeys(2);
    world.Step(2);

    Use(zone);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Keys(), 1);
    Use(zone);
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(Keys(), 0);

    // No key left: no action and no use spent.
    Use(zone);
    EXPECT_EQ(actions, 2);
    // Two of the five uses were spent. The third attempt had no key and left the count at 3.
    EXPECT_EQ(zone->UsesLeft(), 3);
}

TEST_F(KeyZoneTest, AnAiEnteringAfterThePlayerIsIgnoredAndLeavingForgetsThePlayer) {
    const Ref<TestKeyZone> zone = SpawnKeyZone(true);
    const Ref<GameObject> player = SpawnPlayerWithKeys(1);
    world.Step(2);
    const Ref<GameObject> ai = SpawnEnterer(Enterer::AiWithAbility, kZoneCentre.x + 0.5f);
    // The AI gets an inventory component without the main inventory set, so if it had replaced the
    // player as user, the player's key would not be spent.
    ai->AddComponent<CharacterInventory>();
    world.Step(2);

    Use(zone);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Keys(), 0);

    // A key is put back before the player leaves, so a lack of keys cannot be the reason why the
    // next use does nothing.
    inventory->Content[0] = key->Copy();
    inventory->Content[0]->Quantity = 1;
    MoveTo(player, kParkX);
    world.Step(2);
    Use(zone);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Keys(), 1);
}

TEST_F(KeyZoneTest, WithoutTheKeyRequirementEveryUseRunsTheAction) {
    const Ref<TestKeyZone> zone = SpawnKeyZone(false);
    // The player has an inventory but no key in it, so the action depends on the requirement being
    // off. Three uses also stay within the limit of five.
    SpawnPlayerWithKeys(0);
    world.Step(2);
    for (int i = 0; i < 3; ++i) Use(zone);
    EXPECT_EQ(actions, 3);
}

}  // namespace
}  // namespace combat::test
