#pragma once

// Zones over a floor, entered by characters that stand on it: a player and an AI character, each with
// a controller and a kinematic body, moved in and out of zones by teleports. Frames are 1/64 s with one
// physics step each. The default button prompt (a sprite) is registered unless a test says otherwise.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/Health.h"
#include "character/abilities/CharacterButtonActivation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PrefabRegistry.h"
#include "flow/level/LevelManager.h"
#include "flow/zones/ButtonActivatedZone.h"
#include "tests/character/ControllerLevel.h"

namespace flowtest {

/// Counts the uses the base let through and shows the uses left.
class RecordingZone : public flow::ButtonActivatedZone {
    ENG_COMPONENT(RecordingZone, flow::ButtonActivatedZone)
public:
    int activations = 0;
    int ActivationsLeft() const { return _numberOfActivationsLeft; }
    eng::Ref<eng::GameObject> Prompt() const { return _buttonPrompt; }
    void ActivateZone() override {
        ++activations;
        ButtonActivatedZone::ActivateZone();
    }
};

/// A level manager that only records the level changes asked of it.
class LevelChangeRecorder : public flow::LevelManager {
    ENG_COMPONENT(LevelChangeRecorder, flow::LevelManager)
public:
    std::vector<std::string> levels;
    int nextLevelCalls = 0;
    void GotoLevel(std::string levelName) override { levels.push_back(std::move(levelName)); }
    void GotoNextLevel() override { ++nextLevelCalls; }
    void ToggleCharacterPause() override {}

protected:
    void Start() override {}
};

enum class Enterer { PlayerWithAbility, AiWithAbility, PlayerWithoutAbility, AiWithoutAbility, NoCharacter };

inline const char* Describe(Enterer enterer) {
    switch (enterer) {
        case Enterer::PlayerWithAbility:
            return "player with the ability";
        case Enterer::AiWithAbility:
            return "AI character with the ability";
        case Enterer::PlayerWithoutAbility:
            return "player without the ability";
        case Enterer::AiWithoutAbility:
            return "AI character without the ability";
        case Enterer::NoCharacter:
            return "object without a character";
    }
    return "?";
}

class ZonesFixture : public character::test::ControllerLevel {
protected:
    static constexpr float kStandY = 0.5f;
    /// Where characters wait, away from every zone.
    static constexpr float kParkX = -8.0f;
    static constexpr eng::Vector2 kZoneCentre{5.0f, 1.0f};
    static constexpr eng::Vector2 kZoneSize{2.0f, 2.0f};

    ZonesFixture() {
        world.SetDeltaTime(eng::test::TestWorld::kDefaultDeltaTime);
        Box("Floor", {-40.0f, -1.0f}, {40.0f, 0.0f});
    }

    /// The default prompt: a sprite on a child-less object, registered under the default path.
    static void RegisterDefaultPrompt() {
        eng::PrefabRegistry::Add("DefaultPrompt",
                                 [](eng::GameObject& root) { root.AddComponent<eng::SpriteRenderer>(); });
        eng::Resources::Register(flow::ButtonActivatedZone::DefaultPromptPath, [] {
            return eng::Ref<eng::Object>(eng::PrefabRegistry::Get("DefaultPrompt"));
        });
    }

    /// A zone of type T on a box trigger; `configure` runs before it wakes.
    template <class T = RecordingZone>
    eng::Ref<T> SpawnZone(const std::function<void(T&)>& configure = {}, eng::Vector2 centre = kZoneCentre,
                          eng::Vector2 size = kZoneSize) {
        const eng::Ref<eng::GameObject> object = world.Spawn("Zone", [&](eng::GameObject& go) {
            go.transform()->SetPosition({centre.x, centre.y, 0.0f});
            const auto box = go.AddComponent<eng::BoxCollider2D>();
            box->SetSize(size);
            box->SetIsTrigger(true);
            const auto zone = go.AddComponent<T>();
            if (configure) configure(*zone);
        });
        return object->GetComponent<T>();
    }

    /// An enterer standing on the floor at x, with a controller and a kinematic body.
    eng::Ref<eng::GameObject> SpawnEnterer(Enterer kind, float x = kParkX) {
        const eng::Ref<character::test::StepProbe> controller =
            SpawnController({x, kStandY}, [kind](eng::GameObject& go, character::test::StepProbe&) {
                if (kind == Enterer::NoCharacter) return;
                const auto character = go.AddComponent<character::Character>();
                const bool player =
                    kind == Enterer::PlayerWithAbility || kind == Enterer::PlayerWithoutAbility;
                character->CharacterType =
                    player ? character::CharacterTypes::Player : character::CharacterTypes::AI;
                go.AddComponent<character::Health>();
                if (kind == Enterer::PlayerWithAbility || kind == Enterer::AiWithAbility) {
                    go.AddComponent<character::CharacterButtonActivation>();
                }
            });
        return controller->gameObject();
    }

    static void MoveTo(const eng::Ref<eng::GameObject>& object, float x) {
        const eng::Vector3 at = object->transform()->position();
        object->transform()->SetPosition({x, at.y, at.z});
    }

    static eng::Ref<character::CharacterButtonActivation> Ability(const eng::Ref<eng::GameObject>& object) {
        return object->GetComponent<character::CharacterButtonActivation>();
    }

    /// Steps until the engine time is at least `seconds`.
    void StepToTime(float seconds) {
        while (eng::Time::time() < seconds) world.Step();
    }
};

}  // namespace flowtest
