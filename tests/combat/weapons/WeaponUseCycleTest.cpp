/*
 * Follows a weapon through its states one world step at a time, checking when each change comes,
 * what it uses up and what it tells the owner, the sounds and the combo. A typical test arms a
 * configured copy of the prefab, starts it and counts passes until a state is reached. The counts
 * fit a step of 1/64 s, so a delay of one second takes 64 passes. Derived fixtures add helpers for
 * magazine requests and for the owner's movement, and the logs are cleared after set-up where a
 * test compares them whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "combat/inventory/CharacterInventory.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/weapons/ComboWeapon.h"
#include "combat/weapons/WeaponAmmo.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/combat/weapons/WeaponFixture.h"

namespace combat::test {
namespace {

using eng::Ref;
using eng::Vector3;

class WeaponUseCycle : public WeaponFixture {
protected:
    /// Steps until the weapon's state is `state`, returning the number of passes (0 if never within max).
    int PassesUntil(const Ref<RecordingWeapon>& weapon, WeaponStates state, int max = 400) {
        // Steps before it looks, so a weapon already in the wanted state has to be found there
        // again after a pass. Counting from 1 leaves 0 free to mean failure, which no expected
        // count in these tests equals.
        for (int pass = 1; pass <= max; ++pass) {
            world.Step();
            if (State(weapon) == state) return pass;
        }
        return 0;
    }
};

// The semi-automatic use cycle with the button held from the press on.
TEST_F(WeaponUseCycle, SemiAutoUsesOnceOnTheSecondPassAndStopsAfterTheTimeBetweenUses) {
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) {
        w.TriggerMode = Weapon::TriggerModes::SemiAuto;
        w.WeaponStartSound = "Start";
        w.WeaponUsedSound = "Used";
        w.WeaponStopSound = "Stop";
        w.FlashOnUse = true;
        w.ShakeCameraOnUse = true;
        w.gameObject()->AddComponent<eng::ParticleSystem>();
        // The checks below read the particle system of the armed copy, so the entry in this list
        // has to lead to the copy's own system for it to start playing.
        w.ParticleEffects = {w.gameObject()->GetComponent<eng::ParticleSystem>()};
    });
    const Ref<eng::ParticleSystem> particles = weapon->GetComponent<eng::ParticleSystem>();
    EXPECT_FALSE(particles->isPlaying());
    // Emptied after arming, so that the state list begins with the press and can be compared in
    // full at the end.
    events.states.clear();
    sounds->calls.clear();

    weapon->WeaponInputStart();
    EXPECT_EQ(State(weapon), WeaponStates::Start);
    EXPECT_EQ(sounds->calls, (Log{"play Start at TestWeapon(Clone)"}));

    // Held from the press on, so the release rule never stops it early.
    input->shoot = ButtonStates::ButtonPressed;
    // The first pass only moves from Start to Use, with no use counted yet. The second carries out
    // the use with its flash, shake, particles and sound, and enters the wait.
    world.Step();
    EXPECT_EQ(State(weapon), WeaponStates::Use);
    EXPECT_EQ(weapon->uses, 0);
    world.Step();
    EXPECT_EQ(State(weapon), WeaponStates::DelayBetweenUses);
    EXPECT_EQ(weapon->uses, 1);
    EXPECT_TRUE(particles->isPlaying());
    ASSERT_EQ(events.flashes.size(), 1u);
    EXPECT_EQ(events.flashes[0], eng::Color::white());
    EXPECT_EQ(camera->shakes, (std::vector<Vector3>{{1.5f, 0.5f, 1.0f}}));
    EXPECT_EQ(sounds->calls.back(), "play Used at TestWeapon(Clone)");

    // The wait is entered on pass 2 and lasts 64 passes, so Stop comes on pass 66 and Idle on pass
    // 67.
    EXPECT_EQ(PassesUntil(weapon, WeaponStates::Stop), 64) << "pass 66 stops";
    EXPECT_EQ(sounds->calls.back(), "play Stop at TestWeapon(Clone)");
    world.Step();
    EXPECT_EQ(State(weapon), WeaponStates::Idle);
    EXPECT_EQ(weapon->uses, 1);
    EXPECT_EQ(events.states, (std::vector<WeaponStates>{WeaponStates::Start, WeaponStates::Use,
                                                        WeaponStates::DelayBetweenUses, WeaponStates::Stop,
                                                        WeaponStates::Idle}));
}

TEST_F(WeaponUseCycle, TheTimeBetweenUsesFollowsTheUpgradeMultiplier) {
    const Ref<FakeUpgrades> upgrades =
        world
            .Spawn("Upgrades",
                   [](eng::GameObject& go) { go.AddComponent<FakeUpgrades>()->timeBetweenUses = 0.5f; })
            ->GetComponent<FakeUpgrades>();
    character::UpgradeValues::Register(upgrades);
    const Ref<RecordingWeapon> weapon =
        Arm([](RecordingWeapon& w) { w.TriggerMode = Weapon::TriggerModes::SemiAuto; });
    Press();
    // Two passes lead to the wait, and the multiplier of 0.5 shortens that from 64 passes to 32: 2
    // + 32 = 34.
    EXPECT_EQ(PassesUntil(weapon, WeaponStates::Stop), 34);
}

TEST_F(WeaponUseCycle, AutoKeepsUsingWhileHeldAndStopsAtTheEndOfTheRunningWaitOnceReleased) {
    const Ref<RecordingWeapon> weapon = Arm();
    Press();
    std::vector<int> usePasses;
    for (int pass = 1; pass <= 140; ++pass) {
        const int before = weapon->uses;
        world.Step();
        if (weapon->uses != before) usePasses.push_back(pass);
    }
    // Uses are 65 passes apart, 64 for the wait and one more to carry out the next use: 2 + 65 =
    // 67 and 67 + 65 = 132.
    EXPECT_EQ(usePasses, (std::vector<int>{2, 67, 132}));

    // Pass 140 is 8 passes into the wait that started at pass 132.
    weapon->WeaponInputStop();
    // The release does not cut the running wait short. It ends 64 passes after pass 132, at pass
    // 196, which is 56 passes from here, and no fourth use follows.
    EXPECT_EQ(State(weapon), WeaponStates::DelayBetweenUses);
    EXPECT_EQ(PassesUntil(weapon, WeaponStates::Stop), 56);
    EXPECT_EQ(weapon->uses, 3);
}

TEST_F(WeaponUseCycle, NoCountdownMovesAtTimeScaleZero) {
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) {
        w.TriggerMode = Weapon::TriggerModes::SemiAuto;
        w.DelayBeforeUse = 0.1f;
    });
    Press();
    world.Step();
    EXPECT_EQ(State(weapon), WeaponStates::DelayBeforeUse);
    world.SetTimeScale(0.0f);
    // Two hundred passes at scale 0 take nothing off the countdown. Once time runs again the full
    // 0.1 s is still to go, which is 6.4 steps of 1/64 s, so Use is reached on the seventh pass.
    world.Step(200);
    EXPECT_EQ(State(weapon), WeaponStates::DelayBeforeUse);
    world.SetTimeScale(1.0f);
    EXPECT_EQ(PassesUntil(weapon, WeaponStates::Use), 7) << "0.1 s of countdown left";
}

class WeaponMagazine : public WeaponUseCycle {
protected:
    /// One shoot request from Idle: turned on and run to where the request lands.
    WeaponStates Request(const Ref<RecordingWeapon>& weapon) {
        // One pass is enough for the ammunition check to choose between Use, ReloadNeeded and
        // ReloadStart. It stops short of the pass that would carry out the use.
        weapon->WeaponInputStart();
        world.Step();
        return State(weapon);
    }
    /// Back to Idle from a use.
    void Finish(const Ref<RecordingWeapon>& weapon) {
        weapon->TurnWeaponOff();
        world.Step();
        // ASSERT needs a function that returns void, and a failure leaves only this helper: the
        // calling test goes on.
        ASSERT_EQ(State(weapon), WeaponStates::Idle);
    }
};

TEST_F(WeaponMagazine, AnEmptyMagazineRefusesTheUseOrReloadsWithAutoReload) {
    for (const bool autoReload : {false, true}) {
        SCOPED_TRACE(autoReload ? "auto reload" : "no auto reload");
        const Ref<RecordingWeapon> weapon = Arm([&](RecordingWeapon& w) {
            w.MagazineBased = true;
            w.MagazineSize = 2;
            w.AutoReload = autoReload;
            w.WeaponReloadNeededSound = "Empty";
        });
        // Set-up fills the magazine to its size. A round is taken on entering Use, before the use
        // itself is carried out, so the count already reads 1 after the first request and 0 after
        // the second.
        EXPECT_EQ(weapon->CurrentAmmoLoaded, 2);
        EXPECT_EQ(Request(weapon), WeaponStates::Use);
        EXPECT_EQ(weapon->CurrentAmmoLoaded, 1);
        Finish(weapon);
        EXPECT_EQ(Request(weapon), WeaponStates::Use);
        EXPECT_EQ(weapon->CurrentAmmoLoaded, 0);
        Finish(weapon);
        // Drops what the two uses logged, so that the sound of the refusal stands alone in the
        // comparison below.
        sounds->calls.clear();
        if (autoReload) {
            EXPECT_EQ(Request(weapon), WeaponStates::ReloadStart);
            EXPECT_TRUE(weapon->Reloading());
        } else {
            EXPECT_EQ(Request(weapon), WeaponStates::ReloadNeeded);
            // ReloadNeeded lasts one pass, which plays its sound and falls back to Idle, ready for
            // another request.
            world.Step();
            EXPECT_EQ(State(weapon), WeaponStates::Idle);
            EXPECT_EQ(sounds->calls, (Log{"play Empty at TestWeapon(Clone)"}));
        }
    }
}

TEST_F(WeaponMagazine, AReloadTakesTheScaledReloadTimeAndRefillsTheMagazine) {
    const Ref<FakeUpgrades> upgrades =
        world.Spawn("Upgrades", [](eng::GameObject& go) { go.AddComponent<FakeUpgrades>()->reload = 0.5f; })
            ->GetComponent<FakeUpgrades>();
    character::UpgradeValues::Register(upgrades);
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) {
        w.MagazineBased = true;
        w.MagazineSize = 2;
        w.ReloadTime = 2.0f;
        w.WeaponStopSound = "Stop";
        w.WeaponReloadSound = "Reload";
        w.WeaponUsedFollowingSound = "Hum";
    });
    weapon->CurrentAmmoLoaded = 0;
    sounds->calls.clear();
    events.states.clear();

    weapon->InitiateReloadWeapon();
    EXPECT_EQ(State(weapon), WeaponStates::ReloadStart);
    // The pass out of ReloadStart silences the following sound first, then plays the stop and the
    // reload sound; the comparison fixes that order.
    world.Step();
    EXPECT_EQ(State(weapon), WeaponStates::Reload);
    EXPECT_EQ(sounds->calls, (Log{"stop Hum of TestWeapon(Clone)", "play Stop at TestWeapon(Clone)",
                                  "play Reload at TestWeapon(Clone)"}));

    // Neither a start nor a shoot request gets through a reload.
    weapon->WeaponInputStart();
    weapon->ShootRequest();
    EXPECT_EQ(State(weapon), WeaponStates::Reload);

    // The 2 s reload time times 0.5 is one second, or 64 passes counted from the entry into
    // Reload. Without the multiplier it would take 128.
    EXPECT_EQ(PassesUntil(weapon, WeaponStates::ReloadStop), 64);
    world.Step();
    EXPECT_EQ(State(weapon), WeaponStates::Idle);
    EXPECT_EQ(weapon->CurrentAmmoLoaded, 2);
    EXPECT_FALSE(weapon->Reloading());
    // The start and the shoot request made during the reload left no trace: the list holds the
    // four steps of the reload and nothing else.
    EXPECT_EQ(events.states, (std::vector<WeaponStates>{WeaponStates::ReloadStart, WeaponStates::Reload,
                                                        WeaponStates::ReloadStop, WeaponStates::Idle}));
}

TEST_F(WeaponMagazine, OneLoadedRoundFiresAShotThatUsesMoreAndLeavesTheCountBelowZero) {
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) {
        w.MagazineBased = true;
        w.MagazineSize = 2;
        w.AmmoConsumedPerShot = 3;
    });
    // The magazine holds 2 and a shot costs 3, so the weapon still fires and the count becomes 2 -
    // 3 = -1. A count below zero is refused like an empty magazine.
    EXPECT_EQ(Request(weapon), WeaponStates::Use);
    EXPECT_EQ(weapon->CurrentAmmoLoaded, -1);
    Finish(weapon);
    EXPECT_EQ(Request(weapon), WeaponStates::ReloadNeeded);
}

// A recording stand-in for the ammunition drawn from an inventory.
class ScriptedAmmo : public WeaponAmmo {
    ENG_COMPONENT(ScriptedAmmo, WeaponAmmo)
public:
    bool enough = true;
    int asked = 0;
    // Gives the scripted answer and counts the question, without taking ammunition or asking the
    // base class.
    bool EnoughAmmoToFire() override {
        ++asked;
        return enough;
    }
};

TEST_F(WeaponMagazine, WithWeaponAmmoTheAmmunitionDecidesAndTheMagazineIsLeftAlone) {
    struct Row {
        bool magazine;
        bool enough;
        bool autoReload;
        WeaponStates expected;
    };
    // With too little ammunition, AutoReload leads to ReloadStart only when the weapon has a
    // magazine. In the last row the flag is on without one, and the request ends in ReloadNeeded.
    const Row rows[] = {
        {true, true, false, WeaponStates::Use},           {true, false, false, WeaponStates::ReloadNeeded},
        {true, false, true, WeaponStates::ReloadStart},   {false, true, false, WeaponStates::Use},
        {false, false, true, WeaponStates::ReloadNeeded},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.magazine) + std::to_string(row.enough) +
                     std::to_string(row.autoReload));
        const Ref<RecordingWeapon> weapon = Arm([&](RecordingWeapon& w) {
            // The prefab keeps the component from the row before, so it is added once; a second
            // one would leave it unclear which of them the weapon asks.
            if (w.GetComponent<ScriptedAmmo>() == nullptr) w.gameObject()->AddComponent<ScriptedAmmo>();
            w.MagazineBased = row.magazine;
            w.AutoReload = row.autoReload;
            w.CurrentAmmoLoaded = 7;
        });
        const Ref<ScriptedAmmo> ammo = weapon->GetComponent<ScriptedAmmo>();
        ammo->enough = row.enough;
        EXPECT_EQ(weapon->CurrentAmmoLoaded, 7) << "not refilled with WeaponAmmo";
        EXPECT_EQ(Request(weapon), row.expected);
        // The weapon must put the question exactly once per request, and must not have asked
        // during set-up.
        EXPECT_EQ(ammo->asked, 1);
        EXPECT_EQ(weapon->CurrentAmmoLoaded, 7);
    }
}

class OwnerMovement : public WeaponUseCycle {
protected:
    Ref<character::CharacterHorizontalMovement> Movement() {
        return player->GetComponent<character::CharacterHorizontalMovement>();
    }
};

TEST_F(OwnerMovement, TheMultiplierInUseHoldsFromTurnOnUntilTurnOff) {
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) {
        w.ModifyMovementWhileInUse = true;
        w.MovementMultiplier = 0.5f;
    });
    // The multiplier applies as soon as the weapon is turned on, before a pass has run, and
    // TurnWeaponOff puts it back to 1 just as directly.
    weapon->WeaponInputStart();
    EXPECT_EQ(Movement()->MovementSpeedMultiplier(), 0.5f);
    // Held so that the ability does not turn the weapon off during the ten passes, which would
    // restore the multiplier too early.
    input->shoot = ButtonStates::ButtonPressed;
    world.Step(10);
    EXPECT_EQ(Movement()->MovementSpeedMultiplier(), 0.5f);
    weapon->TurnWeaponOff();
    EXPECT_EQ(Movement()->MovementSpeedMultiplier(), 1.0f);
}

TEST_F(OwnerMovement, TheIdleMultiplierIsForcedOnEveryIdlePass) {
    Arm([](RecordingWeapon& w) {
        w.ApplyIdleMovementMultiplier = true;
        w.IdleMovementMultiplier = 0.2f;
    });
    for (int pass = 0; pass < 3; ++pass) {
        // Spoils the value before each pass. Finding 0.2 afterwards shows that the idle pass
        // writes it again and does not rely on what was set earlier.
        Movement()->SetMovementSpeedMultiplier(3.0f);
        world.Step();
        EXPECT_EQ(Movement()->MovementSpeedMultiplier(), 0.2f);
    }
}

TEST_F(OwnerMovement, PreventingMovementStopsTheOwnerUntilTurnOff) {
    const Ref<RecordingWeapon> weapon =
        Arm([](RecordingWeapon& w) { w.PreventHorizontalMovementWhileInUse = true; });
    const Ref<character::TalonfieldController> controller =
        player->GetComponent<character::TalonfieldController>();
    // Speed on both axes, so the check for zero shows that starting the weapon also stops the
    // vertical 2 and not just the horizontal 3.
    controller->SetForce({3.0f, 2.0f});
    Movement()->SetHorizontalMove(1.0f);
    weapon->WeaponInputStart();
    EXPECT_EQ(controller->Speed(), eng::Vector2::zero());
    EXPECT_TRUE(Movement()->MovementForbidden());
    input->shoot = ButtonStates::ButtonPressed;
    world.Step(5);
    EXPECT_TRUE(Movement()->MovementForbidden());
    weapon->TurnWeaponOff();
    EXPECT_FALSE(Movement()->MovementForbidden());
}

TEST_F(OwnerMovement, TheWeaponStandsAtTheAttachmentPlusItsOffsetMirroredOnceFlipped) {
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) {
        // With the owner at (3, 1) the weapon stands at 3 + 0.5 = 3.5 and 1 + 0.2 = 1.2. Facing
        // left mirrors x alone: 3 - 0.5 = 2.5, while y stays at 1.2.
        w.WeaponAttachmentOffset = {0.5f, 0.2f, 0.0f};
    });
    player->transform()->SetPosition({3.0f, 1.0f, 0.0f});
    world.Step();
    EXPECT_EQ(weapon->transform()->position(), Vector3(3.5f, 1.2f, 0.0f));
    player->Face(character::FacingDirections::Left);
    world.Step();
    EXPECT_TRUE(weapon->Flipped());
    EXPECT_EQ(weapon->transform()->position(), Vector3(2.5f, 1.2f, 0.0f));
}

TEST_F(OwnerMovement, TurningOffAnIdleWeaponOnlyRestoresTheMultiplier) {
    const Ref<RecordingWeapon> weapon = Arm();
    events.states.clear();
    sounds->calls.clear();
    // This 4 was not set by the weapon, yet turning off replaces it with 1. For an idle weapon the
    // reset is the one effect: no state change is sent and no stop sound is played.
    Movement()->SetMovementSpeedMultiplier(4.0f);
    weapon->TurnWeaponOff();
    EXPECT_EQ(Movement()->MovementSpeedMultiplier(), 1.0f);
    EXPECT_TRUE(events.states.empty());
    EXPECT_TRUE(sounds->calls.empty());
}

TEST_F(WeaponUseCycle, TheFollowingUsedSoundPlaysOnEachUseAndStopsForThisWeaponOnly) {
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) {
        w.TriggerMode = Weapon::TriggerModes::SemiAuto;
        w.WeaponUsedFollowingSound = "Hum";
        w.PlayUsedFollowingSound = true;
    });
    Press();
    // The use is carried out on the second pass, and the following sound begins there. Turning off
    // then stops it by sound and weapon name.
    world.Step(2);
    EXPECT_EQ(sounds->calls, (Log{"follow Hum at TestWeapon(Clone)"}));
    weapon->TurnWeaponOff();
    EXPECT_EQ(sounds->calls.back(), "stop Hum of TestWeapon(Clone)");
}

// The real combo, writing down what the weapon tells it.
class RecordingCombo : public ComboWeapon {
    ENG_COMPONENT(RecordingCombo, ComboWeapon)
public:
    Log calls;
    // The overrides log first and then run the base, so a recorded method that the base calls in
    // turn would appear after its caller.
    void Initialization() override {
        calls.push_back("Initialization");
        ComboWeapon::Initialization();
    }
    void WeaponStarted(Ref<Weapon> weapon) override {
        calls.push_back("WeaponStarted " + weapon->gameObject()->name());
        ComboWeapon::WeaponStarted(weapon);
    }
    void WeaponStopped(Ref<Weapon> weapon) override {
        calls.push_back("WeaponStopped " + weapon->gameObject()->name());
        ComboWeapon::WeaponStopped(weapon);
    }
    void FlipUnusedWeapons() override {
        calls.push_back("FlipUnusedWeapons");
        ComboWeapon::FlipUnusedWeapons();
    }
};

TEST_F(WeaponUseCycle, TheComboIsToldOfSetUpStartsStopsAndTurns) {
    prefab->gameObject()->AddComponent<RecordingCombo>();
    const Ref<RecordingWeapon> weapon = Arm();
    weapon->WeaponInputStart();
    weapon->TurnWeaponOff();
    player->Face(character::FacingDirections::Left);
    // Compared as a whole, so the list also shows that each event is reported once and that the
    // turn to the left reaches the combo after the stop.
    EXPECT_EQ(weapon->GetComponent<RecordingCombo>()->calls,
              (Log{"Initialization", "WeaponStarted TestWeapon(Clone)", "WeaponStopped TestWeapon(Clone)",
                   "FlipUnusedWeapons"}));
}

// Stands in for the gravity ability: the character turned by a fixed angle.
class TurnedGravity : public character::CharacterGravity {
    ENG_COMPONENT(TurnedGravity, character::CharacterGravity)
public:
    float angle = 90.0f;
    float GravityAngle() const override { return angle; }
};

TEST_F(WeaponUseCycle, TheAttachmentOffsetTurnsWithTheOwnersGravity) {
    player = SpawnPlayer([](eng::GameObject& go) {
        go.AddComponent<TurnedGravity>();
        go.AddComponent<CharacterHandleWeapon>();
    });
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) {
        w.WeaponAttachmentOffset = {1.0f, 0.0f, 3.0f};
    });
    world.Step();
    // A turn of 90 degrees carries x into y, so the offset (1, 0) becomes (0, 1). The tolerance
    // covers rounding, as the cosine of 90 degrees does not come out as exactly 0 in floating
    // point. The offset's z of 3 is left out of the position.
    const Vector3 at = weapon->transform()->position();
    EXPECT_NEAR(at.x, 0.0f, 1e-6f);
    EXPECT_NEAR(at.y, 1.0f, 1e-6f);
    EXPECT_EQ(at.z, 0.0f);
}

// The weapon inventory holding "gun" items in slots 1 and 2.
Ref<Inventory> SpawnWeaponInventory(eng::test::TestWorld& world) {
    const Ref<Inventory> inventory =
        world.Spawn("Weapons", [](eng::GameObject& go) { go.AddComponent<Inventory>()->Content.resize(3); })
            ->GetComponent<Inventory>();
    const Ref<InventoryItem> gun = eng::ScriptableObject::CreateInstance<InventoryItem>();
    gun->ItemID = "gun";
    const Ref<InventoryItem> knife = eng::ScriptableObject::CreateInstance<InventoryItem>();
    knife->ItemID = "knife";
    // Each slot gets its own copy, so the two guns share an id but are separate objects and one
    // can go without the other. The knife in front shows that the search goes by id and not by the
    // first filled slot.
    inventory->Content = {knife->Copy(), gun->Copy(), gun->Copy()};
    return inventory;
}

TEST_F(WeaponUseCycle, AnEmptyWeaponDestroysItselfAndTheFirstItemOfItsIdAfterTheDelay) {
    player = SpawnPlayer([](eng::GameObject& go) {
        go.AddComponent<CharacterHandleWeapon>();
        go.AddComponent<CharacterInventory>();
    });
    const Ref<Inventory> inventory = SpawnWeaponInventory(world);
    player->GetComponent<CharacterInventory>()->SetWeaponInventory(inventory);
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) { w.AutoDestroyWhenEmptyDelay = 0.5f; });
    weapon->StartCoroutine(weapon->WeaponDestruction());
    // A delay of 0.5 s is 32 steps of 1/64 s: after 31 nothing has happened, and the next one
    // removes both the item and the weapon.
    world.Step(31);
    EXPECT_TRUE(weapon != nullptr);
    EXPECT_EQ(inventory->IndexesOf("gun"), (std::vector<int>{1, 2}));
    world.Step();
    EXPECT_EQ(inventory->IndexesOf("gun"), (std::vector<int>{2}));
    // The slot is emptied and not closed up, which is why the second gun keeps index 2.
    EXPECT_TRUE(inventory->Content[1] == nullptr);
    EXPECT_EQ(inventory->IndexesOf("knife"), (std::vector<int>{0}));
    EXPECT_TRUE(weapon == nullptr);
}

}  // namespace
}  // namespace combat::test
