#pragma once

// Scenes for the level objects that change how characters move: a player character with a 1 x 1 box,
// a kinematic body and a controller on the platform layers, a floor, and level objects whose trigger
// box comes after their solid box. Physics runs one step per frame of 1/64.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/Health.h"
#include "character/PlatformLayers.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJump.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/TestWorld.h"

namespace combat::test {

class EnvironmentFixture : public ::testing::Test {
protected:
    static constexpr int kCharacterLayer = 20;

    EnvironmentFixture() {
        character::PlatformLayers::DefineLayerNames();
        world.LockPhysicsToFrames(true);
        world.SetDeltaTime(1.0 / 64.0);
    }

    /// A player character standing at that position, its extra components added by configure.
    eng::Ref<eng::GameObject> SpawnHero(eng::Vector2 position,
                                        const std::function<void(eng::GameObject&)>& configure = {},
                                        const std::string& name = "Hero") {
        return world.Spawn(name, [&](eng::GameObject& go) {
            go.SetLayer(kCharacterLayer);
            go.transform()->SetPosition({position.x, position.y, 0.0f});
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(go);
            const auto controller = go.AddComponent<character::TalonfieldController>();
            controller->PlatformMask = 1 << character::PlatformLayers::Platforms;
            controller->MovingPlatformMask = 1 << character::PlatformLayers::MovingPlatforms;
            controller->OneWayPlatformMask = 1 << character::PlatformLayers::OneWayPlatforms;
            const auto hero = go.AddComponent<character::Character>();
            hero->CharacterType = character::CharacterTypes::Player;
            hero->PlayerID = "Player1";
            go.AddComponent<character::CharacterHorizontalMovement>();
            go.AddComponent<character::CharacterJump>();
            go.AddComponent<character::Health>();
            if (configure) configure(go);
        });
    }

    /// A body with a controller switched off and no abilities, so its speed is exactly what it is given.
    eng::Ref<eng::GameObject> SpawnBody(eng::Vector2 position) {
        return world.Spawn("Body", [&](eng::GameObject& go) {
            go.SetLayer(kCharacterLayer);
            go.transform()->SetPosition({position.x, position.y, 0.0f});
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(go);
            go.AddComponent<character::TalonfieldController>()->SetEnabled(false);
        });
    }

    /// A box from min to max on a layer; a trigger when asked.
    eng::Ref<eng::GameObject> Box(const std::string& name, eng::Vector2 min, eng::Vector2 max, bool trigger,
                                  const std::function<void(eng::GameObject&)>& configure = {},
                                  int layer = character::PlatformLayers::Platforms) {
        return world.Spawn(name, [&](eng::GameObject& go) {
            go.SetLayer(layer);
            go.transform()->SetPosition({(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f, 0.0f});
            const auto box = go.AddComponent<eng::BoxCollider2D>();
            box->SetSize(max - min);
            box->SetIsTrigger(trigger);
            if (configure) configure(go);
        });
    }

    static eng::Ref<character::TalonfieldController> Controller(const eng::Ref<eng::GameObject>& go) {
        return go->GetComponent<character::TalonfieldController>();
    }
    static character::CharacterStates::MovementStates State(const eng::Ref<eng::GameObject>& go) {
        return go->GetComponent<character::Character>()->MovementState->CurrentState();
    }

    eng::test::TestWorld world;
};

}  // namespace combat::test
