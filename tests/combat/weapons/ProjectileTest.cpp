/*
 * Checks how a projectile weapon spawns, aims and reuses pooled bullets, down to damage on its own
 * shooter. A bullet prefab is registered when the fixture is built; ArmGun then registers the gun
 * prefab, tunes its weapon and has the player equip it. Both prefabs are shared state, so bullet
 * settings are made before ArmGun, ahead of the pool being filled. The tests then fire the held
 * copy and read the active objects of its pool through Flying. Frames last 1/64 s, which lets many
 * timings and speeds be compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "character/Health.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/weapons/Projectile.h"
#include "combat/weapons/ProjectileWeapon.h"
#include "engine/core/LogSink.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/pools/SimpleObjectPooler.h"
#include "tests/combat/weapons/WeaponFixture.h"

namespace combat::test {
namespace {

using eng::Ref;
using eng::Vector3;

constexpr int kPlayerLayer = 20;

// A projectile weapon prefab whose pool of `poolSize` (not growing) holds bullets: a 0.5 x 0.5 trigger, a
// kinematic body, a sprite, a damage zone hitting the player's layer and a projectile.
class Projectiles : public WeaponFixture {
protected:
    static constexpr const char* kGunPrefab = "Gun";
    static constexpr const char* kBulletPrefab = "Bullet";

    Projectiles() {
        eng::PrefabRegistry::Add(kBulletPrefab, [](eng::GameObject& go) {
            go.AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 0.5f});
            go.GetComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
            eng::AddKinematicBody2D(go);
            go.AddComponent<eng::SpriteRenderer>();
            const auto damage = go.AddComponent<DamageOnTouch>();
            // The mask carries one bit per layer, so layer 20 becomes 1 << 20 = 1048576. The bare
            // number 20 is binary 10100 and would select layers 2 and 4.
            damage->TargetLayerMask = 1 << kPlayerLayer;
            damage->DamageCaused = 1;
            go.AddComponent<Projectile>()->Reset();
        });
        // This is the prefab's own component and not a flying copy, so a test that changes it
        // changes what the pool is later filled with.
        bullet = eng::PrefabRegistry::Get(kBulletPrefab)->GetComponent<Projectile>();
    }

    /// The player holding a copy of the gun; `configure` runs on the prefab's weapon first.
    Ref<ProjectileWeapon> ArmGun(const std::function<void(ProjectileWeapon&)>& configure = {},
                                 int poolSize = 3, const char* pooled = kBulletPrefab) {
        // The registered builder outlives this call, so it captures an owned string and not the
        // caller's pointer.
        const std::string pooledName = pooled;
        // The gun prefab is built once per test. On a second call poolSize and pooled have no
        // effect, and fields set by an earlier configure are still in place.
        if (!eng::PrefabRegistry::Contains(kGunPrefab)) {
            eng::PrefabRegistry::Add(kGunPrefab, [pooledName, poolSize](eng::GameObject& go) {
                const auto pooler = go.AddComponent<foundation::SimpleObjectPooler>();
                pooler->GameObjectToPool = eng::PrefabRegistry::Get(pooledName);
                pooler->PoolSize = poolSize;
                pooler->PoolCanExpand = false;
                go.AddComponent<ProjectileWeapon>();
            });
        }
        const Ref<ProjectileWeapon> gun =
            eng::PrefabRegistry::Get(kGunPrefab)->GetComponent<ProjectileWeapon>();
        // The even spread is set again on each call, ahead of configure, so that a test gets
        // repeatable angles unless it asks otherwise.
        gun->RandomSpread = false;
        // The default argument is an empty std::function, which tests as false; calling it would
        // throw std::bad_function_call.
        if (configure) configure(*gun);
        // A player the test has already spawned is kept, which is how a test turns it left or
        // gives it health before the gun is equipped.
        if (player == nullptr) player = SpawnPlayer();
        handle = player->GetComponent<CharacterHandleWeapon>();
        handle->ChangeWeapon(gun, "gun");
        // The returned weapon is the one in the player's hands, not the prefab's: log lines name
        // it "Gun(Clone)". Tests have to act on this one.
        return eng::RefCast<ProjectileWeapon>(handle->CurrentWeapon);
    }

    /// The copies of the weapon's pool that are out, in creation order.
    static std::vector<Ref<Projectile>> Flying(const Ref<ProjectileWeapon>& gun) {
        std::vector<Ref<Projectile>> out;
        for (const Ref<eng::GameObject>& copy :
             gun->GetComponent<foundation::SimpleObjectPooler>()->pooledGameObjects()) {
            if (copy->activeSelf()) out.push_back(copy->GetComponent<Projectile>());
        }
        return out;
    }

    static Vector3 Rotated(float degrees) {
        return eng::Quaternion::Euler(0.0f, 0.0f, degrees) * Vector3::right();
    }

    // The projectile on the bullet prefab, the template for the pool's copies.
    Ref<Projectile> bullet;
};

TEST_F(Projectiles, AnEvenSpreadLeavesFromOneSpawnPointFromMinusToPlusTheSpread) {
    const Ref<ProjectileWeapon> gun = ArmGun([](ProjectileWeapon& w) {
        w.ProjectilesPerShot = 3;
        w.Spread = {0.0f, 0.0f, 30.0f};
        w.ProjectileSpawnOffset = {1.0f, 0.5f, 0.0f};
    });
    gun->transform()->SetRotation(eng::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    gun->WeaponUse();
    // The offset turns with the weapon: at 90 degrees (1, 0.5) becomes (-0.5, 1) from the weapon's
    // position.
    const Vector3 spawn =
        gun->transform()->position() + gun->transform()->rotation() * Vector3(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(gun->SpawnPosition, spawn);
    const std::vector<Ref<Projectile>> shots = Flying(gun);
    // An ASSERT, since the loop below indexes three shots and would read past the end of a shorter
    // vector.
    ASSERT_EQ(shots.size(), 3u);
    // Three shots across -30 to 30 are 60 / 2 = 30 degrees apart. They are relative to the weapon,
    // so with it turned by 90 they fly at 60, 90 and 120 degrees.
    const float angles[] = {-30.0f, 0.0f, 30.0f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots[i]->transform()->position(), spawn);
        EXPECT_EQ(shots[i]->Direction,
                  eng::Quaternion::Euler(0.0f, 0.0f, angles[i]) * gun->transform()->right());
        EXPECT_TRUE(shots[i]->weapon() == gun);
        EXPECT_TRUE(shots[i]->owner() == player->gameObject());
    }
}

TEST_F(Projectiles, ASingleEvenlySpreadProjectileFliesStraight) {
    const Ref<ProjectileWeapon> gun = ArmGun([](ProjectileWeapon& w) { w.Spread = {10.0f, 20.0f, 30.0f}; });
    gun->WeaponUse();
    const std::vector<Ref<Projectile>> shots = Flying(gun);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->Direction, Vector3::right());
    // Spacing shots evenly between two ends divides by the count less one, which is zero for a
    // single shot; this rules out a NaN direction coming from that.
    EXPECT_FALSE(std::isnan(shots[0]->Direction.x));
}

TEST_F(Projectiles, AFlippedWeaponSpawnsMirroredAndFiresBackwardsWithItsProjectilesFlipped) {
    player = SpawnPlayer();
    // The player faces left before the gun is equipped, so the weapon is already flipped when the
    // test first looks at it.
    player->Face(character::FacingDirections::Left);
    const Ref<ProjectileWeapon> gun = ArmGun([](ProjectileWeapon& w) {
        w.ProjectileSpawnOffset = {1.0f, 0.5f, 0.0f};
    });
    ASSERT_TRUE(gun->Flipped());
    gun->WeaponUse();
    // Only x is mirrored here: subtracting (1, -0.5) puts the spawn point at (-1, 0.5) from the
    // weapon, still above it.
    EXPECT_EQ(gun->SpawnPosition, gun->transform()->position() - Vector3(1.0f, -0.5f, 0.0f));
    const std::vector<Ref<Projectile>> shots = Flying(gun);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->Direction, -Vector3::right());
    EXPECT_TRUE(shots[0]->GetComponent<eng::SpriteRenderer>()->flipX());

    // Without flipping on turns the offset is mirrored through the weapon only.
    const Ref<ProjectileWeapon> plain =
        ArmGun([](ProjectileWeapon& w) { w.FlipWeaponOnCharacterFlip = false; });
    // The spawn point is computed without firing. The offset (1, 0.5) is left on the prefab by the
    // first ArmGun, and now both axes are negated, giving (-1, -0.5).
    plain->DetermineSpawnPosition();
    EXPECT_EQ(plain->SpawnPosition, plain->transform()->position() - Vector3(1.0f, 0.5f, 0.0f));
}

TEST_F(Projectiles, ASpeedOfTenMovesOneUnitASecondAndAccelerationAddsToIt) {
    bullet->Speed = 10.0f;
    const Ref<ProjectileWeapon> gun = ArmGun();
    gun->WeaponUse();
    const Ref<Projectile> shot = Flying(gun).at(0);
    const Vector3 start = shot->transform()->position();
    // 64 frames of 1/64 s make one second, and a speed of 10 covers one unit in it, so Speed
    // counts tenths of a unit per second.
    world.Step(64);
    EXPECT_EQ(shot->transform()->position(), start + Vector3(1.0f, 0.0f, 0.0f));

    // One frame adds 64 * 1/64 = 1 to the speed of 10. Powers of two keep the sum exact, so it can
    // be compared with EXPECT_EQ.
    shot->Acceleration = 64.0f;
    world.Step();
    EXPECT_EQ(shot->Speed, 11.0f);
}

// Adds a shooter that can be hurt. SpawnShooter has to run before ArmGun, which would otherwise
// spawn a player of its own.
class OwnerDamage : public Projectiles {
protected:
    /// A player on its layer with 10 health, standing where its gun fires.
    void SpawnShooter() {
        // ArmGun looks up CharacterHandleWeapon on the player, so a player built with its own
        // setup must be given one here.
        player = SpawnPlayer([](eng::GameObject& go) {
            go.AddComponent<character::Health>();
            go.AddComponent<CharacterHandleWeapon>();
        });
    }
    int Health() const { return player->GetComponent<character::Health>()->CurrentHealth; }
};

TEST_F(OwnerDamage, TheShooterIsNeverHitWithoutDamageOwner) {
    SpawnShooter();
    bullet->InitialInvulnerabilityDuration = 0.5f;
    const Ref<ProjectileWeapon> gun = ArmGun();
    gun->WeaponUse();
    // 128 frames are 2 s, well past the 0.5 s of invulnerability, so it is not the timer that
    // still protects the shooter.
    world.Step(128);
    EXPECT_EQ(Health(), 10);
    EXPECT_EQ(Flying(gun).at(0)->GetComponent<DamageOnTouch>()->IgnoredGameObjects().size(), 1u);
}

TEST_F(OwnerDamage, WithDamageOwnerTheShooterIsHitOnceTheInitialInvulnerabilityIsOver) {
    SpawnShooter();
    bullet->DamageOwner = true;
    bullet->InitialInvulnerabilityDuration = 0.5f;
    const Ref<ProjectileWeapon> gun = ArmGun();
    gun->WeaponUse();
    // 31 frames are about 0.484 s, the last whole frame before the invulnerability of 0.5 s runs
    // out.
    world.Step(31);
    EXPECT_EQ(Health(), 10);
    int frames = 31;
    // The count goes on from 31 so that it gives the frame of the hit; the cap of 40 ends the loop
    // if no hit comes.
    while (Health() == 10 && frames < 40) {
        world.Step();
        ++frames;
    }
    // Reachable again at 0.5 s (frame 32), hit at the next physics step.
    EXPECT_EQ(frames, 33);
    EXPECT_EQ(Health(), 9);

    // Fired again, the same projectile ignores the shooter once: the entry is not added twice.
    const Ref<Projectile> shot = Flying(gun).at(0);
    shot->Destroy();
    gun->WeaponUse();
    EXPECT_EQ(shot->GetComponent<DamageOnTouch>()->IgnoredGameObjects().size(), 1u);
}

TEST_F(Projectiles, AReusedProjectileGetsItsInitialStateBackButKeepsItsLastDirection) {
    bullet->Speed = 5.0f;
    bullet->Acceleration = 64.0f;
    bullet->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
    player = SpawnPlayer();
    player->Face(character::FacingDirections::Left);
    // With a pool of one, the copy under test is the only one there is.
    const Ref<ProjectileWeapon> gun = ArmGun({}, 1);
    gun->WeaponUse();
    const Ref<Projectile> shot = Flying(gun).at(0);
    // An acceleration of 64 adds about 1 per frame, so four frames take the speed clearly away
    // from its initial 5. The lines below disturb the facing and the scale by hand, giving the
    // reset something to undo.
    world.Step(4);
    ASSERT_TRUE(shot->GetComponent<eng::SpriteRenderer>()->flipX());
    shot->ProjectileIsFacingRight = false;
    shot->transform()->SetLocalScale({3.0f, 3.0f, 1.0f});
    ASSERT_NE(shot->Speed, 5.0f);

    shot->Destroy();
    // The copy is switched on directly and not through WeaponUse, so the weapon gives it no new
    // direction and what is left in Direction is what the projectile itself kept.
    shot->gameObject()->SetActive(true);
    EXPECT_EQ(shot->Speed, 5.0f);
    EXPECT_TRUE(shot->ProjectileIsFacingRight);
    EXPECT_FALSE(shot->GetComponent<eng::SpriteRenderer>()->flipX());
    EXPECT_EQ(shot->transform()->localScale(), Vector3(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(shot->Direction, -Vector3::right());
}

TEST_F(Projectiles, AnEmptyPoolStillGivesTheUsesFeedbackAndSpawnsNothing) {
    const Ref<ProjectileWeapon> gun = ArmGun(
        [](ProjectileWeapon& w) {
            w.WeaponUsedSound = "Bang";
            w.FlashOnUse = true;
        },
        1);
    // The first use takes the only bullet, and since the pool can't grow the second finds none.
    // Both uses still flash and play the sound, while one bullet is out.
    gun->WeaponUse();
    gun->WeaponUse();
    EXPECT_EQ(Flying(gun).size(), 1u);
    EXPECT_EQ(events.flashes.size(), 2u);
    EXPECT_EQ(sounds->calls, (Log{"play Bang at Gun(Clone)", "play Bang at Gun(Clone)"}));
}

TEST_F(Projectiles, AWeaponWithoutAPoolerWarnsOnceAndSpawnsNothing) {
    eng::PrefabRegistry::Add("Bare", [](eng::GameObject& go) { go.AddComponent<ProjectileWeapon>(); });
    // The expectation is set before the weapon is equipped and used, and names the held copy, not
    // the prefab.
    world.log().Expect(eng::LogType::Warning,
                       "Bare(Clone)" + std::string(ProjectileWeapon::kNoPoolerWarning));
    player = SpawnPlayer();
    handle = player->GetComponent<CharacterHandleWeapon>();
    handle->ChangeWeapon(eng::PrefabRegistry::Get("Bare")->GetComponent<ProjectileWeapon>(), "");
    const Ref<ProjectileWeapon> gun = eng::RefCast<ProjectileWeapon>(handle->CurrentWeapon);
    gun->WeaponUse();
    // A second attempt, made directly after WeaponUse, returns null; the one warning expected
    // above has to cover both.
    EXPECT_TRUE(gun->SpawnProjectile(Vector3::zero(), 0, 1) == nullptr);
}

TEST_F(Projectiles, APooledObjectWithoutPoolableObjectIsAnErrorNamingTheWeapon) {
    // The pooled object has a collider and nothing else, so the pool can hand it out but it lacks
    // the component the weapon needs.
    eng::PrefabRegistry::Add("Rock", [](eng::GameObject& go) { go.AddComponent<eng::BoxCollider2D>(); });
    const Ref<ProjectileWeapon> gun =
        ArmGun([](ProjectileWeapon& w) { w.TriggerMode = Weapon::TriggerModes::SemiAuto; }, 3, "Rock");
    world.log().Expect(eng::LogType::Exception,
                       "Gun(Clone)" + std::string(ProjectileWeapon::kNotPoolableError));
    // The shot goes through the input and the world's frames, not a direct WeaponUse, so that the
    // error arises inside the weapon's state handling and the state it leaves behind can be read.
    gun->WeaponInputStart();
    input->shoot = ButtonStates::ButtonPressed;
    world.Step(2);
    // The use stops at the error: nothing spawned, and the state never reached the wait.
    EXPECT_EQ(gun->WeaponState->CurrentState(), WeaponStates::Use);
    EXPECT_FALSE(
        gun->GetComponent<foundation::SimpleObjectPooler>()->pooledGameObjects().at(0)->activeSelf());
}

}  // namespace
}  // namespace combat::test
