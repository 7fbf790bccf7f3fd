/*
 * Tests when a melee weapon's damage area hurts and how a combo passes from one weapon to the
 * next. The melee tests set fields on a sword prefab and then equip from it, so those settings
 * have to come before ArmSword. They read the target's health frame by frame to find when the area
 * was open. The combo tests equip one object that carries several weapons, stop the weapons by
 * hand and check which one the handle holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/Health.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/inventory/CharacterInventory.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/ComboWeapon.h"
#include "combat/weapons/MeleeWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/PrefabRegistry.h"
#include "tests/combat/weapons/WeaponFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

constexpr int kTargetLayer = 21;
// Length of one frame; it turns seconds into steps and sets the slack in the timing checks.
constexpr float kFrame = 1.0f / 64.0f;

// Writes down when each use happened.
class TimedMelee : public MeleeWeapon {
    ENG_COMPONENT(TimedMelee, MeleeWeapon)
public:
    std::vector<float> uses;
    void WeaponUse() override {
        // Noted before the base class decides what to do, so a use that starts no attack is listed
        // too.
        uses.push_back(eng::Time::time());
        MeleeWeapon::WeaponUse();
    }
};

class MeleeWeapons : public WeaponFixture {
protected:
    MeleeWeapons() {
        eng::PrefabRegistry::Add("Sword", [](GameObject& go) {
            const auto sword = go.AddComponent<TimedMelee>();
            sword->TriggerMode = Weapon::TriggerModes::SemiAuto;
            sword->TargetLayerMask = 1 << kTargetLayer;
            sword->DamageCaused = 1;
            // Without invincibility the target can be hurt again in the next frame, so the run of
            // hits traces how long the area stays open.
            sword->InvincibilityDuration = 0.0f;
        });
        swordPrefab = eng::PrefabRegistry::Get("Sword")->GetComponent<TimedMelee>();
    }

    Ref<TimedMelee> ArmSword() {
        // A player that the test has already spawned is kept, so it can be moved or turned before
        // the weapon is made.
        if (player == nullptr) player = SpawnPlayer();
        handle = player->GetComponent<CharacterHandleWeapon>();
        handle->ChangeWeapon(swordPrefab, "sword");
        return eng::RefCast<TimedMelee>(handle->CurrentWeapon);
    }

    // A 1x1 target just inside the default area (x from 0.5 to 1.5).
    Ref<character::Health> SpawnTarget() {
        return world
            .Spawn("Target",
                   [](GameObject& go) {
                       go.SetLayer(kTargetLayer);
                       // Half a unit wide around x = 1.4, the box spans 1.15 to 1.65 and overlaps
                       // the area, which ends at 1.5, by 0.35.
                       go.transform()->SetPosition({1.4f, 0.0f, 0.0f});
                       go.AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 0.5f});
                       eng::AddKinematicBody2D(go);
                       const auto health = go.AddComponent<character::Health>();
                       // At 1 damage a hit, 100 health outlasts the hits of these tests, so the
                       // target does not die in the middle of a measurement.
                       health->InitialHealth = 100;
                       health->MaximumHealth = 100;
                   })
            ->GetComponent<character::Health>();
    }

    // Seconds after `since` of each frame in which the target lost health, over `seconds`.
    std::vector<float> HitTimes(const Ref<character::Health>& target, float since, float seconds) {
        std::vector<float> hits;
        // Rounded to the nearest whole frame: 0.25 s gives 16 and 0.6 s gives 38 (38.4 rounded
        // down). A plain cast could lose a frame when the quotient lands just under a whole
        // number.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            const int before = target->CurrentHealth;
            world.Step();
            // Compares health across one step, so several hits in the same frame count as one
            // entry.
            if (target->CurrentHealth < before) hits.push_back(eng::Time::time() - since);
        }
        return hits;
    }

    Ref<TimedMelee> swordPrefab;
};

TEST_F(MeleeWeapons, TheAreaIsOneClosedChildCarryingTheWeaponsDamage) {
    swordPrefab->AreaOffset = {1.5f, 0.25f};
    swordPrefab->AreaSize = {2.0f, 0.5f};
    swordPrefab->Knockback = KnockbackType::AddForce;
    swordPrefab->KnockbackForce = {4.0f, 3.0f};
    swordPrefab->DamageCaused = 7;
    swordPrefab->InvincibilityDuration = 0.25f;
    const Ref<TimedMelee> sword = ArmSword();
    sword->Initialization();  // again: still one area

    ASSERT_EQ(sword->transform()->childCount(), 1);
    const Ref<GameObject> area = sword->DamageArea();
    EXPECT_EQ(area->transform()->parent(), sword->transform());
    EXPECT_EQ(area->name(), sword->gameObject()->name() + std::string(MeleeWeapon::kDamageAreaSuffix));
    const Ref<eng::BoxCollider2D> box = area->GetComponent<eng::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->offset(), Vector2(1.5f, 0.25f));
    EXPECT_EQ(box->size(), Vector2(2.0f, 0.5f));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(area->GetComponent<eng::Rigidbody2D>()->isKinematic());
    // Apart from Owner, these values were set on the prefab, so the checks follow them from there
    // through the equipped weapon to its area.
    const DamageOnTouch& damage = *area->GetComponent<DamageOnTouch>();
    EXPECT_EQ(damage.TargetLayerMask.value, 1 << kTargetLayer);
    EXPECT_EQ(damage.DamageCaused, 7);
    EXPECT_EQ(damage.DamageCausedKnockbackType, KnockbackType::AddForce);
    EXPECT_EQ(damage.DamageCausedKnockbackForce, Vector2(4.0f, 3.0f));
    EXPECT_EQ(damage.InvincibilityDuration, 0.25f);
    EXPECT_EQ(damage.Owner, player->gameObject());
}

TEST_F(MeleeWeapons, ACircleAreaHasHalfTheWidthAsRadiusAndSitsAtTheTurnedOffset) {
    swordPrefab->DamageAreaShape = MeleeDamageAreaShapes::Circle;
    // The radius comes from the width alone: 2 / 2 = 1. The height of 5 would give 2.5, so a
    // mix-up of the two would show.
    swordPrefab->AreaSize = {2.0f, 5.0f};
    swordPrefab->AreaOffset = {1.0f, 0.0f};
    player = SpawnPlayer();
    player->transform()->SetPosition({3.0f, 2.0f, 0.0f});
    // A quarter turn takes the offset (1, 0) to (0, 1), which puts the area at (3, 2) + (0, 1) =
    // (3, 3). An offset left unturned would give (4, 2).
    player->transform()->SetRotation(eng::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    const Ref<TimedMelee> sword = ArmSword();
    const Ref<GameObject> area = sword->DamageArea();
    const Ref<eng::CircleCollider2D> circle = area->GetComponent<eng::CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(area->GetComponent<eng::BoxCollider2D>(), nullptr);
    EXPECT_EQ(circle->radius(), 1.0f);
    EXPECT_TRUE(circle->isTrigger());
    const Vector3 at = area->transform()->position();
    EXPECT_NEAR(at.x, 3.0f, 1e-5f);
    EXPECT_NEAR(at.y, 3.0f, 1e-5f);
}

TEST_F(MeleeWeapons, ATargetInTheAreaIsHurtOnlyWhileItIsOpenAndAUseDuringTheAttackOpensNoOther) {
    swordPrefab->InitialDelay = 0.2f;
    swordPrefab->ActiveDuration = 0.1f;
    const Ref<TimedMelee> sword = ArmSword();
    const Ref<character::Health> target = SpawnTarget();
    world.Step();
    Press();
    // The press goes through the input, so the use follows some frames later. Times are measured
    // from the recorded use, not from the press.
    ASSERT_TRUE(world.StepUntil([&] { return !sword->uses.empty(); }, 4));
    const float used = sword->uses.front();
    // 0.25 s ends inside the open window, which runs from 0.2 to 0.3 s after the use.
    std::vector<float> hits = HitTimes(target, used, 0.25f);
    sword->WeaponUse();  // 0.25 s in: during the attack
    // Covers the time up to about 0.84 s. A second area opened by the extra use would hurt between
    // 0.45 and 0.55 s and push the last hit past its limit.
    const std::vector<float> later = HitTimes(target, used, 0.6f);
    hits.insert(hits.end(), later.begin(), later.end());

    ASSERT_FALSE(hits.empty());
    EXPECT_GE(hits.front(), 0.2f - 1e-4f);
    // Two frames, about 0.031 s, leave room for the delay to end on a frame and for the physics
    // step that finds the target. Being early is not allowed beyond rounding.
    EXPECT_LE(hits.front(), 0.2f + 2 * kFrame);
    EXPECT_LE(hits.back(), 0.3f + 2 * kFrame);
    // The last hit must also come close to 0.3 s, so the extra use may not cut the running attack
    // short.
    EXPECT_GE(hits.back(), 0.3f - 2 * kFrame);
    EXPECT_FALSE(sword->AttackInProgress());
    EXPECT_FALSE(sword->DamageAreaCollider()->enabled());
}

TEST_F(MeleeWeapons, AWeaponDeactivatedMidAttackAttacksAgainOnItsNextUse) {
    swordPrefab->InitialDelay = 0.2f;
    swordPrefab->ActiveDuration = 0.1f;
    const Ref<TimedMelee> sword = ArmSword();
    const Ref<character::Health> target = SpawnTarget();
    world.Step();
    sword->WeaponUse();
    // Stops while the area is open, so deactivating the weapon has to close it.
    world.StepSeconds(0.25);
    sword->gameObject()->SetActive(false);
    EXPECT_FALSE(sword->DamageAreaCollider()->enabled());
    world.Step();
    sword->gameObject()->SetActive(true);
    // Read after the first attack was cut off, since its hits have already lowered the health.
    const int before = target->CurrentHealth;
    sword->WeaponUse();
    const std::vector<float> hits = HitTimes(target, eng::Time::time(), 0.5f);
    EXPECT_LT(target->CurrentHealth, before);
    ASSERT_FALSE(hits.empty());
    // The first hit comes a full delay after the new use. Leftover time from the cut attack would
    // have hurt the target sooner.
    EXPECT_GE(hits.front(), 0.2f - 1e-4f);
}

// Writes down the weapon changes a combo asks for.
class ComboHandle : public CharacterHandleWeapon {
    ENG_COMPONENT(ComboHandle, CharacterHandleWeapon)
public:
    Log changes;
    void ChangeWeapon(Ref<Weapon> newWeapon, std::string weaponID, bool combo) override {
        // Changes without the combo flag are passed on unlisted, so equipping in ArmCombo leaves
        // the list empty. The entry is written before the base class makes the change.
        if (combo) changes.push_back(newWeapon->GetComponents<Weapon>().size() > 0 ? Name(newWeapon) : "?");
        CharacterHandleWeapon::ChangeWeapon(newWeapon, std::move(weaponID), combo);
    }
    // The weapon's place among the object's weapons.
    static std::string Name(const Ref<Weapon>& weapon) {
        const std::vector<Ref<Weapon>> all = weapon->GetComponents<Weapon>();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The second weapon of a combo equipped as "combo" reads "weapon 1 combo", which
            // checks the place and the item id in one string.
            if (all[i] == weapon) return "weapon " + std::to_string(i) + " " + weapon->WeaponID();
        }
        return "?";
    }
};

class ComboWeapons : public WeaponFixture {
protected:
    void ArmCombo(int weapons) {
        eng::PrefabRegistry::Add("Combo", [weapons](GameObject& go) {
            // The weapons share one object, so a combo step changes which component is current and
            // not which object is held.
            for (int i = 0; i < weapons; ++i) go.AddComponent<RecordingWeapon>();
            go.AddComponent<ComboWeapon>();
        });
        player = SpawnPlayer([](GameObject& go) {
            go.AddComponent<ComboHandle>();
            go.AddComponent<CharacterInventory>();
        });
        // Finds the ComboHandle added above through its base class; the cast below gives the same
        // component its own type again.
        handle = player->GetComponent<CharacterHandleWeapon>();
        recorder = eng::RefCast<ComboHandle>(handle);
        handle->ChangeWeapon(eng::PrefabRegistry::Get("Combo")->GetComponent<Weapon>(), "combo");
        world.Step();
        // Taken from the equipped weapon and not from the prefab, because the tests act on the one
        // the player holds.
        combo = handle->CurrentWeapon->GetComponent<ComboWeapon>();
        all = handle->CurrentWeapon->GetComponents<Weapon>();
    }

    void Stop(int index) {
        // Start and stop in direct succession count as one finished use, with no input or weapon
        // timing involved.
        all[static_cast<std::size_t>(index)]->WeaponInputStart();
        all[static_cast<std::size_t>(index)]->TurnWeaponOff();
    }

    Ref<ComboHandle> recorder;
    Ref<ComboWeapon> combo;
    std::vector<Ref<Weapon>> all;
};

TEST_F(ComboWeapons, EachStopMovesToTheNextWeaponAndAPauseFallsBackToTheFirst) {
    ArmCombo(3);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(handle->CurrentWeapon, all[0]);
    for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(all[i]->Owner(), player);

    Stop(0);
    EXPECT_EQ(handle->CurrentWeapon, all[1]);
    // 0.3 s is within the pause allowed. The later checks place its end between 0.45 and 0.55 s
    // after the latest stop; counted from the first stop, 0.3 + 0.45 s would already be too long.
    world.StepSeconds(0.3);
    Stop(1);  // within the delay: on to the third
    EXPECT_EQ(handle->CurrentWeapon, all[2]);
    world.StepSeconds(0.45);
    EXPECT_EQ(handle->CurrentWeapon, all[2]);
    world.StepSeconds(0.1);
    EXPECT_EQ(handle->CurrentWeapon, all[0]);
    EXPECT_EQ(combo->CurrentWeaponIndex(), 0);
    // The first two changes come from the stops and the third from the pause running out.
    EXPECT_EQ(recorder->changes, (Log{"weapon 1 combo", "weapon 2 combo", "weapon 0 combo"}));

    // Starting a weapon stops the countdown; after the last comes the first.
    Stop(0);
    // Told directly: a started weapon's own cycle would stop it again within the pause.
    combo->WeaponStarted(all[1]);
    // About twice the pause after which the combo would otherwise fall back to the first weapon.
    world.StepSeconds(1.0);
    EXPECT_EQ(handle->CurrentWeapon, all[1]);
    Stop(1);
    // Stopping the third weapon wraps the index round to 0 at once, with no wait for the pause.
    Stop(2);
    EXPECT_EQ(handle->CurrentWeapon, all[0]);
}

// The combo is one item: a later weapon that runs empty still removes it from the weapon inventory.
TEST_F(ComboWeapons, EveryWeaponAnswersToTheItemTheComboWasEquippedUnder) {
    ArmCombo(3);
    const Ref<InventoryItem> item = eng::ScriptableObject::CreateInstance<InventoryItem>();
    item->ItemID = "combo";
    const Ref<Inventory> inventory =
        world.Spawn("Weapons", [](GameObject& go) { go.AddComponent<Inventory>()->Content.resize(1); })
            ->GetComponent<Inventory>();
    // The slot holds a copy whose id matches the one ArmCombo equipped under; that id links the
    // weapon in hand to this slot.
    inventory->Content[0] = item->Copy();
    player->GetComponent<CharacterInventory>()->SetWeaponInventory(inventory);
    for (const Ref<Weapon>& weapon : all) EXPECT_EQ(weapon->WeaponID(), "combo");

    Stop(0);
    ASSERT_EQ(handle->CurrentWeapon, all[1]);
    EXPECT_EQ(handle->CurrentWeapon->WeaponID(), "combo");
    all[1]->AutoDestroyWhenEmptyDelay = 0.0f;
    // Started directly, so no ammunition has to be used up. With the delay at 0 the removal is
    // done within the two steps below.
    all[1]->StartCoroutine(all[1]->WeaponDestruction());
    world.Step(2);
    EXPECT_TRUE(InventoryItem::IsNull(inventory->Content[0]));
    EXPECT_TRUE(handle->CurrentWeapon == nullptr);
}

TEST_F(ComboWeapons, ASingleWeaponComboNeverSwitches) {
    ArmCombo(1);
    const Ref<Weapon> only = handle->CurrentWeapon;
    Stop(0);
    world.StepSeconds(1.0);
    EXPECT_EQ(handle->CurrentWeapon, only);
    // Neither the stop nor the second that follows may ask for a change, not even one to the same
    // weapon.
    EXPECT_TRUE(recorder->changes.empty());
}

TEST_F(ComboWeapons, UnusedWeaponsFollowTheOwnersTurns) {
    ArmCombo(3);
    player->Face(character::FacingDirections::Left);
    // There is no step after the turn, so it must reach the weapons that are not in hand at once,
    // not when they are next drawn.
    EXPECT_TRUE(all[1]->Flipped());
    EXPECT_TRUE(all[2]->Flipped());
    player->Face(character::FacingDirections::Right);
    EXPECT_FALSE(all[1]->Flipped());
    EXPECT_FALSE(all[2]->Flipped());
}

}  // namespace
}  // namespace combat::test
