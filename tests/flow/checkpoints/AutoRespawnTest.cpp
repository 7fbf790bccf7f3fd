/*
 * Kills objects that carry an AutoRespawn and checks when and how they come back, either on their
 * own timer or together with the player at a checkpoint. SpawnRespawning builds the object and
 * logs its revives, Kill takes its health away in one call, and Shown and Effects read the
 * outcome. Time passes only while the world is stepped, so the timing checks rest on the fixture's
 * frames of 1/64 s. Where the player respawns, checkpoints and objects are spawned before the
 * level manager, so they are in place when it starts with the next frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Health.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "flow/checkpoints/AutoRespawn.h"
#include "flow/checkpoints/Checkpoint.h"
#include "tests/flow/checkpoints/CheckpointsFixture.h"

namespace flowtest::checkpoints {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using flow::AutoRespawn;

/// Any other script of the respawning object.
class OtherScript : public eng::MonoBehaviour {
    ENG_COMPONENT(OtherScript, eng::MonoBehaviour)
};

/// Marks the copies of the respawn effect.
class EffectMarker : public eng::MonoBehaviour {
    ENG_COMPONENT(EffectMarker, eng::MonoBehaviour)
};

// Respawning objects with health; with `parts` also a collider, a sprite, another script, a respawn
// effect and a respawn sound.
class AutoRespawnTest : public CheckpointsFixture {
protected:
    static constexpr const char* kEffect = "Sparkle";

    // The effect prefab is registered before a test spawns anything, because SpawnRespawning looks
    // it up by name while it builds an object.
    AutoRespawnTest() {
        eng::PrefabRegistry::Add(kEffect, [](GameObject& go) { go.AddComponent<EffectMarker>(); });
        clip = eng::AudioClip::Create("respawn", 4800, 1, 48000);
    }

    // A `duration` above zero selects the timed respawn, and zero leaves the object dead until the
    // player respawns. `build` runs last inside the spawn callback, so what it sets overrides the
    // values given here.
    Ref<AutoRespawn> SpawnRespawning(Vector3 position, float duration, bool parts,
                                     const std::function<void(AutoRespawn&)>& build = {}) {
        const Ref<eng::AudioClip> sfx = clip;
        const Ref<GameObject> object = world.Spawn("Crate", [&](GameObject& go) {
            go.transform()->SetPosition(position);
            if (parts) {
                go.transform()->SetLocalScale({2.0f, 3.0f, 1.0f});
                go.AddComponent<eng::BoxCollider2D>();
                go.AddComponent<eng::SpriteRenderer>();
            }
            // The tests expect CurrentHealth to be back at this 5 after a revive.
            go.AddComponent<character::Health>()->InitialHealth = 5;
            if (parts) go.AddComponent<OtherScript>();
            const auto respawn = go.AddComponent<AutoRespawn>();
            respawn->AutoRespawnDuration = duration;
            if (parts) {
                respawn->RespawnEffect = eng::PrefabRegistry::Get(kEffect);
                respawn->RespawnSfx = sfx;
            }
            if (build) build(*respawn);
        });
        const Ref<AutoRespawn> respawn = object->GetComponent<AutoRespawn>();
        // The name is read when the revive happens, not when the handler is added. An object
        // renamed after spawning is therefore logged under its new name, as "Near" is below.
        respawn->OnRevive += [this, respawn] { revives.push_back(respawn->gameObject()->name()); };
        return respawn;
    }

    // 100 damage against an initial health of 5 kills in one call. The tests check the object
    // right after it without a step, so they require the death to take effect inside the call.
    static void Kill(const Ref<AutoRespawn>& respawn) {
        respawn->GetComponent<character::Health>()->Damage(100, Ref<GameObject>(), 0.0f, 0.0f);
    }

    // Finds the copies that exist at this moment. The registered prefab is not counted: the first
    // test expects an empty list while its object already refers to the prefab.
    static std::vector<Ref<EffectMarker>> Effects() { return eng::Object::FindObjectsOfType<EffectMarker>(); }

    /// Whether the object's collider, renderer and scripts other than the auto-respawn are on.
    static bool Shown(const Ref<AutoRespawn>& respawn) {
        // Only for objects spawned with `parts`: the others have no collider, sprite or
        // OtherScript to read.
        const bool collider = respawn->GetComponent<eng::Collider2D>()->enabled();
        const bool renderer = respawn->GetComponent<eng::SpriteRenderer>()->enabled();
        const bool health = respawn->GetComponent<character::Health>()->enabled();
        const bool script = respawn->GetComponent<OtherScript>()->enabled();
        // The four switches must agree. A half-hidden object fails the test here, so a false
        // result without a failure means that all four are off.
        EXPECT_TRUE(collider == renderer && renderer == health && health == script)
            << "collider " << collider << ", renderer " << renderer << ", health " << health << ", script "
            << script;
        return collider && renderer && health && script;
    }

    // Kept so that tests can check that the sound manager was given this very clip.
    Ref<eng::AudioClip> clip;
    // One entry per revive, in the order they happen, from the objects made by SpawnRespawning.
    std::vector<std::string> revives;
};

TEST_F(AutoRespawnTest, ATimedRespawnHidesTheObjectAndBringsItBackWithEffectAndSound) {
    const Vector3 at{4.0f, 1.0f, 0.0f};
    const Ref<AutoRespawn> crate = SpawnRespawning(at, 3.0f, true);
    world.Step(2);

    Kill(crate);
    // Taken before any further step, so it is the time of the frame in which the object died.
    const float death = eng::Time::time();
    // With a timer the object itself stays active and only its parts go off; the auto-respawn
    // stays enabled to bring them back.
    EXPECT_TRUE(crate->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(crate));
    EXPECT_TRUE(crate->enabled());

    // 3 s are 192 frames of 1/64 s, a step that binary floats hold exactly, so the stepping can
    // stop right on the limit instead of just past it.
    StepToTime(death + 3.0f);
    EXPECT_FALSE(Shown(crate)) << "exactly 3 s after the death it is still hidden";
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(sound->played.empty());

    // One more frame takes the elapsed time past 3 s, which is when the revive is due.
    world.Step();
    EXPECT_TRUE(Shown(crate));
    EXPECT_EQ(crate->GetComponent<character::Health>()->CurrentHealth, 5);
    const std::vector<Ref<EffectMarker>> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->transform()->position(), at);
    // The uneven scale given by `parts` shows that the effect copies the object's scale rather
    // than keeping its own.
    EXPECT_EQ(effects[0]->transform()->localScale(), Vector3(2.0f, 3.0f, 1.0f));
    ASSERT_EQ(sound->played.size(), 1u);
    EXPECT_TRUE(sound->played[0].clip == clip);
    EXPECT_EQ(sound->played[0].location, at);
    EXPECT_FALSE(sound->played[0].loop);
    EXPECT_EQ(revives.size(), 1u);

    // Longer than another full duration of 3 s, so a timer that kept running would show up as a
    // second revive.
    world.StepSeconds(4.0);
    EXPECT_EQ(sound->played.size(), 1u) << "one revive per death";
    EXPECT_EQ(Effects().size(), 1u);

    Kill(crate);
    EXPECT_FALSE(Shown(crate)) << "it can die again";
    // 3.1 s is about 198 frames, beyond the 193 that the first respawn needed.
    world.StepSeconds(3.1);
    EXPECT_TRUE(Shown(crate));
    EXPECT_EQ(revives.size(), 2u);
}

TEST_F(AutoRespawnTest, AnObjectWithoutColliderRendererEffectOrSoundStillRespawns) {
    const Ref<AutoRespawn> bare = SpawnRespawning({0.0f, 0.0f, 0.0f}, 3.0f, false);
    world.Step(2);
    // Shown needs the missing parts, so the health's enabled flag stands for the whole object
    // here.
    const Ref<character::Health> health = bare->GetComponent<character::Health>();

    Kill(bare);
    EXPECT_FALSE(health->enabled());
    world.StepSeconds(3.1);
    EXPECT_TRUE(health->enabled());
    EXPECT_EQ(health->CurrentHealth, 5);
    EXPECT_EQ(revives.size(), 1u);
    EXPECT_TRUE(sound->played.empty());
}

// Three objects die without a timer. `near` and `kept` stand between the checkpoints at 0 and 10,
// and `far` stands beyond the second one. The player respawns at 0, so only `near`, which also
// allows the respawn, may come back.
TEST_F(AutoRespawnTest, WithoutADurationADeathDeactivatesTheObjectUntilThePlayerRespawnsAtItsCheckpoint) {
    const Ref<flow::Checkpoint> start = SpawnCheckpoint({0.0f, 0.0f, 0.0f});
    SpawnCheckpoint({10.0f, 0.0f, 0.0f});
    const Vector3 home{2.0f, 3.0f, 0.0f};
    const Ref<AutoRespawn> near = SpawnRespawning(
        home, 0.0f, false, [](AutoRespawn& respawn) { respawn.RepositionToInitOnPlayerRespawn = true; });
    near->gameObject()->SetName("Near");
    const Ref<AutoRespawn> kept = SpawnRespawning({4.0f, 3.0f, 0.0f}, 0.0f, false, [](AutoRespawn& respawn) {
        respawn.RepositionToInitOnPlayerRespawn = true;
        respawn.RespawnOnPlayerRespawn = false;
    });
    // Assigned to the checkpoint at 10, where the player does not respawn.
    const Ref<AutoRespawn> far = SpawnRespawning({12.0f, 3.0f, 0.0f}, 0.0f, false);
    SpawnLevelManager();
    world.Step();
    ASSERT_TRUE(levelManager->CurrentCheckpoint == start);

    const Ref<character::Health> health = near->GetComponent<character::Health>();
    std::vector<std::string> order;
    // Both handlers write to one list, which fixes the order: the health is revived before the
    // auto-respawn reports its own revive.
    health->OnRevive += [&order] { order.push_back("health"); };
    near->OnRevive += [&order] { order.push_back("auto-respawn"); };

    // Both are moved off their starting places before they die, `near` from x 2 to 6 and `kept`
    // from 4 to 7; otherwise the return home could not be seen.
    MoveTo(near->gameObject(), {6.0f, 3.0f, 0.0f});
    MoveTo(kept->gameObject(), {7.0f, 3.0f, 0.0f});
    for (const Ref<AutoRespawn>& object : {near, kept, far}) {
        Kill(object);
        EXPECT_FALSE(object->gameObject()->activeSelf());
    }
    world.StepSeconds(1.0);
    EXPECT_FALSE(near->gameObject()->activeSelf()) << "no timer brings it back";

    levelManager->KillPlayer(Player());
    world.StepSeconds(levelManager->RespawnDelay);
    ASSERT_EQ(Player()->transform()->position(), Vector3(0.0f, 0.0f, 0.0f)) << "the player respawned";

    EXPECT_TRUE(near->gameObject()->activeSelf());
    EXPECT_EQ(near->transform()->position(), home);
    EXPECT_EQ(health->CurrentHealth, 5);
    EXPECT_EQ(order, (std::vector<std::string>{"health", "auto-respawn"}));
    // All three objects log to this list, so a single "Near" also proves that `kept` and `far`
    // were not revived.
    EXPECT_EQ(revives, std::vector<std::string>{"Near"});

    EXPECT_FALSE(kept->gameObject()->activeSelf()) << "RespawnOnPlayerRespawn off";
    EXPECT_EQ(kept->transform()->position(), Vector3(4.0f, 3.0f, 0.0f)) << "yet moved back";
    EXPECT_FALSE(far->gameObject()->activeSelf());
}

TEST_F(AutoRespawnTest, ObjectsAtTheRespawnCheckpointAreRevivedWithEffectAndSoundEvenIfTheyNeverDied) {
    SpawnCheckpoint({0.0f, 0.0f, 0.0f});
    const Ref<AutoRespawn> timed = SpawnRespawning({2.0f, 3.0f, 0.0f}, 3.0f, true);
    const Ref<AutoRespawn> plain = SpawnRespawning({3.0f, 3.0f, 0.0f}, 0.0f, false);
    SpawnLevelManager();
    world.Step(2);
    // Starting the level must not count as a respawn, or the count of two below would mean
    // nothing.
    ASSERT_TRUE(revives.empty());

    levelManager->KillPlayer(Player());
    world.StepSeconds(levelManager->RespawnDelay);

    EXPECT_EQ(revives.size(), 2u);
    EXPECT_TRUE(Shown(timed));
    // Two objects are revived, but only `timed` has an effect and a sound, hence one of each.
    EXPECT_EQ(Effects().size(), 1u);
    ASSERT_EQ(sound->played.size(), 1u);
    EXPECT_TRUE(sound->played[0].clip == clip);
    EXPECT_TRUE(plain->gameObject()->activeSelf());
}

TEST_F(AutoRespawnTest, ARespawnAtTheCheckpointEndsAPendingTimedRevive) {
    SpawnCheckpoint({0.0f, 0.0f, 0.0f});
    const Ref<AutoRespawn> timed = SpawnRespawning({2.0f, 3.0f, 0.0f}, 3.0f, true);
    SpawnLevelManager();
    world.Step(2);

    Kill(timed);
    levelManager->KillPlayer(Player());
    // The player's delay has to be shorter than the object's 3 s, or the timer would fire first.
    // It also has to exceed 1 s, so that the 2 s stepped further down reach past the timer's
    // moment.
    world.StepSeconds(levelManager->RespawnDelay);
    ASSERT_TRUE(Shown(timed));
    ASSERT_EQ(revives.size(), 1u);

    // Past the timed revive's moment: it does not come back a second time.
    world.StepSeconds(2.0);
    EXPECT_EQ(revives.size(), 1u);
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_EQ(sound->played.size(), 1u);
}

}  // namespace
}  // namespace flowtest::checkpoints
