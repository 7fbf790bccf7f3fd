/*
 * Runs the pause toggle, points, lives, points of entry and player level. Requests arrive as
 * events or direct calls, and the event handlers pass them to the same public methods, so both
 * routes behave alike. Pausing sends a time-scale event, then tells the interface and the level
 * manager; the next Pause reads the engine's time scale, not Paused, to choose its direction.
 * Start has to run before ResetLives, because it records the counts that ResetLives puts back.
 */
#include "flow/GameManager.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "flow/SaveFolderNames.h"
#include "flow/gui/GUIManager.h"
#include "flow/input/IInventoryInputManager.h"
#include "flow/level/LevelManager.h"
#include "flow/services/ProgressStore.h"
#include "foundation/EventManager.h"
#include "foundation/GameEventNames.h"
#include "foundation/SaveLoadManager.h"
#include "foundation/TimeEvents.h"

namespace flow {

using character::EngineEvent;
using character::EngineEventTypes;
using character::PointsEvent;
using character::PointsMethods;
using foundation::EventManager;
using foundation::SWGameEvent;
using foundation::SWTimeScaleEvent;
using foundation::TimeScaleMethods;

void GameManager::Awake() {
    Super::Awake();
    PointsOfEntry.clear();
}

void GameManager::Start() {
    eng::Application::SetTargetFrameRate(TargetFrameRate);
    // Recorded before the store loads, so ResetLives returns to the counts as they stood at this
    // point.
    _initialMaximumLives = MaximumLives;
    _initialCurrentLives = CurrentLives;
    if (eng::Ref<IProgressStore> store = ProgressStore::Get(); store != nullptr) store->Load();
    // Has to follow the load, since the progress store can change BankedPoints and the level is
    // derived from it.
    PlayerLevel = ComputePlayerLevel(BankedPoints, LevelThresholds);
    // Last on purpose: without a mixer this raises, after every other step.
    TargetMixer->SetFloat(MixerVolumeParameter, MixerVolume);
}

// Each record type is its own subscription and needs its counterpart in OnDisable; a type added to
// one list belongs in the other too.
void GameManager::OnEnable() {
    EventManager::AddListener<SWGameEvent>(*this);
    EventManager::AddListener<EngineEvent>(*this);
    EventManager::AddListener<PointsEvent>(*this);
}

void GameManager::OnDisable() {
    EventManager::RemoveListener<SWGameEvent>(*this);
    EventManager::RemoveListener<EngineEvent>(*this);
    EventManager::RemoveListener<PointsEvent>(*this);
}

void GameManager::OnEvent(SWGameEvent record) {
    // Opening and closing make the same call because Pause is a toggle: the first finds time
    // running and stops it, the second finds it stopped and resumes.
    if (record.EventName == foundation::GameEventNames::InventoryOpens ||
        record.EventName == foundation::GameEventNames::InventoryCloses) {
        Pause(PauseMethods::NoPauseMenu);
    }
}

void GameManager::OnEvent(EngineEvent record) {
    switch (record.EventType) {
        case EngineEventTypes::Pause:
            Pause(PauseMethods::PauseWindow);
            break;
        case EngineEventTypes::UnPause:
            UnPause(PauseMethods::PauseWindow);
            break;
        default:
            break;
    }
}

void GameManager::OnEvent(PointsEvent record) {
    switch (record.PointsMethod) {
        case PointsMethods::Add:
            AddPoints(record.Points);
            break;
        case PointsMethods::Set:
            SetPoints(record.Points);
            break;
    }
}

void GameManager::Reset() {
    Points = 0;
    EventManager::TriggerEvent(SWTimeScaleEvent(TimeScaleMethods::SetNow, 1.0f, 0.0f, false, 0.0f, false));
    Paused = false;
    GUIManager::Instance()->RefreshPoints();
    PointsOfEntry.clear();
}

void GameManager::LoseLife() { CurrentLives -= 1; }

// Capped at the maximum: with 2 of 3 lives, gaining 5 gives 3, not 7.
void GameManager::GainLives(int lives) { CurrentLives = std::min(MaximumLives, CurrentLives + lives); }

void GameManager::AddLives(int lives, bool increaseCurrent) {
    MaximumLives += lives;
    // Both counts grow by the same amount, so the number of missing lives stays as it was.
    if (increaseCurrent) CurrentLives += lives;
}

void GameManager::ResetLives() {
    MaximumLives = _initialMaximumLives;
    CurrentLives = _initialCurrentLives;
}

void GameManager::AddPoints(int pointsToAdd) {
    Points += pointsToAdd;
    GUIManager::Instance()->RefreshPoints();
}

void GameManager::SetPoints(int points) {
    Points = points;
    GUIManager::Instance()->RefreshPoints();
}

void GameManager::SetActiveInventoryInputManager(bool status) {
    // Looked up anew on each call, so a manager from an earlier scene is not reused. When the
    // pointer is null the cast below also yields null, and nothing is switched.
    _inventoryInputManager = eng::Object::FindObjectOfType<IInventoryInputManager>();
    // The interface names the component; its enabled flag is the component's own.
    if (auto* behaviour = dynamic_cast<eng::Behaviour*>(_inventoryInputManager.Get())) {
        behaviour->SetEnabled(status);
    }
}

void GameManager::Pause(PauseMethods pauseMethod) {
    // While a pause without the menu is active, a menu request stops here, before the time scale,
    // the interface or the characters are touched.
    if (pauseMethod == PauseMethods::PauseWindow && _pausedWithoutMenu) return;
    if (eng::Time::timeScale() > 0.0f) {
        EventManager::TriggerEvent(SWTimeScaleEvent(TimeScaleMethods::SetFor, 0.0f, 0.0f, false, 0.0f, true));
        Paused = true;
        // The instance check lets a scene without an interface manager still pause; in that case
        // the inventory input is left alone as well.
        if (pauseMethod == PauseMethods::PauseWindow && GUIManager::HasInstance()) {
            GUIManager::Instance()->SetPause(true);
            SetActiveInventoryInputManager(false);
        } else if (pauseMethod == PauseMethods::NoPauseMenu) {
            _pausedWithoutMenu = true;
        }
    } else {
        UnPause(pauseMethod);
    }
    // Reached from both branches, so the characters are told when the toggle stops time and when
    // it resumes it.
    LevelManager::Instance()->ToggleCharacterPause();
}

void GameManager::UnPause(PauseMethods pauseMethod) {
    EventManager::TriggerEvent(SWTimeScaleEvent(TimeScaleMethods::Unfreeze, 1.0f, 0.0f, false, 0.0f, false));
    Paused = false;
    if (pauseMethod == PauseMethods::PauseWindow && GUIManager::HasInstance()) {
        GUIManager::Instance()->SetPause(false);
        SetActiveInventoryInputManager(true);
    }
    // Cleared whichever method was passed, so menu pauses are accepted again after any unpause.
    _pausedWithoutMenu = false;
}

// Only the folders are deleted; lives, points and progress values held by this object keep their
// current values.
void GameManager::ResetAllSaves() {
    static constexpr const char* Folders[] = {SaveFolderNames::SoundSettings, SaveFolderNames::WorldMap,
                                              SaveFolderNames::Achievements, SaveFolderNames::Inventory};
    for (const char* folder : Folders) foundation::SaveLoadManager::DeleteSaveFolder(folder);
    foundation::SaveLoadManager::DeleteSaveFolder(SaveFolderNames::GameProgress);
}

// Replaces the index of a level already listed, so storing "A" with 1 and then with 3 leaves one
// entry, with 3.
void GameManager::StorePointsOfEntry(std::string levelName, int entryIndex) {
    for (PointsOfEntryStorage& entry : PointsOfEntry) {
        if (entry.LevelName == levelName) {
            entry.PointOfEntryIndex = entryIndex;
            return;
        }
    }
    // The name can be moved only here, after the loop has finished comparing against it.
    PointsOfEntry.emplace_back(std::move(levelName), entryIndex);
}

std::optional<PointsOfEntryStorage> GameManager::GetPointsOfEntry(const std::string& levelName) const {
    for (const PointsOfEntryStorage& entry : PointsOfEntry) {
        if (entry.LevelName == levelName) return entry;
    }
    return std::nullopt;
}

void GameManager::ClearPointsOfEntry(const std::string& levelName) {
    // Removes every match, not just the first, because the vector is public and can be filled
    // without StorePointsOfEntry.
    std::erase_if(PointsOfEntry,
                  [&](const PointsOfEntryStorage& entry) { return entry.LevelName == levelName; });
}

void GameManager::ClearAllPointsOfEntry() { PointsOfEntry.clear(); }

void GameManager::SetPersistentCharacter(eng::Ref<character::Character> newCharacter) {
    PersistentCharacter = newCharacter;
}

void GameManager::DestroyPersistentCharacter() { PersistentCharacter = nullptr; }

int GameManager::ComputePlayerLevel() {
    const eng::Ref<GameManager> manager = Instance();
    return ComputePlayerLevel(manager->BankedPoints, manager->LevelThresholds);
}

// The scan stops at the first threshold above the points, so it relies on ascending order. With
// thresholds 0, 100, 300 and 150 points, indexes 0 and 1 pass and 300 ends the loop, giving level
// 1. Points below the first threshold also give 0.
int GameManager::ComputePlayerLevel(int bankedPoints, const std::vector<int>& thresholds) {
    if (bankedPoints == 0 || thresholds.empty()) return 0;
    int level = 0;
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        if (thresholds[i] > bankedPoints) break;
        level = static_cast<int>(i);
    }
    return level;
}

}  // namespace flow
