/*
 * Checks the game's weapons frame by frame, at 1/64 s per step, so 64 steps make a second. Melee
 * and projectile weapons are registered as prefabs and handed to a player, and the tests act on
 * the copy the player holds. The bomb and the timed explosive run on their own fuse as soon as
 * they are spawned. Timing tests look at the last step before a change and at the step that brings
 * it, so a shift of one frame shows up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "camera/Lensrig2D.h"
#include "camera/extensions/Shake.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/weapons/Projectile.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "foundation/pools/PoolableObject.h"
#include "foundation/pools/SimpleObjectPooler.h"
#include "game/weapons/GameBomb.h"
#include "game/weapons/GameMeleeWeapon.h"
#include "game/weapons/ShakingProjectileWeapon.h"
#include "game/weapons/TimedExplosive.h"
#include "tests/combat/weapons/WeaponFixture.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using game::GameMeleeWeapon;
using Shapes = GameMeleeWeapon::MeleeDamageAreaShapes;

/// Marks a copy of an effect prefab.
class EffectMark : public eng::MonoBehaviour {
    // It has no behaviour: the tests count blasts by looking for objects of this type.
    ENG_COMPONENT(EffectMark, eng::MonoBehaviour)
};

// Registers the prefab on first use and hands it out afterwards, so several explosives can ask for
// it without adding the name twice.
Ref<GameObject> EffectPrefab() {
    if (!eng::PrefabRegistry::Contains("Blast")) {
        eng::PrefabRegistry::Add("Blast", [](GameObject& go) { go.AddComponent<EffectMark>(); });
    }
    return eng::PrefabRegistry::Get("Blast");
}

class GameWeapons : public combat::test::WeaponFixture {
protected:
    // The projectile weapon test recognises the shake by its warning, so a Shake has to be in the
    // scene before the shot.
    void SpawnShake() {
        world.Spawn("Rig", [](GameObject& go) {
            go.AddComponent<eng::Camera>()->SetOrthographicSize(5.0f);
            go.AddComponent<camera::Lensrig2D>();
            go.AddComponent<camera::Shake>();
        });
    }

    /// The player holding a copy of the sword; `configure` runs on the prefab's weapon first.
    Ref<GameMeleeWeapon> ArmSword(const std::function<void(GameMeleeWeapon&)>& configure = {}) {
        if (!eng::PrefabRegistry::Contains("Sword")) {
            eng::PrefabRegistry::Add("Sword", [](GameObject& go) { go.AddComponent<GameMeleeWeapon>(); });
        }
        const Ref<GameMeleeWeapon> sword = eng::PrefabRegistry::Get("Sword")->GetComponent<GameMeleeWeapon>();
        // The changes land on the registered prefab, so they must come before the player gets a
        // copy. They also stay there for later calls in the same test.
        if (configure) configure(*sword);
        // One player is reused, so a second call swaps the weapon in the same hands.
        if (player == nullptr) player = SpawnPlayer();
        handle = player->GetComponent<combat::CharacterHandleWeapon>();
        handle->ChangeWeapon(sword, "sword");
        // The held copy and not the prefab: only the copy has an owner and takes part in the
        // world's steps.
        return eng::RefCast<GameMeleeWeapon>(handle->CurrentWeapon);
    }

    // The area object exists all the time; its collider being enabled is what makes it live.
    static bool Armed(const Ref<GameMeleeWeapon>& sword) { return sword->DamageAreaCollider()->enabled(); }
};

TEST_F(GameWeapons, TheMeleeWeaponBuildsOneDisarmedAreaOwnedByItsOwner) {
    // The second round replaces the first sword, so the area is built anew from the changed
    // settings.
    for (const Shapes shape : {Shapes::Rectangle, Shapes::Circle}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const Ref<GameMeleeWeapon> sword = ArmSword([&](GameMeleeWeapon& w) {
            w.hitAreaShape = shape;
            w.hitAreaSize = {2.0f, 1.5f};
            w.hitAreaOffset = {1.5f, 0.25f};
            w.hitLayers = 1 << 9;
            w.hitDamage = 4;
            w.knockbackStyle = combat::KnockbackType::AddForce;
            w.knockbackPush = {6.0f, 3.0f};
            w.targetInvincibility = 0.75f;
        });
        ASSERT_NE(sword, nullptr);
        const Ref<GameObject> area = sword->DamageArea();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->transform()->parent(), sword->transform());
        EXPECT_EQ(area->name(), sword->gameObject()->name() + GameMeleeWeapon::AreaNameSuffix);
        const Ref<eng::Collider2D> collider = sword->DamageAreaCollider();
        EXPECT_TRUE(collider->isTrigger());
        EXPECT_FALSE(collider->enabled());
        EXPECT_TRUE(area->GetComponent<eng::Rigidbody2D>()->isKinematic());
        // The two shapes carry the offset differently. The box keeps it in the collider and its
        // object stays at the weapon's position; the circle moves the object instead, with the
        // offset turned by the weapon's rotation.
        if (shape == Shapes::Rectangle) {
            const Ref<eng::BoxCollider2D> box = eng::RefCast<eng::BoxCollider2D>(collider);
            EXPECT_EQ(box->offset(), Vector2(1.5f, 0.25f));
            EXPECT_EQ(box->size(), Vector2(2.0f, 1.5f));
            EXPECT_EQ(area->transform()->position(), sword->transform()->position());
        } else {
            // Half of the 2.0 given in hitAreaSize, which describes the full extent of the area.
            EXPECT_EQ(eng::RefCast<eng::CircleCollider2D>(collider)->radius(), 1.0f);
            EXPECT_EQ(
                area->transform()->position(),
                sword->transform()->position() + sword->transform()->rotation() * Vector3(1.5f, 0.25f, 0.0f));
        }
        const Ref<combat::DamageOnTouch> damage = sword->DamageAreaDamageOnTouch();
        // The mask is taken over as bits: 1 << 9 is 512, which stands for layer 9 alone.
        EXPECT_EQ(static_cast<int>(damage->TargetLayerMask), 1 << 9);
        EXPECT_EQ(damage->DamageCaused, 4);
        EXPECT_EQ(damage->DamageCausedKnockbackType, combat::KnockbackType::AddForce);
        EXPECT_EQ(damage->DamageCausedKnockbackForce, Vector2(6.0f, 3.0f));
        EXPECT_EQ(damage->InvincibilityDuration, 0.75f);
        EXPECT_EQ(damage->Owner, player->gameObject());
        EXPECT_EQ(area->GetComponents<combat::DamageOnTouch>().size(), 1u);
    }
}

// The default hit duration is one second, 64 steps. After arming, 32 + 31 = 63 steps leave the
// area live and the 64th ends it.
TEST_F(GameWeapons, AMeleeAttackArmsTheAreaTheFrameAfterTheUseForItsHitDurationOnce) {
    const Ref<GameMeleeWeapon> sword = ArmSword();
    sword->WeaponUse();
    EXPECT_FALSE(Armed(sword)) << "a wind-up of 0 still lasts one frame";
    world.Step();
    EXPECT_TRUE(Armed(sword));
    world.Step(32);
    sword->WeaponUse();  // during the attack: changes nothing
    world.Step(31);
    EXPECT_TRUE(Armed(sword)) << "63/64 s after arming";
    world.Step();
    EXPECT_FALSE(Armed(sword)) << "the first frame a full second after arming";
    // Long enough for a queued second attack to arm the area, and short enough that its 64 steps
    // would not be over yet.
    world.Step(40);
    EXPECT_FALSE(Armed(sword)) << "the use during the attack started no second one";
    sword->WeaponUse();
    world.Step();
    EXPECT_TRUE(Armed(sword));
}

TEST_F(GameWeapons, TheLungePushesTheOwnerTheWayItFacesAsTheAreaArms) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        const Ref<GameMeleeWeapon> sword = ArmSword([](GameMeleeWeapon& w) {
            w.lungeOnAttack = true;
            w.lungeForce = 8.0f;
            // 0.25 s is 16 steps: after 15 the owner still stands, and the 16th arms the area and
            // pushes in the same frame.
            w.windUp = 0.25f;
        });
        player->SetIsFacingRight(right);
        const Ref<character::TalonfieldController> controller =
            player->GetComponent<character::TalonfieldController>();
        // Clears what the previous round's lunge left, so the zero speed checked below belongs to
        // this attack.
        controller->SetHorizontalForce(0.0f);
        sword->WeaponUse();
        world.Step(15);
        EXPECT_EQ(controller->Speed().x, 0.0f);
        world.Step();
        EXPECT_TRUE(Armed(sword));
        // The force of 8 is applied with the sign of the facing direction, which was set after the
        // weapon was handed over. It has to be read at the time of the push.
        EXPECT_EQ(controller->Speed().x, right ? 8.0f : -8.0f);
        // 70 steps outlast the 64 of the hit duration, so this attack is over before the next
        // round swaps the sword.
        world.Step(70);
    }
}

TEST_F(GameWeapons, AMeleeWeaponDeactivatedMidAttackLeavesNoLiveAreaAndAttacksAgain) {
    const Ref<GameMeleeWeapon> sword = ArmSword();
    sword->WeaponUse();
    world.Step();
    ASSERT_TRUE(Armed(sword));
    // Deactivating cuts the attack off before its own disarming step, so the weapon has to switch
    // the area off itself.
    sword->gameObject()->SetActive(false);
    EXPECT_FALSE(Armed(sword));
    sword->gameObject()->SetActive(true);
    // Activating again must not bring the cut-off attack back; the 80 steps cover more than its
    // full length.
    world.Step(80);
    EXPECT_FALSE(Armed(sword));
    sword->WeaponUse();
    world.Step();
    EXPECT_TRUE(Armed(sword)) << "the stopped attack no longer counts as running";
}

TEST_F(GameWeapons, TheShakingProjectileWeaponFiresThenShakesWithItsPreset) {
    SpawnShake();
    eng::PrefabRegistry::Add("Pellet", [](GameObject& go) {
        go.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
        eng::AddKinematicBody2D(go);
        go.AddComponent<eng::SpriteRenderer>();
        go.AddComponent<combat::Projectile>()->Reset();
    });
    eng::PrefabRegistry::Add("ShakyGun", [](GameObject& go) {
        const auto pooler = go.AddComponent<foundation::SimpleObjectPooler>();
        pooler->GameObjectToPool = eng::PrefabRegistry::Get("Pellet");
        // With two pellets in the pool, a count of one flying shows that a shot takes a single
        // pellet and not the whole pool.
        pooler->PoolSize = 2;
        go.AddComponent<game::ShakingProjectileWeapon>()->shakePreset = "Recoil";
    });
    player = SpawnPlayer();
    handle = player->GetComponent<combat::CharacterHandleWeapon>();
    handle->ChangeWeapon(eng::PrefabRegistry::Get("ShakyGun")->GetComponent<combat::Weapon>(), "gun");
    const Ref<combat::Weapon> gun = handle->CurrentWeapon;
    gun->WeaponUse();
    // Pellets waiting in the pool are inactive, so the active ones are those that were fired.
    int flying = 0;
    for (const Ref<GameObject>& copy :
         gun->GetComponent<foundation::SimpleObjectPooler>()->pooledGameObjects()) {
        if (copy->activeSelf()) ++flying;
    }
    EXPECT_EQ(flying, 1);
    // No preset of this name is set up, so the warning proves that the weapon passed its own
    // preset name to the shake, once for one shot.
    EXPECT_EQ(world.log().Count(LogType::Warning, "Shake: no shake preset named Recoil"), 1);
    EXPECT_EQ(eng::RefCast<game::ShakingProjectileWeapon>(gun)->shakePreset, "Recoil");
}

TEST_F(GameWeapons, TheGameBombPlaysItsExplosionGroupAtTheBomb) {
    world.Spawn("Bomb", [](GameObject& go) {
        go.AddComponent<eng::SpriteRenderer>();
        const Ref<GameObject> area = GameObject::Create("Area");
        area->transform()->SetParent(go.transform(), false);
        area->AddComponent<eng::BoxCollider2D>();
        const auto created = go.AddComponent<game::GameBomb>();
        created->DamageAreaCollider = area->GetComponent<eng::BoxCollider2D>();
        created->explosionSoundGroup = "Kaboom";
    });
    // Drops the sounds recorded while the fixture and the bomb were set up, so the list holds only
    // what the fuse brings.
    sounds->calls.clear();
    world.Step(127);
    EXPECT_TRUE(sounds->calls.empty());
    // The 128th step completes 2 s. The recorded line also names the bomb, which shows where the
    // sound was placed.
    world.Step();
    EXPECT_EQ(sounds->calls, (std::vector<std::string>{"play Kaboom at Bomb"}));
}

// An explosive needs neither a player nor a weapon handler, so this fixture has just a world.
class TimedExplosives : public ::testing::Test {
protected:
    TimedExplosives() { world.LockPhysicsToFrames(true); }

    /// An active explosive with its area on a child, built as a pooled prefab copy would be.
    Ref<game::TimedExplosive> SpawnMine(bool withArea, bool poolable) {
        return world
            .Spawn("Mine",
                   [&](GameObject& go) {
                       // An uneven scale, so the test can find it again on the blast effect, which
                       // has to take over the size of the explosive.
                       go.transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
                       go.AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 0.5f});
                       if (poolable) {
                           const auto pooled = go.AddComponent<foundation::PoolableObject>();
                           // Set in order to be overridden: the explosive brings it to 0, so that
                           // its own timing decides when the object goes back.
                           pooled->LifeTime = 5.0f;
                           pooled->Reset();
                       }
                       const auto mine = go.AddComponent<game::TimedExplosive>();
                       mine->blastEffect = EffectPrefab();
                       if (withArea) {
                           const Ref<GameObject> area = GameObject::Create("Area");
                           area->transform()->SetParent(go.transform(), false);
                           // Assigned while the object is still being built, because the explosive
                           // checks for its area early and switches itself off without one.
                           mine->blastArea = area->AddComponent<eng::CircleCollider2D>();
                       }
                   })
            ->GetComponent<game::TimedExplosive>();
    }

    // Effect copies stay in the world, so this is the number of blasts so far.
    static int Effects() { return static_cast<int>(eng::Object::FindObjectsOfType<EffectMark>().size()); }

    eng::test::TestWorld world;
};

TEST_F(TimedExplosives, BlowsOnTheFusesLastUpdateGoesBackAfterTheBlastAndWaitsAgainWhenReused) {
    const Ref<game::TimedExplosive> mine = SpawnMine(true, true);
    const Ref<eng::Collider2D> area = mine->blastArea;
    // The second round runs on the same object after reuse and expects the same numbers, so
    // anything left over from the first blast would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(area->isTrigger());
        EXPECT_FALSE(area->enabled());
        EXPECT_EQ(mine->GetComponent<foundation::PoolableObject>()->LifeTime, 0.0f);
        world.Step(127);
        EXPECT_FALSE(area->enabled());
        EXPECT_EQ(Effects(), round);
        world.Step();  // the 128th update: 2.0 s
        EXPECT_TRUE(area->enabled());
        // An ASSERT, because the line below reads the last element and needs at least one.
        ASSERT_EQ(Effects(), round + 1);
        EXPECT_EQ(eng::Object::FindObjectsOfType<EffectMark>().back()->transform()->localScale(),
                  Vector3(2.0f, 2.0f, 1.0f));
        // 128 + 63 = 191 steps. The blast lasts one second after the 2 s fuse, so the object goes
        // at step 192, 3 s in all.
        world.Step(63);
        EXPECT_TRUE(mine->gameObject()->activeSelf());
        world.Step();  // the 192nd
        EXPECT_FALSE(mine->gameObject()->activeSelf()) << "handed back to its pool";
        mine->gameObject()->SetActive(true);  // taken from the pool again
    }
}

// The explosive disables itself when it finds no area. Switching the object off and on must
// neither start the fuse nor repeat the warning.
TEST_F(TimedExplosives, WithoutAnAreaItWarnsOnceAndNeverBlows) {
    const Ref<game::TimedExplosive> mine = SpawnMine(false, true);
    EXPECT_FALSE(mine->enabled());
    // 300 steps are about 4.7 s, well past the 3 s that fuse and blast take together.
    world.Step(300);
    mine->gameObject()->SetActive(false);
    mine->gameObject()->SetActive(true);
    world.Step(300);
    EXPECT_EQ(Effects(), 0);
    // Nothing hands the object back either: with the component disabled it just stays in the
    // world.
    EXPECT_TRUE(mine->gameObject()->activeSelf());
    // The object's name stands between two fixed parts, so the line tells which explosive lacks
    // its area.
    EXPECT_EQ(world.log().Count(LogType::Warning, std::string(game::TimedExplosive::NoAreaLineStart) +
                                                      "Mine" + game::TimedExplosive::NoAreaLineEnd),
              1);
}

TEST_F(TimedExplosives, WithoutAPoolableComponentItDeactivatesItselfAfterTheBlast) {
    const Ref<game::TimedExplosive> mine = SpawnMine(true, false);
    // The same timing as with a pool: the blast came at step 128, and step 191 is the last one
    // with the object active.
    world.Step(191);
    EXPECT_TRUE(mine->gameObject()->activeSelf());
    EXPECT_EQ(Effects(), 1);
    world.Step();
    EXPECT_FALSE(mine->gameObject()->activeSelf());
}

}  // namespace
