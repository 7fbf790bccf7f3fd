#pragma once

// The movement fixture at 1/64 s a frame (one physics step each), with a main camera whose look
// requests are recorded and a grip stand-in, for the abilities a character meets its surroundings with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/IGrip.h"
#include "character/IPlatformerCamera.h"
#include "character/abilities/CharacterGrip.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "tests/character/abilities/movement/MovementFixture.h"

namespace character::test {

/// The scene camera as the character sees it, recording what the abilities ask of it.
class LookRecorder : public eng::MonoBehaviour, public IPlatformerCamera {
    ENG_COMPONENT(LookRecorder, eng::MonoBehaviour)
public:
    int lookUps = 0;
    int lookDowns = 0;
    int resets = 0;
    std::vector<eng::Vector3> shakes;
    void LookUp() override { ++lookUps; }
    void LookDown() override { ++lookDowns; }
    void ResetLookUpDown() override { ++resets; }
    void Shake(eng::Vector3 parameters) override { shakes.push_back(parameters); }
};

/// A grip as the level's grip object behaves: a trigger that asks a touching character's grip ability
/// to start gripping, holding it at its position plus the offset.
class GripStandIn : public eng::MonoBehaviour, public IGrip {
    ENG_COMPONENT(GripStandIn, eng::MonoBehaviour)
public:
    eng::Vector3 GripOffset = eng::Vector3::zero();
    eng::Vector3 GripPoint() const override { return transform()->position() + GripOffset; }

protected:
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override {
        if (const eng::Ref<CharacterGrip> grip = collider->gameObject()->GetComponent<CharacterGrip>())
            grip->StartGripping(eng::Ref<IGrip>(this));
    }
};

class AbilityTest : public MovementTest {
protected:
    AbilityTest() { world.SetDeltaTime(eng::test::TestWorld::kDefaultDeltaTime); }

    /// The main camera with its look recorder; characters spawned afterwards keep it.
    eng::Ref<LookRecorder> AddMainCamera() {
        return world
            .Spawn("Main Camera",
                   [](eng::GameObject& go) {
                       go.SetTag("MainCamera");
                       go.AddComponent<eng::Camera>();
                       go.AddComponent<LookRecorder>();
                   })
            ->GetComponent<LookRecorder>();
    }

    /// A small trigger carrying the grip stand-in, away from everything.
    eng::Ref<GripStandIn> SpawnGrip(eng::Vector3 offset) {
        return world
            .Spawn("Grip",
                   [&](eng::GameObject& go) {
                       go.transform()->SetPosition({-15.0f, 10.0f, 0.0f});
                       const auto box = go.AddComponent<eng::BoxCollider2D>();
                       box->SetSize({0.2f, 0.2f});
                       box->SetIsTrigger(true);
                       go.AddComponent<GripStandIn>()->GripOffset = offset;
                   })
            ->GetComponent<GripStandIn>();
    }

    template <class T>
    static eng::Ref<T> Get(const eng::Ref<eng::GameObject>& hero) {
        return hero->GetComponent<T>();
    }
    static Conditions Condition(const eng::Ref<eng::GameObject>& hero) {
        return hero->GetComponent<Character>()->ConditionState->CurrentState();
    }
    static eng::Vector2 ColliderSize(const eng::Ref<eng::GameObject>& hero) {
        return hero->GetComponent<eng::BoxCollider2D>()->size();
    }
};

}  // namespace character::test
