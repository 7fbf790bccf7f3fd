/*
 * Puts characters into a pool of water and checks swimming state, forces, splash effect, animation
 * and the muffling of sound through an audio mixer's low-pass cutoff. The fixture's constructor
 * prepares the level, the mixer and the splash prefab, then each test spawns a swimmer and a pool
 * and steps the world so that the trigger overlap is noticed. Leaving the water is done by
 * disabling the pool's collider, which takes effect within that call. Cutoff changes take time, so
 * tests wait before they read the final value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/Water.h"
#include "character/abilities/CharacterSwim.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/services/tween/Tweens.h"
#include "tests/character/abilities/movement/MovementFixture.h"

namespace character::test {
namespace {

// A pool of water over x -3..3, y 0..3 above the level's floor.
class Swimming : public MovementTest {
protected:
    Swimming() {
        BuildLevel();
        world.engine().Install<eng::Tweens>();
        mixer = eng::AudioMixer::Create("Mix");
        const int lowPass =
            mixer->masterGroup()->AddEffect(eng::AudioMixerEffectType::LowPass, "Lowpass", 22000.0f);
        // The parameter is exposed under the name that `Water` itself declares, and `Cutoff` reads
        // it by the same name. The low-pass effect has to exist first, because its index is what
        // ties the parameter to it.
        mixer->ExposeParameter(std::string(Water::kMixerParameterName), mixer->masterGroup(),
                               eng::AudioMixerSetting::Cutoff, lowPass);
        // An empty prefab is enough, as tests look only at the clone's name, position and
        // rotation. It must be registered before `Swimmer` asks for it.
        eng::PrefabRegistry::Add("Splash", [](eng::GameObject&) {});
    }

    eng::Ref<Water> Pool(bool withMixer) {
        return world
            .Spawn("Pool",
                   [&](eng::GameObject& go) {
                       go.transform()->SetPosition({0.0f, 1.5f, 0.0f});
                       const auto box = go.AddComponent<eng::BoxCollider2D>();
                       box->SetSize({6.0f, 3.0f});
                       box->SetIsTrigger(true);
                       const auto water = go.AddComponent<Water>();
                       // Without this assignment the zone has no mixer, which is the case the
                       // warning test needs.
                       if (withMixer) water->TargetMixer = mixer;
                   })
            ->GetComponent<Water>();
    }

    eng::Ref<eng::GameObject> Swimmer(CharacterTypes type = CharacterTypes::Player) {
        const eng::Ref<eng::GameObject> hero = SpawnHero({.configure = [&](eng::GameObject& go) {
            go.GetComponent<Character>()->CharacterType = type;
            const auto swim = go.AddComponent<CharacterSwim>();
            swim->EnterWaterEffect = eng::PrefabRegistry::Get("Splash");
            swim->ExitWaterEffect = eng::PrefabRegistry::Get("Splash");
        }});
        // The hero comes to rest before a test adds a pool, so entering the water happens on the
        // step that follows `Pool`.
        Settle(hero);
        return hero;
    }

    float Cutoff() const {
        // 0 matches neither the muffled 500 nor the open 22000, so a lookup that wrote nothing
        // could not pass for a valid cutoff.
        float value = 0.0f;
        mixer->GetFloat(Water::kMixerParameterName, value);
        return value;
    }

    eng::Ref<eng::AudioMixer> mixer;
};

TEST_F(Swimming, APlayerSwimsInTheWaterAndIsThrownOutOfItWhileTheSoundIsMuffled) {
    const eng::Ref<eng::GameObject> hero = Swimmer();
    const eng::Ref<Water> pool = Pool(true);
    world.Step();
    const eng::Ref<CharacterSwim> swim = hero->GetComponent<CharacterSwim>();
    EXPECT_TRUE(swim->InWater());
    EXPECT_EQ(State(hero), Movements::SwimmingIdle);
    const eng::Ref<eng::GameObject> splash = eng::GameObject::Find("Splash(Clone)");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(eng::Vector2(splash->transform()->position()), HeroPosition(hero));
    EXPECT_EQ(splash->transform()->rotation(), eng::Quaternion::identity());
    // The fade takes 0.3 s, and the extra frame of 1/64 s covers its last update.
    world.StepSeconds(0.3 + 1.0 / 64.0);
    EXPECT_EQ(Cutoff(), 500.0f);

    input->swim = ButtonStates::ButtonDown;
    world.Step();
    ASSERT_FALSE(Controller(hero)->verticalForces.empty());
    // The stroke's force is about 13.47. `added` must be false because the stroke sets the
    // vertical speed and doesn't add to it, so the swimmer's earlier speed has no influence.
    EXPECT_NEAR(Controller(hero)->verticalForces.back().value, std::sqrt(181.5f), 1e-4f);
    EXPECT_FALSE(Controller(hero)->verticalForces.back().added);

    pool->GetComponent<eng::Collider2D>()->SetEnabled(false);  // exit inside the call
    EXPECT_FALSE(swim->InWater());
    EXPECT_EQ(State(hero), Movements::Idle);
    // The throw out of the water replaces the speed with exactly 12 upwards. No step has run since
    // the collider was disabled, so gravity has not reduced it yet.
    EXPECT_EQ(Controller(hero)->Speed(), eng::Vector2(0.0f, 12.0f));
    world.StepSeconds(0.3 + 1.0 / 64.0);
    EXPECT_EQ(Cutoff(), 22000.0f);
}

TEST_F(Swimming, TheSwimmingBoolStaysOnForTheStrokesDuration) {
    const eng::Ref<eng::GameObject> hero = SpawnHero({.configure = [](eng::GameObject& go) {
        auto controller = std::make_shared<eng::AnimatorController>("Swimmer");
        // The animator needs a bool with exactly this name, because the ability writes it and the
        // test reads it back.
        controller->AddParameter(std::string(CharacterSwim::kSwimmingAnimationParameterName),
                                 eng::AnimatorControllerParameterType::Bool);
        go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(controller);
        go.AddComponent<CharacterSwim>();
    }});
    Settle(hero);
    Pool(true);
    world.Step();
    const eng::Ref<eng::Animator> animator = hero->GetComponent<eng::Animator>();
    input->swim = ButtonStates::ButtonDown;
    world.Step();
    EXPECT_TRUE(animator->GetBool(CharacterSwim::kSwimmingAnimationParameterName));
    // The bool is still on 0.78 s after the stroke's frame and off another 0.04 s later. The two
    // waits bracket the end of the stroke without depending on the exact frame.
    world.StepSeconds(0.78);
    EXPECT_TRUE(animator->GetBool(CharacterSwim::kSwimmingAnimationParameterName));
    world.StepSeconds(0.04);
    EXPECT_FALSE(animator->GetBool(CharacterSwim::kSwimmingAnimationParameterName));
}

TEST_F(Swimming, OnlyPlayersTouchTheMixerAndAZoneWithoutOneWarnsOnceAndStillSwims) {
    const eng::Ref<eng::GameObject> enemy = Swimmer(CharacterTypes::AI);
    Pool(true);
    world.Step();
    EXPECT_EQ(State(enemy), Movements::SwimmingIdle);
    // 0.5 s is longer than the 0.3 s fade, so an unchanged cutoff means that no fade was started,
    // not that it was read too early.
    world.StepSeconds(0.5);
    EXPECT_EQ(Cutoff(), 22000.0f);
    eng::Object::Destroy(enemy);
    world.Step();

    const eng::Ref<Water> dry = Pool(false);
    // The zone is moved to x 27..33, away from the first pool, which is still at x -3..3 and does
    // have a mixer. The hero spawned next therefore touches only this one.
    dry->transform()->SetPosition({30.0f, 1.5f, 0.0f});
    world.log().Expect(eng::LogType::Warning, "has no target mixer");
    const eng::Ref<eng::GameObject> hero =
        SpawnHero({.position = {30.0f, 0.5f},
                   .configure = [](eng::GameObject& go) { go.AddComponent<CharacterSwim>(); }});
    world.Step(2);
    EXPECT_TRUE(hero->GetComponent<CharacterSwim>()->InWater());
    // Leaving has to work without a mixer as well, and `Verify` then confirms that the log matches
    // the one expected warning.
    dry->GetComponent<eng::Collider2D>()->SetEnabled(false);
    EXPECT_FALSE(hero->GetComponent<CharacterSwim>()->InWater());
    EXPECT_TRUE(world.log().Verify());
}

}  // namespace
}  // namespace character::test
