#pragma once

// A level with checkpoints, built in code: the time manager, a game manager with a mixer, a recording
// interface manager and a recording sound manager; a player prefab for the level manager and characters
// spawned directly, each with a controller (no gravity, so it stays where it is put), its kinematic
// body, a 1x1 box and health. Frames are 1/64 s with one physics step each. No level manager unless a
// test spawns one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/Health.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/testing/TestWorld.h"
#include "flow/GameManager.h"
#include "flow/checkpoints/Checkpoint.h"
#include "flow/level/LevelManager.h"
#include "flow/sound/SoundManager.h"
#include "foundation/TimeManager.h"
#include "tests/character/ControllerLevel.h"
#include "tests/flow/FlowTestFakes.h"

namespace flowtest::checkpoints {

/// The platformer sound manager, recording the one-shots asked of it and playing nothing.
class RecordingSoundManager : public flow::SoundManager {
    ENG_COMPONENT(RecordingSoundManager, flow::SoundManager)
public:
    struct Played {
        eng::Ref<eng::AudioClip> clip;
        eng::Vector3 location;
        bool loop = false;
    };
    std::vector<Played> played;
    eng::Ref<eng::AudioSource> PlaySound(eng::Ref<eng::AudioClip> sfx, eng::Vector3 location,
                                         bool loop) override {
        played.push_back({sfx, location, loop});
        return {};
    }
};

enum class Kind { Player, AI, NoCharacter };

class CheckpointsFixture : public character::test::ControllerLevel {
protected:
    static constexpr const char* kHero = "Hero";

    CheckpointsFixture() {
        world.SetDeltaTime(eng::test::TestWorld::kDefaultDeltaTime);
        world.Spawn("Time", [](eng::GameObject& go) { go.AddComponent<foundation::TimeManager>(); });
        const eng::Ref<eng::AudioMixer> mixer = eng::AudioMixer::Create("Mixer");
        mixer->ExposeParameter(flow::GameManager::MixerVolumeParameter, mixer->masterGroup(),
                               eng::AudioMixerSetting::Volume);
        gameManager = world
                          .Spawn("GameManager",
                                 [mixer](eng::GameObject& go) {
                                     const auto manager = go.AddComponent<flow::GameManager>();
                                     manager->TargetMixer = mixer;
                                     // Deaths cost no lives: the player always respawns.
                                     manager->MaximumLives = 0;
                                 })
                          ->GetComponent<flow::GameManager>();
        world.Spawn("GUI", [](eng::GameObject& go) { go.AddComponent<RecordingGUIManager>(); });
        sound = world.Spawn("Sound", [](eng::GameObject& go) { go.AddComponent<RecordingSoundManager>(); })
                    ->GetComponent<RecordingSoundManager>();
        eng::PrefabRegistry::Add(kHero, [](eng::GameObject& go) { BuildCharacter(go, Kind::Player); });
    }

    /// A box of the character layer with a kinematic body; for characters also a controller, health
    /// and the character.
    static void BuildCharacter(eng::GameObject& go, Kind kind) {
        go.SetLayer(kCharacterLayer);
        go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
        eng::AddKinematicBody2D(go);
        if (kind == Kind::NoCharacter) return;
        const auto controller = go.AddComponent<character::TalonfieldController>();
        controller->DefaultParameters.Gravity = 0.0f;
        controller->PlatformMask = 1 << character::PlatformLayers::Platforms;
        go.AddComponent<character::Health>()->DeathForce = eng::Vector2(0.0f, 0.0f);
        go.AddComponent<character::Character>()->CharacterType =
            kind == Kind::Player ? character::CharacterTypes::Player : character::CharacterTypes::AI;
    }

    eng::Ref<eng::GameObject> SpawnCharacter(Kind kind, eng::Vector3 position) {
        return world.Spawn("Enterer", [&](eng::GameObject& go) {
            go.transform()->SetPosition(position);
            BuildCharacter(go, kind);
        });
    }

    /// A checkpoint on a 1x1 trigger box; `build` runs before it wakes.
    eng::Ref<flow::Checkpoint> SpawnCheckpoint(eng::Vector3 position,
                                               const std::function<void(eng::GameObject&)>& build = {}) {
        return world
            .Spawn("Checkpoint",
                   [&](eng::GameObject& go) {
                       go.transform()->SetPosition(position);
                       const auto box = go.AddComponent<eng::BoxCollider2D>();
                       box->SetSize({1.0f, 1.0f});
                       box->SetIsTrigger(true);
                       go.AddComponent<flow::Checkpoint>();
                       if (build) build(go);
                   })
            ->GetComponent<flow::Checkpoint>();
    }

    /// A level manager with the hero as its one playable character; it starts with the next frame.
    eng::Ref<flow::LevelManager> SpawnLevelManager() {
        const eng::Ref<character::Character> hero =
            eng::PrefabRegistry::Get(kHero)->GetComponent<character::Character>();
        levelManager = world
                           .Spawn("LevelManager",
                                  [hero](eng::GameObject& go) {
                                      go.AddComponent<flow::LevelManager>()->PlayableCharacters = {hero};
                                  })
                           ->GetComponent<flow::LevelManager>();
        return levelManager;
    }

    eng::Ref<character::Character> Player() const { return levelManager->Players().at(0); }

    static void MoveTo(const eng::Ref<eng::GameObject>& object, eng::Vector3 position) {
        object->transform()->SetPosition(position);
    }

    /// Steps until the engine time is at least `seconds`.
    void StepToTime(float seconds) {
        while (eng::Time::time() < seconds) world.Step();
    }

    eng::Ref<flow::GameManager> gameManager;
    eng::Ref<RecordingSoundManager> sound;
    eng::Ref<flow::LevelManager> levelManager;
};

}  // namespace flowtest::checkpoints
