#pragma once

// Recording stand-ins for the flow managers and stores that gameplay calls, shared by the tests of
// flow/ and of the layers above it, and a recorder of the records the game manager raises and receives.

#include <vector>

#include "character/EngineEvent.h"
#include "character/PointsEvent.h"
#include "character/SWCharacterEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"
#include "flow/input/IInventoryInputManager.h"
#include "flow/level/LevelManager.h"
#include "flow/services/ProgressStore.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/TimeEvents.h"

namespace flowtest {

// Records what gameplay asks of the interface, and shows nothing: no interface scene start (mixer,
// reports, its own load), no display refresh.
class RecordingGUIManager : public flow::GUIManager {
    ENG_COMPONENT(RecordingGUIManager, flow::GUIManager)
public:
    int refreshes = 0;
    std::vector<bool> pauses;
    std::vector<bool> timeSplashes;
    /// The banked points when each level-bar animation was asked for.
    std::vector<int> levelBarAnimations;
    void RefreshPoints() override { ++refreshes; }
    void SetPause(bool state) override { pauses.push_back(state); }
    void SetTimeSplash(bool state) override { timeSplashes.push_back(state); }
    void AnimateLevelProgress() override {
        levelBarAnimations.push_back(flow::GameManager::Instance()->BankedPoints);
    }
    void Start() override {}
};

class RecordingLevelManager : public flow::LevelManager {
    ENG_COMPONENT(RecordingLevelManager, flow::LevelManager)
public:
    int toggles = 0;
    void ToggleCharacterPause() override { ++toggles; }
};

// Its enabled flag is what the game manager switches.
class RecordingInventoryInput : public eng::MonoBehaviour, public flow::IInventoryInputManager {
    ENG_COMPONENT(RecordingInventoryInput, eng::MonoBehaviour)
};

// Load writes the values a save would hold into the game manager, when given.
class RecordingProgressStore : public eng::MonoBehaviour, public flow::IProgressStore {
    ENG_COMPONENT(RecordingProgressStore, eng::MonoBehaviour)
public:
    int loads = 0;
    int saves = 0;
    bool fill = false;
    int bankedPoints = 0;
    float mixerVolume = 0.0f;
    void Load() override {
        ++loads;
        if (!fill) return;
        eng::Ref<flow::GameManager> manager = flow::GameManager::Instance();
        manager->BankedPoints = bankedPoints;
        manager->MixerVolume = mixerVolume;
    }
    void Save() override { ++saves; }
};

// Subscribed by reference for its whole life.
class EventRecorder : public foundation::IEventListener<foundation::SWTimeScaleEvent>,
                      public foundation::IEventListener<character::EngineEvent>,
                      public foundation::IEventListener<character::PointsEvent>,
                      public foundation::IEventListener<foundation::SWGameEvent> {
public:
    std::vector<foundation::SWTimeScaleEvent> timeScales;
    std::vector<character::EngineEvent> engineEvents;
    std::vector<character::PointsEvent> pointsEvents;
    std::vector<foundation::SWGameEvent> gameEvents;

    EventRecorder() {
        foundation::EventManager::AddListener<foundation::SWTimeScaleEvent>(*this);
        foundation::EventManager::AddListener<character::EngineEvent>(*this);
        foundation::EventManager::AddListener<character::PointsEvent>(*this);
        foundation::EventManager::AddListener<foundation::SWGameEvent>(*this);
    }
    ~EventRecorder() override {
        foundation::EventManager::RemoveListener<foundation::SWTimeScaleEvent>(*this);
        foundation::EventManager::RemoveListener<character::EngineEvent>(*this);
        foundation::EventManager::RemoveListener<character::PointsEvent>(*this);
        foundation::EventManager::RemoveListener<foundation::SWGameEvent>(*this);
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    void OnEvent(foundation::SWTimeScaleEvent record) override { timeScales.push_back(record); }
    void OnEvent(character::EngineEvent record) override { engineEvents.push_back(record); }
    void OnEvent(character::PointsEvent record) override { pointsEvents.push_back(record); }
    void OnEvent(foundation::SWGameEvent record) override { gameEvents.push_back(record); }
};

// Records the character actions and the swipes raised on the event manager, subscribed for its whole life.
class ActionRecorder : public foundation::IEventListener<character::SWCharacterEvent>,
                       public foundation::IEventListener<foundation::SWSwipeEvent> {
public:
    std::vector<character::SWCharacterEvent> characterEvents;
    std::vector<foundation::SWSwipeEvent> swipes;

    ActionRecorder() {
        foundation::EventManager::AddListener<character::SWCharacterEvent>(*this);
        foundation::EventManager::AddListener<foundation::SWSwipeEvent>(*this);
    }
    ~ActionRecorder() override {
        foundation::EventManager::RemoveListener<character::SWCharacterEvent>(*this);
        foundation::EventManager::RemoveListener<foundation::SWSwipeEvent>(*this);
    }
    ActionRecorder(const ActionRecorder&) = delete;
    ActionRecorder& operator=(const ActionRecorder&) = delete;

    void OnEvent(character::SWCharacterEvent record) override { characterEvents.push_back(record); }
    void OnEvent(foundation::SWSwipeEvent record) override { swipes.push_back(record); }
};

}  // namespace flowtest
