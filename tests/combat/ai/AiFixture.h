#pragma once

// Scenes built in code for the enemy AI: AI characters (1 x 1 box, kinematic body, a controller on the
// platform layer without gravity unless asked, horizontal movement, jump, a health) on static platforms,
// targets and walls on layers of their own, recording actions and decisions, recording run, jetpack and
// fly abilities, and a level manager holding a player where asked. Frames are 1/64 s with one physics
// step each; the random generator is seeded per test.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/Health.h"
#include "character/PlatformLayers.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterFly.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterRun.h"
#include "combat/ai/AiBrain.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/TestWorld.h"
#include "flow/level/LevelManager.h"

namespace combat::test {

using Log = std::vector<std::string>;

inline constexpr int kPlatformLayer = character::PlatformLayers::Platforms;
inline constexpr int kTargetLayer = 20;
inline constexpr int kObstacleLayer = 21;
inline constexpr float kDt = 1.0f / 64.0f;

/// Writes "<label>.perform", "<label>.enter" and "<label>.exit".
class RecordingAction : public AiAction {
    ENG_COMPONENT(RecordingAction, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    std::string label;
    Log* log = nullptr;
    eng::Ref<AiBrain> brainAtInitialization;
    void Initialization() override { brainAtInitialization = _brain; }
    void PerformAction() override { Write("perform"); }
    void OnEnterState() override { Write("enter"); }
    void OnExitState() override { Write("exit"); }

private:
    void Write(const char* what) {
        if (log != nullptr) log->push_back(label + "." + what);
    }
};

/// Answers `answer`, writing "<label>.decide"; `onDecide` runs first when set.
class RecordingDecision : public AiDecision {
    ENG_COMPONENT(RecordingDecision, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    std::string label;
    Log* log = nullptr;
    bool answer = false;
    std::function<void(RecordingDecision&)> onDecide;
    bool Decide() override {
        if (onDecide) onDecide(*this);
        if (log != nullptr) log->push_back(label + ".decide");
        return answer;
    }
    void OnEnterState() override {
        if (log != nullptr) log->push_back(label + ".denter");
    }
    void OnExitState() override {
        if (log != nullptr) log->push_back(label + ".dexit");
    }
};

/// The abilities of later work, recording the calls the AI makes.
class RecordingRun : public character::CharacterRun {
    ENG_COMPONENT(RecordingRun, character::CharacterRun)
public:
    Log calls;
    void RunStart() override { calls.push_back("RunStart"); }
    void RunStop() override { calls.push_back("RunStop"); }
};

class RecordingJetpack : public character::CharacterJetpack {
    ENG_COMPONENT(RecordingJetpack, character::CharacterJetpack)
public:
    Log calls;
    void JetpackStart() override { calls.push_back("JetpackStart"); }
    void JetpackStop() override { calls.push_back("JetpackStop"); }
};

class RecordingFly : public character::CharacterFly {
    ENG_COMPONENT(RecordingFly, character::CharacterFly)
public:
    float horizontal = 99.0f;
    float vertical = 99.0f;
    void SetHorizontalMove(float value) override { horizontal = value; }
    void SetVerticalMove(float value) override { vertical = value; }
};

/// The horizontal movement, recording every move it is given.
class RecordingMovement : public character::CharacterHorizontalMovement {
    ENG_COMPONENT(RecordingMovement, character::CharacterHorizontalMovement)
public:
    std::vector<float> moves;
    void SetHorizontalMove(float value) override {
        moves.push_back(value);
        character::CharacterHorizontalMovement::SetHorizontalMove(value);
    }
    float Last() const { return moves.empty() ? 99.0f : moves.back(); }
};

class RecordingJump : public character::CharacterJump {
    ENG_COMPONENT(RecordingJump, character::CharacterJump)
public:
    std::vector<int> frames;
    void JumpStart() override { frames.push_back(eng::Time::frameCount()); }
};

/// The weapon-handling ability, writing down the calls the actions make instead of acting on them.
class RecordingHandleWeapon : public CharacterHandleWeapon {
    ENG_COMPONENT(RecordingHandleWeapon, CharacterHandleWeapon)
public:
    Log calls;
    void ShootStart() override { calls.push_back("ShootStart"); }
    void ShootStop() override { calls.push_back("ShootStop"); }
    void ChangeWeapon(eng::Ref<Weapon> newWeapon, std::string weaponID, bool combo) override {
        calls.push_back("ChangeWeapon(" + std::string(newWeapon ? "weapon" : "none") + ", " + weaponID +
                        (combo ? ", combo)" : ")"));
    }
};

/// A level manager that only holds the players it is given (no spawning, no level start).
class HoldingLevelManager : public flow::LevelManager {
    ENG_COMPONENT(HoldingLevelManager, flow::LevelManager)
public:
    void Start() override {}
};

class AiFixture : public ::testing::Test {
protected:
    AiFixture() {
        world.LockPhysicsToFrames(true);
        world.SetDeltaTime(kDt);
        eng::Random::InitState(52);
    }

    /// An AI character at `position`, facing right; `build` runs on its object before it wakes.
    eng::Ref<eng::GameObject> SpawnAi(const std::string& name, eng::Vector3 position,
                                      const std::function<void(eng::GameObject&)>& build = {},
                                      bool gravity = false) {
        return world.Spawn(name, [&](eng::GameObject& go) {
            go.transform()->SetPosition(position);
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(go);
            const auto controller = go.AddComponent<character::TalonfieldController>();
            controller->PlatformMask = 1 << kPlatformLayer;
            controller->DefaultParameters.DrawRaycastsGizmos = false;
            if (!gravity) controller->DefaultParameters.Gravity = 0.0f;
            go.AddComponent<RecordingMovement>();
            go.AddComponent<RecordingJump>();
            const auto health = go.AddComponent<character::Health>();
            health->DestroyOnDeath = false;
            health->DeathForce = eng::Vector2(0.0f, 0.0f);
            go.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::AI;
            if (build) build(go);
        });
    }

    /// A static box on `layer` centred at `center`.
    eng::Ref<eng::GameObject> SpawnBox(const std::string& name, eng::Vector3 center, eng::Vector2 size,
                                       int layer) {
        return world.Spawn(name, [&](eng::GameObject& go) {
            go.SetLayer(layer);
            go.transform()->SetPosition(center);
            go.AddComponent<eng::BoxCollider2D>()->SetSize(size);
        });
    }

    /// A level manager whose players are exactly `players`.
    eng::Ref<HoldingLevelManager> SpawnLevel(std::vector<eng::Ref<character::Character>> players) {
        const auto level =
            world.Spawn("Level", [](eng::GameObject& go) { go.AddComponent<HoldingLevelManager>(); })
                ->GetComponent<HoldingLevelManager>();
        level->SetPlayers(std::move(players));
        return level;
    }

    /// A player character (no AI) at `position`.
    eng::Ref<character::Character> SpawnPlayer(eng::Vector3 position) {
        const auto go = world.Spawn("Player", [&](eng::GameObject& object) {
            object.transform()->SetPosition(position);
            object.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(object);
            object.AddComponent<character::TalonfieldController>()->SetEnabled(false);
            object.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::Player;
        });
        return go->GetComponent<character::Character>();
    }

    template <class T>
    static eng::Ref<T> Get(const eng::Ref<eng::GameObject>& object) {
        return object->GetComponent<T>();
    }

    eng::test::TestWorld world;
    Log log;
};

}  // namespace combat::test
