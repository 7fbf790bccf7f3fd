/*
 * Drives whole picks through the level fixture: a test spawns an item, runs a frame so it starts,
 * moves a character onto it with Touch and reads back what happened. The traced item, its parent,
 * the combo counter and the event recorder write to the same trail vector, so one comparison fixes
 * the order of steps across several objects. Effect copies report separately through WakeRecorder
 * into woken. The tests cover sound, popups, the combo multiplier, refusal by an ItemPicker,
 * expiry and a missing combo counter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/ItemPicker.h"
#include "combat/pickups/PickableItem.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/LogSink.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "tests/audio/SoundKitFixture.h"
#include "tests/combat/pickups/PickupFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;

constexpr const char* kPickGroup = "PickChime";

// A pickup whose own effect and hiding are traced: Pick names the object that picked it.
class TracingItem : public PickableItem {
    ENG_COMPONENT(TracingItem, PickableItem)
public:
    Trail* trail = nullptr;
    // Needs _collider to be set before the base class calls Pick, since it is read here without a
    // check.
    void Pick() override { Write("pick by " + _collider->gameObject()->name()); }
    void OnDisable() override { Write("item off"); }

private:
    void Write(const std::string& line) {
        // An item spawned without a trail stays silent, which is why PopupSwitchesChooseOnePopup
        // expects no "pick by" or "item off" lines.
        if (trail != nullptr) trail->push_back(line);
    }
};

// Traces its own object's deactivation.
class DisableTracer : public eng::MonoBehaviour {
    ENG_COMPONENT(DisableTracer, eng::MonoBehaviour)
public:
    Trail* trail = nullptr;
    void OnDisable() override {
        if (trail != nullptr) trail->push_back(gameObject()->name() + " off");
    }
};

// Answers the pick test as told and counts the questions.
class ScriptedPicker : public ItemPicker {
    ENG_COMPONENT(ScriptedPicker, ItemPicker)
public:
    bool answer = true;
    int asked = 0;
    // The count lets a test tell a refusal apart from a picker that was not consulted at all.
    bool Pickable() override {
        ++asked;
        return answer;
    }
};

class PickFlow : public PickupLevel {
protected:
    // A sound director with one group of one voice, and a listener.
    void SpawnSoundDirector() {
        world.Spawn("Listener", [](GameObject& go) { go.AddComponent<eng::AudioListener>(); });
        world.Spawn("SoundDirector", [](GameObject& go) {
            // The group and its voice are built before the director is added, so they already
            // exist when it comes to life.
            Ref<audio::SoundGroup> group = audio::test::AddGroup(go, kPickGroup);
            audio::test::GiveClip(*audio::test::AddVoice(*group->gameObject(), "chime"), 1.0f);
            go.AddComponent<audio::SoundDirector>();
        });
    }

    // A traced item with Points 3 under a traced parent object.
    Ref<TracingItem> SpawnTracedItem(const std::function<void(TracingItem&)>& configure = {},
                                     eng::Vector3 position = {2.0f, 1.0f, 0.0f}) {
        // The parent must exist first because its transform is handed to SpawnItem. With it in
        // place, tests can see that hiding the item also hides the object above it.
        const Ref<GameObject> parent = world.Spawn(
            "Parent", [this](GameObject& go) { go.AddComponent<DisableTracer>()->trail = &trail; });
        return SpawnItem<TracingItem>(
            "Item", position,
            [&](TracingItem& item) {
                item.trail = &trail;
                item.Points = 3;
                // Runs after the defaults, so a test may override them, and before the item wakes.
                // The check matters because calling an empty std::function throws.
                if (configure) configure(item);
            },
            parent->transform());
    }
};

// The multiplier has to be read after the combo boost: IncreaseCombo lifts it from 1 to 4, so
// Points 3 becomes 3 x 4 = 12. Read before the boost, it would give 3.
TEST_F(PickFlow, PlayerPickRunsEveryStepInOrder) {
    SpawnSoundDirector();
    const Ref<TracingItem> item = SpawnTracedItem([](TracingItem& i) {
        i.PickSound = kPickGroup;
        i.PickEffect = EffectPrefab("Sparkle");
        i.ShowPrimaryPointsPopup = true;
    });
    // Gives the item a frame to start while the player is still far away.
    world.Step();
    const Ref<eng::Transform> at = item->transform();
    // Runs inside the effect copy's Awake, so its text tells whether the sound was already playing
    // on the item when the effect appeared. The probe is static; the fixture's destructor resets
    // it.
    WakeRecorder::probe = [at] {
        return audio::SoundDirector::IsTransformPlayingGroup(kPickGroup, at)
                   ? std::string("after the sound")
                   : std::string("before the sound");
    };
    // Starts the trail at the touch, so the comparison below holds the pick alone.
    trail.clear();

    Touch(player, *item);

    // An ASSERT, because the next line indexes woken[0].
    ASSERT_EQ(woken.size(), 1u);
    EXPECT_EQ(woken[0], "Sparkle(Clone) at (2, 1) after the sound");
    // The whole trail is compared, so a missing, extra or swapped line fails. The item goes off
    // before its parent, and points follow only once both are hidden.
    EXPECT_EQ(trail, (Trail{"event Item", "pick by Player", "item off", "Parent off", "IncreaseCombo",
                            "points Add 12", "primary 12"}));
    ASSERT_EQ(events.picks.size(), 1u);
    EXPECT_TRUE(events.picks[0].PickedItem == item);
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_FALSE(item->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(manager->Points, 12);
}

TEST_F(PickFlow, EmptyPickSoundPlaysAndLogsNothing) {
    // The director is present so that a sound could have played; without one, the empty list below
    // would prove little.
    SpawnSoundDirector();
    const Ref<TracingItem> item = SpawnTracedItem();
    world.Step();
    // Taken as a baseline, so warnings logged during setup don't count against the pick.
    const int warnings = world.log().Count(eng::LogType::Warning);
    Touch(player, *item);
    EXPECT_EQ(events.picks.size(), 1u);
    EXPECT_TRUE(audio::SoundDirector::GetAllPlayingVariations().empty());
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), warnings);
}

// With both switches on, the primary popup wins and the secondary one stays away.
TEST_F(PickFlow, PopupSwitchesChooseOnePopup) {
    struct Row {
        bool primary;
        bool secondary;
        const char* shown;  // null: none
    };
    const Row rows[] = {
        {true, false, "primary 12"},
        {false, true, "secondary 12"},
        {true, true, "primary 12"},
        {false, false, nullptr},
    };
    float x = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.primary) + std::to_string(row.secondary));
        // The previous row's pick left the multiplier at 4. Back at 1, the expected 12 can only
        // come from this pick's own boost.
        combo->multiplier = 1;
        // Items land at x = 5, 10, 15 and 20, so no two rows share a place.
        const Ref<TracingItem> item =
            SpawnItem<TracingItem>("Item", {x += 5.0f, 0.0f, 0.0f}, [&](TracingItem& i) {
                i.Points = 3;
                i.ShowPrimaryPointsPopup = row.primary;
                i.ShowSecondaryPointsPopup = row.secondary;
            });
        world.Step();
        trail.clear();
        Touch(player, *item);
        Trail expected{"event Item", "IncreaseCombo", "points Add 12"};
        if (row.shown != nullptr) expected.push_back(row.shown);
        EXPECT_EQ(trail, expected);
    }
}

TEST_F(PickFlow, WithoutComboBoostTheCurrentMultiplierStillApplies) {
    // Points 3 x 2 = 6; a boost would have set the multiplier to 4 and given 12.
    combo->multiplier = 2;
    const Ref<TracingItem> item = SpawnTracedItem([](TracingItem& i) { i.BoostsCombo = false; });
    world.Step();
    Touch(player, *item);
    ASSERT_EQ(events.points.size(), 1u);
    EXPECT_EQ(events.points[0].Points, 6);
    EXPECT_EQ(std::count(trail.begin(), trail.end(), "IncreaseCombo"), 0);
}

TEST_F(PickFlow, OnlyPlayerCharactersPick) {
    const Ref<TracingItem> item =
        SpawnTracedItem([](TracingItem& i) { i.PickEffect = EffectPrefab("Sparkle"); });
    // Sits on the item from its first frame, so the step below already brings a body without a
    // Character into contact.
    world.Spawn("Crate", [](GameObject& go) {
        go.transform()->SetPosition({2.0f, 1.0f, 0.0f});
        go.AddComponent<eng::BoxCollider2D>();
        eng::AddKinematicBody2D(go);
    });
    world.Step();
    // Only the trail is emptied. The event lists and woken keep whatever the crate's contact
    // produced, so the checks below cover the crate as well as the AI character.
    trail.clear();
    Touch(ai, *item);
    EXPECT_TRUE(item->gameObject()->activeSelf());
    EXPECT_TRUE(trail.empty());
    EXPECT_TRUE(woken.empty());
    EXPECT_TRUE(events.picks.empty());
    EXPECT_TRUE(events.points.empty());
}

TEST_F(PickFlow, ItemPickerOnTheItemDecides) {
    float x = 0.0f;
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        // Declared outside the configuring lambda, which fills it, because the checks need the
        // picker after the item is built.
        Ref<ScriptedPicker> picker;
        const Ref<TracingItem> item = SpawnTracedItem(
            [&](TracingItem& i) {
                picker = i.gameObject()->AddComponent<ScriptedPicker>();
                picker->answer = answer;
            },
            {x += 5.0f, 0.0f, 0.0f});
        world.Step();
        events.picks.clear();
        Touch(player, *item);
        // One touch asks exactly once, whether the answer is yes or no.
        EXPECT_EQ(picker->asked, 1);
        EXPECT_EQ(item->gameObject()->activeSelf(), !answer);
        EXPECT_EQ(events.picks.size(), answer ? 1u : 0u);
        // Takes the player off the refused item, which is still active, before the next round.
        Leave(player);
    }
}

// The picker refuses for want of a free slot, even though two gems of a stack of three would leave
// room for one more.
TEST_F(PickFlow, ARealPickerOverAFullInventoryRefusesThePick) {
    const Ref<InventoryItem> gem = eng::ScriptableObject::CreateInstance<InventoryItem>();
    gem->ItemID = "gem";
    gem->MaximumStack = 3;
    // The picker below is given only its Item, so the inventory is spawned under the main
    // inventory's name rather than passed to it.
    const Ref<Inventory> inventory =
        world
            .Spawn(kMainInventoryName,
                   [](GameObject& go) { go.AddComponent<Inventory>()->Content.resize(1); })
            ->GetComponent<Inventory>();
    // A copy goes into the slot, so setting its quantity to 2 does not touch the gem that the
    // picker offers.
    inventory->Content[0] = gem->Copy();
    inventory->Content[0]->Quantity = 2;  // the stack has room, the inventory no free slot
    const Ref<TracingItem> item =
        SpawnTracedItem([&](TracingItem& i) { i.gameObject()->AddComponent<ItemPicker>()->Item = gem; });
    world.Step();
    events.picks.clear();
    Touch(player, *item);
    EXPECT_TRUE(item->gameObject()->activeSelf());
    EXPECT_TRUE(events.picks.empty());
    // Still 2: the refused pick left nothing behind in the stack.
    EXPECT_EQ(inventory->CountItem("gem"), 2);
}

TEST_F(PickFlow, LeftAloneItExpiresWithItsEffectAtTheDelay) {
    const Ref<TracingItem> item =
        SpawnTracedItem([](TracingItem& i) { i.ExpireEffect = EffectPrefab("Puff"); });
    world.Step();
    const float started = eng::Time::time();
    // 400 frames of 1/64 s make 6.25 s, enough to pass the 5 s delay, which this test leaves at
    // its default.
    ASSERT_TRUE(world.StepUntil([&] { return !item->gameObject()->activeSelf(); }, 400));
    // The item can only go at a frame boundary, hence a tolerance of one frame.
    EXPECT_NEAR(eng::Time::time() - started, 5.0f, 1.0f / 64.0f);
    EXPECT_EQ(woken, std::vector<std::string>{"Puff(Clone) at (2, 1)"});
    EXPECT_FALSE(item->transform()->parent()->gameObject()->activeSelf());
    EXPECT_TRUE(events.picks.empty());
}

TEST_F(PickFlow, PickedItemNeverExpiresEvenWhenReused) {
    const Ref<TracingItem> item =
        SpawnTracedItem([](TracingItem& i) { i.ExpireEffect = EffectPrefab("Puff"); });
    // Uses up 2 s of the 5 s delay. A timer that survived the pick would fire 3 s later, inside
    // the 5 s run below.
    world.StepSeconds(2.0);
    Touch(player, *item);
    ASSERT_FALSE(item->gameObject()->activeSelf());
    // Without this the player would still stand on the item when it is switched on again.
    Leave(player);
    // A pool hands the object out again; Start does not run twice.
    item->transform()->parent()->gameObject()->SetActive(true);
    // The pick cleared the active flag of both objects, so switching on the parent alone would
    // leave the item off.
    item->gameObject()->SetActive(true);
    world.StepSeconds(5.0);
    EXPECT_TRUE(item->gameObject()->activeSelf());
    EXPECT_TRUE(woken.empty());
}

TEST_F(PickFlow, WithoutComboCounterThePickFailsAfterHidingTheItem) {
    for (const bool boosts : {true, false}) {
        SCOPED_TRACE(boosts);
        // Replaces the counter that the fixture registered, leaving none to boost or to ask for a
        // multiplier.
        ComboCounter::Register(nullptr);
        const Ref<TracingItem> item = SpawnTracedItem([&](TracingItem& i) { i.BoostsCombo = boosts; });
        world.Step();
        trail.clear();
        // Counted afresh in each round, because the log still holds the previous round's
        // exception.
        const int errors = world.log().Count(eng::LogType::Exception, "Object reference not set");
        Touch(player, *item);
        EXPECT_EQ(world.log().Count(eng::LogType::Exception, "Object reference not set"), errors + 1);
        // The trail ends at "Parent off": the event, Pick and the hiding come before the counter
        // is needed, and no points follow.
        EXPECT_EQ(trail, (Trail{"event Item", "pick by Player", "item off", "Parent off"}));
        EXPECT_TRUE(events.points.empty());
        Leave(player);
    }
    // Accounts for the two exceptions, one from each round of the loop.
    world.log().Expect(eng::LogType::Exception, "Object reference not set", 2);
}

}  // namespace
}  // namespace combat::test
