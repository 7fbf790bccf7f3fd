#pragma once

// A floor (top y 0 over x -20..40) and a main camera recording its look and shake requests, with
// heroes built from an ordered list of abilities, for the movement abilities beyond walking and
// jumping. Frames are 1/64 s with one physics step each.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "tests/character/abilities/AbilityFixture.h"

namespace character::test {

class MovesTest : public AbilityTest {
protected:
    using Adder = std::function<void(eng::GameObject&)>;

    MovesTest() {
        camera = AddMainCamera();
        floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
    }

    /// Adds T with its three sounds named after `sfx` ("<sfx>Start", "<sfx>", "<sfx>Stop").
    template <class T>
    static Adder With(std::string sfx, std::function<void(T&)> configure = {}) {
        return [sfx = std::move(sfx), configure = std::move(configure)](eng::GameObject& go) {
            const auto ability = go.AddComponent<T>();
            ability->AbilityStartSfx = sfx + "Start";
            ability->AbilityInProgressSfx = sfx;
            ability->AbilityStopSfx = sfx + "Stop";
            if (configure) configure(*ability);
        };
    }
    static Adder WithJump() {
        return [](eng::GameObject& go) { go.AddComponent<ProbedJump>()->AbilityStartSfx = "Jump"; };
    }

    /// A 1 x 1 player character at `position` with horizontal movement and then the abilities in
    /// order (the movement last when not `movementFirst`); its abilities initialise in the next frame.
    eng::Ref<eng::GameObject> SpawnMover(eng::Vector2 position, const std::vector<Adder>& abilities,
                                         const std::string& name = "Hero", bool movementFirst = true) {
        return world.Spawn(name, [&](eng::GameObject& go) {
            go.SetLayer(kCharacterLayer);
            go.transform()->SetPosition({position.x, position.y, 0.0f});
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(go);
            const auto controller = go.AddComponent<HeroController>();
            controller->PlatformMask = 1 << PlatformLayers::Platforms;
            controller->OneWayPlatformMask = 1 << PlatformLayers::OneWayPlatforms;
            controller->MovingPlatformMask = 1 << PlatformLayers::MovingPlatforms;
            controller->MovingOneWayPlatformMask = 1 << PlatformLayers::MovingOneWayPlatforms;
            controller->MidHeightOneWayPlatformMask = 1 << PlatformLayers::MidHeightOneWayPlatforms;
            const auto character = go.AddComponent<ProbedCharacter>();
            character->CharacterType = CharacterTypes::Player;
            character->PlayerID = "Player1";
            if (movementFirst) go.AddComponent<CharacterHorizontalMovement>();
            for (const Adder& add : abilities) add(go);
            if (!movementFirst) go.AddComponent<CharacterHorizontalMovement>();
        });
    }

    /// Steps until the predicate holds, at most `limit` frames; false when it never did.
    bool StepUntil(const std::function<bool()>& predicate, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (predicate()) return true;
            world.Step();
        }
        return predicate();
    }

    int Count(const std::string& group) const {
        int count = 0;
        for (const auto& voice : sounds->voices) count += voice.group == group ? 1 : 0;
        return count;
    }

    eng::Ref<LookRecorder> camera;
};

}  // namespace character::test
