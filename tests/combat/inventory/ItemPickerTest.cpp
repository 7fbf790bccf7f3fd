/*
 * Moves a player body onto and off a pickable object and checks what passes from that object into
 * the main inventory. The fixture starts with two slots, the first holding a full stack of three
 * gems, so one slot is left for a pick. A visit places the player on the picker, steps the world
 * so the trigger is noticed, then parks the player far away so that the next visit is a new entry.
 * Outcomes are read from the raised events, the slots, the units left on the picker and the counts
 * of its hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/InventoryPickableItem.h"
#include "combat/inventory/ItemPicker.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/PrefabRegistry.h"
#include "tests/combat/inventory/InventoryFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

// The pickers stand at x 3 or 4, so a player parked at x 100 touches none of them.
constexpr float kFarAway = 100.0f;

// Counts its fail and success hooks.
class CountingPicker : public InventoryPickableItem {
    ENG_COMPONENT(CountingPicker, InventoryPickableItem)
public:
    int fails = 0;
    int successes = 0;

protected:
    void PickFail() override { ++fails; }
    void PickSuccess() override {
        ++successes;
        // The base hook runs as well, so counting does not replace the normal work of a successful
        // pick. PickFail above counts and does nothing else.
        InventoryPickableItem::PickSuccess();
    }
};

class ItemPickers : public InventoryFixture {
protected:
    ItemPickers() {
        // A low stack limit makes a pick split: with slot 0 full, slot 1 takes at most three
        // units.
        gem->MaximumStack = 3;
        main = SpawnInventory(kMainInventoryName, 2);
        Put(*main, 0, gem, 3);
        player = world.Spawn("Player", [](GameObject& go) {
            go.SetTag(ItemPicker::kPlayerTag);
            go.transform()->SetPosition({kFarAway, 0.0f, 0.0f});
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            // The player carries the body and the picker just a trigger box, so the contact
            // between them depends on this line.
            eng::AddKinematicBody2D(go);
        });
    }

    Ref<CountingPicker> SpawnPicker(int quantity, Vector3 at = {3.0f, 1.0f, 0.0f}) {
        const Ref<CountingPicker> picker = world
                                               .Spawn("Gems",
                                                      [&](GameObject& go) {
                                                          go.transform()->SetPosition(at);
                                                          const auto box =
                                                              go.AddComponent<eng::BoxCollider2D>();
                                                          box->SetSize({1.0f, 1.0f});
                                                          box->SetIsTrigger(true);
                                                          const auto p = go.AddComponent<CountingPicker>();
                                                          // Item and quantity are set inside the spawn
                                                          // callback, before the step below gives the new
                                                          // object its first frame.
                                                          p->Item = gem;
                                                          p->Quantity = quantity;
                                                      })
                                               ->GetComponent<CountingPicker>();
        world.Step();
        return picker;
    }

    // The player walks into the picker, then out again.
    void Visit(const Ref<CountingPicker>& picker, const Ref<GameObject>& who) {
        // The player is put exactly on the picker, so their 1 x 1 boxes overlap fully wherever the
        // picker was spawned. Two frames on either side give the world time to notice the entry
        // and the exit.
        who->transform()->SetPosition(picker->transform()->position());
        world.Step(2);
        who->transform()->SetPosition({kFarAway, 0.0f, 0.0f});
        world.Step(2);
    }
    void Visit(const Ref<CountingPicker>& picker) { Visit(picker, player); }

    Ref<Inventory> main;
    Ref<GameObject> player;
};

TEST_F(ItemPickers, APickTakesWhatFitsAndLeavesTheRestForLater) {
    // Of five gems three fill slot 1 and 2 stay on the picker, which the event quantity and the
    // remaining quantity both show.
    const Ref<CountingPicker> picker = SpawnPicker(5);
    events.Clear();
    Visit(picker);
    ASSERT_EQ(events.inventory.size(), 2u);  // the pick, then the inventory's change
    EXPECT_EQ(events.inventory[0].InventoryEventType, InventoryEventType::Pick);
    EXPECT_EQ(events.inventory[0].Quantity, 3);
    EXPECT_EQ(Slots(*main), (Log{"gem 3", "gem 3"}));
    EXPECT_EQ(picker->Quantity, 2);
    EXPECT_EQ(picker->successes, 1);

    // No free slot now: refused, the object keeps its units.
    events.Clear();
    Visit(picker);
    EXPECT_EQ(picker->fails, 1);
    EXPECT_TRUE(events.inventory.empty());
    EXPECT_EQ(picker->Quantity, 2);

    // Allowed when full: a pick of nothing, and the item's hook still runs.
    const Ref<HookedItem> charm = RegisterItem<HookedItem>("charm", [](HookedItem&) {});
    picker->Item = charm;
    // No charm is in the inventory and both slots are full of gems, so not one unit can go in. The
    // pick still counts as a success with quantity 0, and the picker keeps its 2 units.
    picker->PickableIfInventoryIsFull = true;
    events.Clear();
    Visit(picker);
    ASSERT_EQ(events.Count(InventoryEventType::Pick), 1);
    EXPECT_EQ(events.inventory[0].Quantity, 0);
    EXPECT_EQ(picker->Quantity, 2);
    EXPECT_EQ(picker->successes, 2);
    EXPECT_EQ(Slots(*main), (Log{"gem 3", "gem 3"}));
}

TEST_F(ItemPickers, OnlyThePlayerPicksAndOnlyIntoAnInventoryThatExists) {
    const Ref<CountingPicker> picker = SpawnPicker(1);
    // The crate has the same box and body as the player but no player tag, so the tag is what
    // decides.
    const Ref<GameObject> other = world.Spawn("Crate", [](GameObject& go) {
        go.transform()->SetPosition({kFarAway, 5.0f, 0.0f});
        go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
        eng::AddKinematicBody2D(go);
    });
    events.Clear();
    Visit(picker, other);
    EXPECT_TRUE(events.inventory.empty());

    // A target that cannot be found differs from a full inventory: neither the fail hook nor the
    // success hook runs, and the unit stays on the picker.
    for (const char* target : {"", "Nowhere"}) {
        SCOPED_TRACE(target);
        // The picker refers to this same gem, so the change reaches it without spawning a new one.
        gem->TargetInventoryName = target;
        Visit(picker);
        EXPECT_TRUE(events.inventory.empty());
        EXPECT_EQ(picker->fails, 0);
        EXPECT_EQ(picker->Quantity, 1);
    }
    EXPECT_EQ(picker->successes, 0);
}

TEST_F(ItemPickers, ADepletedObjectHidesOnlyAfterItsLastUnit) {
    main->Content[0] = nullptr;
    const Ref<CountingPicker> picker = SpawnPicker(4);
    picker->DisableObjectWhenDepleted = true;
    // With slot 0 emptied and the inventory cut to one slot, three of the four gems fit and one
    // remains, so the object has to stay active.
    main->Resize(1);
    Visit(picker);  // 3 of 4 fit
    EXPECT_TRUE(picker->gameObject()->activeSelf());
    // The added slot takes the fourth gem. The quantity reaches 0 and the object is switched off.
    main->Resize(2);
    Visit(picker);
    EXPECT_EQ(picker->Quantity, 0);
    EXPECT_FALSE(picker->gameObject()->activeSelf());
    EXPECT_EQ(Slots(*main), (Log{"gem 3", "gem 1"}));
}

TEST_F(ItemPickers, APickableItemShowsItsEffectAndPlaysItsSoundWhereItIsPicked) {
    main->Content[1] = nullptr;
    eng::PrefabRegistry::Add("Sparkle", [](GameObject&) {});
    // A position other than the default of SpawnPicker and away from the origin, so an effect or
    // sound made elsewhere would not match.
    const Ref<CountingPicker> picker = SpawnPicker(1, {4.0f, 2.0f, 0.0f});
    picker->PickEffect = eng::PrefabRegistry::Get("Sparkle");
    picker->PickSfx = eng::AudioClip::Create("chime", 44100, 1, 44100);
    Visit(picker);
    // The name of the copy, not of the prefab, is searched for, so finding it proves that an
    // instance was made.
    const Ref<GameObject> sparkle = GameObject::Find("Sparkle(Clone)");
    ASSERT_TRUE(sparkle != nullptr);
    EXPECT_EQ(sparkle->transform()->position(), (Vector3{4.0f, 2.0f, 0.0f}));
    bool played = false;
    // Other audio sources may exist, so one source has to match in both clip and position for the
    // sound to count as played.
    for (const Ref<eng::AudioSource>& source : eng::Object::FindObjectsOfType<eng::AudioSource>()) {
        played = played || (source->clip() == picker->PickSfx &&
                            source->transform()->position() == Vector3{4.0f, 2.0f, 0.0f});
    }
    EXPECT_TRUE(played);
}

}  // namespace
}  // namespace combat::test
