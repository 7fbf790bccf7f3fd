/*
 * Tests a bomb's life from throw to return, and the push given to a thrown object, by counting
 * frames of 1/64 s. The bomb comes from a pool of one: it flickers from frame 64, explodes at
 * frame 128 and goes back at frame 192, which is 1, 2 and 3 s after the throw. The explosion opens
 * the damage area, hides the sprite, creates the effect and plays the sound. The thrown object is
 * checked through the velocity of its body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Health.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/weapons/Bomb.h"
#include "combat/weapons/ThrownObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/testing/TestWorld.h"
#include "flow/sound/SoundManager.h"
#include "foundation/pools/PoolableObject.h"
#include "foundation/pools/SimpleObjectPooler.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

constexpr int kTargetLayer = 9;

class RecordingSoundManager : public flow::SoundManager {
    ENG_COMPONENT(RecordingSoundManager, flow::SoundManager)
public:
    std::vector<Vector3> played;
    Ref<eng::AudioSource> PlaySound(Ref<eng::AudioClip>, Vector3 location, bool loop) override {
        // The explosion sound must play once, so a looping request fails the test right here. The
        // clip is ignored; the recorded position is what the tests compare.
        EXPECT_FALSE(loop);
        played.push_back(location);
        return {};
    }
};

// A pooled bomb (sprite, kinematic body, a poolable object with a lifetime of its own, scale 2) whose
// child carries the damage area (3 damage), a target with 10 health standing on it, and the recording
// platformer sound manager. One physics step a frame, 1/64 s.
class BombTest : public ::testing::Test {
protected:
    BombTest() {
        // With physics tied to frames, the hit after an explosion can be expected in one exact
        // frame.
        world.LockPhysicsToFrames(true);
        sound = world.Spawn("Sound", [](GameObject& go) { go.AddComponent<RecordingSoundManager>(); })
                    ->GetComponent<RecordingSoundManager>();
        // Registered first because the setup of the bomb prefab looks it up.
        eng::PrefabRegistry::Add("Boom", [](GameObject&) {});
        eng::PrefabRegistry::Add("Bomb", [this](GameObject& go) {
            go.transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
            go.AddComponent<eng::SpriteRenderer>();
            eng::AddKinematicBody2D(go);
            go.AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 0.5f});
            const auto poolable = go.AddComponent<foundation::PoolableObject>();
            // 1.5 s is frame 96, between the flicker and the explosion. If this lifetime stayed in
            // force, the object would be gone before it could explode at frame 128.
            poolable->LifeTime = 1.5f;
            poolable->Reset();
            const Ref<GameObject> area = GameObject::Create("Area");
            // With false the area keeps its local values under the parent, so the bomb's scale of
            // 2 applies to it too and the 1x1 box covers 2x2 in the world.
            area->transform()->SetParent(go.transform(), false);
            area->AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            const auto damage = area->AddComponent<DamageOnTouch>();
            damage->TargetLayerMask = 1 << kTargetLayer;
            damage->DamageCaused = 3;
            const auto bomb = go.AddComponent<Bomb>();
            bomb->DamageAreaCollider = area->GetComponent<eng::BoxCollider2D>();
            bomb->ExplosionEffect = eng::PrefabRegistry::Get("Boom");
            bomb->ExplosionSfx = clip;
        });
        pooler = world
                     .Spawn("Thrower",
                            [](GameObject& go) {
                                const auto created = go.AddComponent<foundation::SimpleObjectPooler>();
                                created->GameObjectToPool = eng::PrefabRegistry::Get("Bomb");
                                created->PoolSize = 1;
                                // With one object and no growth, a second throw has to hand out
                                // the same bomb, which shows whether its state was put back.
                                created->PoolCanExpand = false;
                            })
                     ->GetComponent<foundation::SimpleObjectPooler>();
        target = world.Spawn("Target", [](GameObject& go) {
            go.SetLayer(kTargetLayer);
            go.transform()->SetPosition({3.0f, 1.0f, 0.0f});
            go.AddComponent<eng::BoxCollider2D>();
            eng::AddKinematicBody2D(go);
            // No health value is set here; the tests count on it starting at 10.
            go.AddComponent<character::Health>();
        });
        // Lets the spawned components start, so frames counted in a test begin at its throw.
        world.Step();
    }

    Ref<Bomb> Throw() {
        const Ref<GameObject> go = pooler->GetPooledGameObject();
        // Placed before it is activated, so the bomb is already on the target when its activation
        // code runs.
        go->transform()->SetPosition({3.0f, 1.0f, 0.0f});
        go->SetActive(true);
        return go->GetComponent<Bomb>();
    }

    static eng::Color Colour(const Ref<Bomb>& bomb) {
        return bomb->GetComponent<eng::Renderer>()->material()->color();
    }
    int Health() const { return target->GetComponent<character::Health>()->CurrentHealth; }

    eng::test::TestWorld world;
    // Set by a member initializer, so it exists before the constructor body captures it for the
    // prefab. 480 samples at 48000 a second last 0.01 s.
    Ref<eng::AudioClip> clip = eng::AudioClip::Create("boom", 480, 1, 48000);
    Ref<RecordingSoundManager> sound;
    Ref<foundation::SimpleObjectPooler> pooler;
    Ref<GameObject> target;
};

TEST_F(BombTest, FlickersThenExplodesThenGoesBackToItsPool) {
    const Ref<Bomb> bomb = Throw();
    const Ref<eng::Renderer> renderer = bomb->GetComponent<eng::Renderer>();
    const Ref<eng::Collider2D> area = bomb->DamageAreaCollider;
    const eng::Color initial = Colour(bomb);
    // The prefab never marks the area as a trigger, so the bomb itself must have done it, and it
    // must also keep the area shut until the explosion.
    EXPECT_TRUE(area->isTrigger());
    EXPECT_FALSE(area->enabled());

    // 63 frames are 0.984 s, just short of the flicker; the next step completes 1 s.
    world.Step(63);
    EXPECT_EQ(Colour(bomb), initial);
    world.Step();
    EXPECT_EQ(Colour(bomb), bomb->FlickerColor) << "the flicker starts at the 64th update";
    // Now at frame 127, the last one before the explosion, where nothing of it may show yet.
    world.Step(63);
    EXPECT_FALSE(area->enabled());
    EXPECT_TRUE(renderer->enabled());
    EXPECT_TRUE(sound->played.empty());

    world.Step();  // the 128th
    EXPECT_TRUE(area->enabled());
    EXPECT_FALSE(renderer->enabled());
    const Ref<GameObject> boom = GameObject::Find("Boom(Clone)");
    ASSERT_TRUE(boom != nullptr);
    EXPECT_EQ(boom->transform()->position(), Vector3(3.0f, 1.0f, 0.0f));
    // The effect prefab sets no scale of its own, so the 2 comes from the bomb.
    EXPECT_EQ(boom->transform()->localScale(), Vector3(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(sound->played, (std::vector<Vector3>{{3.0f, 1.0f, 0.0f}}));
    // The area opened in this frame but has not been through a physics step while open, so the
    // target is still unhurt. The next step takes 10 - 3 = 7.
    EXPECT_EQ(Health(), 10);
    world.Step();
    EXPECT_EQ(Health(), 7) << "hit at the next physics step";

    // 128 + 1 + 62 = 191 frames, one short of the 3 s at which the bomb leaves.
    world.Step(62);
    EXPECT_TRUE(bomb->gameObject()->activeSelf()) << "its own lifetime of 1.5 s was switched off";
    world.Step();  // the 192nd
    EXPECT_FALSE(bomb->gameObject()->activeSelf());
    // Sprite and colour must be back by the time the object is pooled, or the next throw would
    // start invisible or in the flicker colour.
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(Colour(bomb), initial);
    EXPECT_EQ(sound->played.size(), 1u);

    const Ref<Bomb> again = Throw();
    EXPECT_TRUE(again == bomb);
    EXPECT_TRUE(again->Armed());
    EXPECT_FALSE(area->enabled());
    // A full 128 frames are needed again, so the countdown begins anew with each activation.
    world.Step(128);
    EXPECT_TRUE(area->enabled());
}

TEST_F(BombTest, AFlickerStartingAtTheExplosionShowsNoBlink) {
    const Ref<Bomb> bomb = Throw();
    // Changed after the throw but before the first step, and equal to the 2 s of the explosion, so
    // flicker and explosion fall due in the same frame.
    bomb->FlickerStartTime = 2.0f;
    const eng::Color initial = Colour(bomb);
    for (int frame = 1; frame < 128; ++frame) {
        world.Step();
        ASSERT_EQ(Colour(bomb), initial) << frame;
    }
    // Goes through frame 128 and two more, so a blink in or just after the explosion would show as
    // well.
    world.Step(3);
    EXPECT_FALSE(bomb->GetComponent<eng::Renderer>()->enabled());
    EXPECT_EQ(Colour(bomb), initial);
}

TEST_F(BombTest, ABombWithoutADamageAreaWarnsAndNeverExplodes) {
    // Two warnings: one for the spawn and one for switching the object off and on again at the end
    // of the test.
    world.log().Expect(eng::LogType::Warning, "Dud" + std::string(Bomb::kNoDamageAreaWarning), 2);
    const Ref<GameObject> dud = world.Spawn("Dud", [this](GameObject& go) {
        go.AddComponent<eng::SpriteRenderer>();
        go.AddComponent<Bomb>()->ExplosionSfx = clip;
    });
    // 200 frames go beyond the 192 of a full bomb life, so neither an explosion nor a removal can
    // still be pending.
    world.Step(200);
    EXPECT_FALSE(dud->GetComponent<Bomb>()->Armed());
    EXPECT_TRUE(sound->played.empty());
    EXPECT_TRUE(dud->activeSelf());
    dud->SetActive(false);
    dud->SetActive(true);
}

TEST_F(BombTest, WithoutAPoolTheBombDeactivatesItsObject) {
    const Ref<GameObject> lone = world.Spawn("Lone", [](GameObject& go) {
        go.AddComponent<eng::SpriteRenderer>();
        const auto bomb = go.AddComponent<Bomb>();
        bomb->DamageAreaCollider = go.AddComponent<eng::BoxCollider2D>();
    });
    world.Step(192);
    EXPECT_FALSE(lone->activeSelf());
    // The object is switched off but not destroyed, so the reference must still be valid.
    EXPECT_TRUE(lone != nullptr);
}

// A thrown object on a dynamic body of mass 1 without gravity.
class ThrownObjectTest : public ::testing::Test {
protected:
    ThrownObjectTest() { world.LockPhysicsToFrames(true); }

    Ref<ThrownObject> Spawn(Vector3 direction) {
        return world
            .Spawn("Grenade",
                   [direction](GameObject& go) {
                       // Inactive until the test activates it, so that the test decides when the
                       // throw begins, with speed and direction already set.
                       go.SetActive(false);
                       go.AddComponent<eng::BoxCollider2D>();
                       const auto body = go.AddComponent<eng::Rigidbody2D>();
                       body->SetGravityScale(0.0f);
                       const auto thrown = go.AddComponent<ThrownObject>();
                       // Called before the fields below, so whatever it writes cannot replace the
                       // speed and direction of the test.
                       thrown->Reset();
                       thrown->Speed = 10.0f;
                       thrown->Direction = direction;
                   })
            ->GetComponent<ThrownObject>();
    }

    float SpeedX(const Ref<ThrownObject>& thrown) {
        return thrown->GetComponent<eng::Rigidbody2D>()->velocity().x;
    }

    eng::test::TestWorld world;
};

TEST_F(ThrownObjectTest, IsThrownByOneForcePerActivation) {
    const Ref<ThrownObject> thrown = Spawn({1.0f, 0.0f, 0.0f});
    thrown->gameObject()->SetActive(true);
    world.Step();
    EXPECT_EQ(SpeedX(thrown), 0.0f) << "the force reaches the body at the next step";
    world.Step();
    // A force of 10 on mass 1 for one step of 1/64 s gives 10 / 64 = 0.15625. Ten more steps must
    // not change it, which rules out a force repeated every frame.
    EXPECT_FLOAT_EQ(SpeedX(thrown), 0.15625f);
    world.Step(10);
    EXPECT_FLOAT_EQ(SpeedX(thrown), 0.15625f);

    thrown->gameObject()->SetActive(false);
    thrown->gameObject()->SetActive(true);
    world.Step(2);
    // The velocity survives switching off and on, and the second activation adds one more push: 2
    // x 0.15625 = 0.3125.
    EXPECT_FLOAT_EQ(SpeedX(thrown), 0.3125f);
}

TEST_F(ThrownObjectTest, AZeroDirectionWaitsForOneThenThrowsOnce) {
    const Ref<ThrownObject> thrown = Spawn(Vector3::zero());
    thrown->gameObject()->SetActive(true);
    world.Step(5);
    EXPECT_EQ(SpeedX(thrown), 0.0f);
    // The object is already active, so the throw that was held back must start from the new
    // direction alone. Five steps with a single push in the result show that it does not repeat.
    thrown->SetDirection({1.0f, 0.0f, 0.0f}, eng::Quaternion::identity());
    world.Step(5);
    EXPECT_FLOAT_EQ(SpeedX(thrown), 0.15625f);
}

}  // namespace
}  // namespace combat::test
