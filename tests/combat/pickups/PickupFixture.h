#pragma once

// A level built in code for pickup tests: the time manager, a game manager (3 of 3 lives, with a
// mixer), a recording interface manager, a recording combo counter whose multiplier becomes 4 on
// IncreaseCombo, a recorder of the records pickups raise, and a player and an AI character (1x1 box,
// kinematic body, Health) waiting far from the items. Frames are 1/64 s with one physics step each.
// Recording pieces also write to one shared trail, so tests can check the order of a pick.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/EngineEvent.h"
#include "character/Health.h"
#include "character/PointsEvent.h"
#include "combat/pickups/PickableItem.h"
#include "combat/pickups/PickableItemEvent.h"
#include "combat/services/ComboCounter.h"
#include "combat/services/IComboCounter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/testing/TestWorld.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"
#include "flow/worldmap/StarEvent.h"
#include "foundation/EventManager.h"
#include "foundation/TimeEvents.h"
#include "foundation/TimeManager.h"
#include "tests/flow/FlowTestFakes.h"

namespace combat::test {

using Trail = std::vector<std::string>;

inline std::string Text(float value) { return eng::Format("{0}", value); }
inline std::string Text(const eng::Vector3& v) { return "(" + Text(v.x) + ", " + Text(v.y) + ")"; }

/// The scene's combo counter: IncreaseCombo sets the multiplier to `boosted`.
class RecordingCombo : public eng::MonoBehaviour, public IComboCounter {
    ENG_COMPONENT(RecordingCombo, eng::MonoBehaviour)
public:
    Trail* trail = nullptr;
    int multiplier = 1;
    int boosted = 4;

    void IncreaseCombo() override {
        Write("IncreaseCombo");
        multiplier = boosted;
    }
    int Multiplier() const override { return multiplier; }
    void ShowPrimaryPointsPopup(int value) override { Write("primary " + std::to_string(value)); }
    void ShowSecondaryPointsPopup(int value) override { Write("secondary " + std::to_string(value)); }
    void ShowTextPopup(const std::string& text) override { Write("text " + text); }

private:
    void Write(const std::string& line) {
        if (trail != nullptr) trail->push_back(line);
    }
};

using flowtest::RecordingGUIManager;

/// Records every copy that wakes: its name and position.
class WakeRecorder : public eng::MonoBehaviour {
    ENG_COMPONENT(WakeRecorder, eng::MonoBehaviour)
public:
    static inline std::vector<std::string>* woken = nullptr;
    /// Run at wake-up, before the record is written; its text is appended.
    static inline std::function<std::string()> probe;

    void Awake() override {
        if (woken == nullptr) return;
        std::string line = gameObject()->name() + " at " + Text(transform()->position());
        if (probe) line += " " + probe();
        woken->push_back(line);
    }
};

/// Subscribed by reference for its whole life.
class PickupEventRecorder : public foundation::IEventListener<PickableItemEvent>,
                            public foundation::IEventListener<character::PointsEvent>,
                            public foundation::IEventListener<flow::StarEvent>,
                            public foundation::IEventListener<foundation::SWTimeScaleEvent>,
                            public foundation::IEventListener<character::EngineEvent> {
public:
    Trail* trail = nullptr;
    std::vector<PickableItemEvent> picks;
    std::vector<character::PointsEvent> points;
    std::vector<flow::StarEvent> stars;
    std::vector<foundation::SWTimeScaleEvent> timeScales;
    std::vector<character::EngineEvent> engineEvents;

    PickupEventRecorder() {
        foundation::EventManager::AddListener<PickableItemEvent>(*this);
        foundation::EventManager::AddListener<character::PointsEvent>(*this);
        foundation::EventManager::AddListener<flow::StarEvent>(*this);
        foundation::EventManager::AddListener<foundation::SWTimeScaleEvent>(*this);
        foundation::EventManager::AddListener<character::EngineEvent>(*this);
    }
    ~PickupEventRecorder() override {
        foundation::EventManager::RemoveListener<PickableItemEvent>(*this);
        foundation::EventManager::RemoveListener<character::PointsEvent>(*this);
        foundation::EventManager::RemoveListener<flow::StarEvent>(*this);
        foundation::EventManager::RemoveListener<foundation::SWTimeScaleEvent>(*this);
        foundation::EventManager::RemoveListener<character::EngineEvent>(*this);
    }
    PickupEventRecorder(const PickupEventRecorder&) = delete;
    PickupEventRecorder& operator=(const PickupEventRecorder&) = delete;

    void OnEvent(PickableItemEvent record) override {
        picks.push_back(record);
        Write("event " + (record.PickedItem != nullptr ? record.PickedItem->gameObject()->name() : "none"));
    }
    void OnEvent(character::PointsEvent record) override {
        points.push_back(record);
        Write(std::string("points ") +
              (record.PointsMethod == character::PointsMethods::Add ? "Add " : "Set ") +
              std::to_string(record.Points));
    }
    void OnEvent(flow::StarEvent record) override { stars.push_back(record); }
    void OnEvent(foundation::SWTimeScaleEvent record) override { timeScales.push_back(record); }
    void OnEvent(character::EngineEvent record) override { engineEvents.push_back(record); }

private:
    void Write(const std::string& line) {
        if (trail != nullptr) trail->push_back(line);
    }
};

class PickupLevel : public ::testing::Test {
protected:
    /// Where the characters wait, out of every item's reach.
    static constexpr float kFarAway = -50.0f;

    PickupLevel() {
        world.LockPhysicsToFrames(true);
        events.trail = &trail;
        WakeRecorder::woken = &woken;
        world.Spawn("Time", [](eng::GameObject& go) { go.AddComponent<foundation::TimeManager>(); });
        gui = world.Spawn("GUI", [](eng::GameObject& go) { go.AddComponent<RecordingGUIManager>(); })
                  ->GetComponent<RecordingGUIManager>();
        eng::Ref<eng::AudioMixer> mixer = eng::AudioMixer::Create("Mixer");
        mixer->ExposeParameter(flow::GameManager::MixerVolumeParameter, mixer->masterGroup(),
                               eng::AudioMixerSetting::Volume);
        manager = world
                      .Spawn("GameManager",
                             [mixer](eng::GameObject& go) {
                                 auto created = go.AddComponent<flow::GameManager>();
                                 created->MaximumLives = 3;
                                 created->CurrentLives = 3;
                                 created->TargetMixer = mixer;
                             })
                      ->GetComponent<flow::GameManager>();
        combo = world.Spawn("Combo", [](eng::GameObject& go) { go.AddComponent<RecordingCombo>(); })
                    ->GetComponent<RecordingCombo>();
        combo->trail = &trail;
        ComboCounter::Register(combo);
        player = SpawnCharacter("Player", character::CharacterTypes::Player);
        ai = SpawnCharacter("Enemy", character::CharacterTypes::AI);
        world.Step();
    }

    ~PickupLevel() override {
        WakeRecorder::woken = nullptr;
        WakeRecorder::probe = nullptr;
    }

    /// A character with a 1x1 box, a kinematic body and Health (10 of 10); `build` runs before it wakes.
    eng::Ref<character::Character> SpawnCharacter(const std::string& name, character::CharacterTypes type,
                                                  const std::function<void(eng::GameObject&)>& build = {}) {
        return world
            .Spawn(name,
                   [&](eng::GameObject& go) {
                       go.transform()->SetPosition({kFarAway, 0.0f, 0.0f});
                       go.AddComponent<eng::BoxCollider2D>();
                       eng::AddKinematicBody2D(go);
                       go.AddComponent<character::Character>()->CharacterType = type;
                       go.AddComponent<character::Health>();
                       if (build) build(go);
                   })
            ->GetComponent<character::Character>();
    }

    /// A trigger item at `position` carrying T, configured by `configure` before it wakes.
    template <class T>
    eng::Ref<T> SpawnItem(const std::string& name, eng::Vector3 position,
                          const std::function<void(T&)>& configure = {},
                          eng::Ref<eng::Transform> parent = {}) {
        eng::Ref<T> item;
        world.Spawn(name, [&](eng::GameObject& go) {
            if (parent != nullptr) go.transform()->SetParent(parent, false);
            go.transform()->SetPosition(position);
            go.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
            item = go.AddComponent<T>();
            if (configure) configure(*item);
        });
        return item;
    }

    /// A prefab whose copies record their wake-up.
    static eng::Ref<eng::GameObject> EffectPrefab(const std::string& name) {
        if (!eng::PrefabRegistry::Contains(name)) {
            eng::PrefabRegistry::Add(name, [](eng::GameObject& go) { go.AddComponent<WakeRecorder>(); });
        }
        return eng::PrefabRegistry::Get(name);
    }

    /// Moves the character onto `where` and runs one frame, so the trigger pass sees it.
    void Touch(const eng::Ref<character::Character>& who, const eng::Component& where) {
        who->transform()->SetPosition(where.transform()->position());
        world.Step();
    }

    /// Back out of reach.
    void Leave(const eng::Ref<character::Character>& who) {
        who->transform()->SetPosition({kFarAway, 0.0f, 0.0f});
        world.Step();
    }

    eng::test::TestWorld world;
    Trail trail;
    std::vector<std::string> woken;
    PickupEventRecorder events;
    eng::Ref<RecordingGUIManager> gui;
    eng::Ref<flow::GameManager> manager;
    eng::Ref<RecordingCombo> combo;
    eng::Ref<character::Character> player;
    eng::Ref<character::Character> ai;
};

}  // namespace combat::test
