/*
 * Moves the progress between the game manager, which holds the live values, and one save record.
 * Awake loads the record, clears the run's values and computes the player level. While the
 * component is enabled, a level-complete or game-over event banks the run's points through
 * RecordRunEnd, which ends in Save; the settings screen and the grading selector also save
 * directly. The grading index is the one saved value kept here, passed to and from a live
 * selector.
 */
#include "game/progress/GameSaveManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Numeric.h"
#include "engine/persist/nrbf/AnyRecord.h"
#include "engine/persist/nrbf/Registry.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"
#include "foundation/EventManager.h"
#include "foundation/SaveLoadManager.h"
#include "game/progress/GameSaveRecord.h"
#include "game/progress/GradingSelector.h"

namespace game {

using character::EngineEvent;
using character::EngineEventTypes;
using flow::GameManager;

// The provider looks up the instance at each request instead of holding one, so the store stays
// right when a scene change replaces the manager.
void GameSaveManager::InstallProgressStore() {
    flow::ProgressStore::SetProvider([] { return eng::Ref<flow::IProgressStore>(Instance()); });
}

void GameSaveManager::Awake() {
    Super::Awake();
    Load();
    // Must follow Load, which has just restored the previous banked points and the mode score that
    // this clears for the new run.
    ResetRun();
    const eng::Ref<GameManager> manager = GameManager::Instance();
    manager->PlayerLevel = GameManager::ComputePlayerLevel();
    modeScoring = manager->ModeScoring;
}

// Paired with OnDisable, so a disabled manager receives no run-end events.
void GameSaveManager::OnEnable() { foundation::EventManager::AddListener<EngineEvent>(*this); }

void GameSaveManager::OnDisable() { foundation::EventManager::RemoveListener<EngineEvent>(*this); }

void GameSaveManager::OnEvent(EngineEvent record) {
    switch (record.EventType) {
        case EngineEventTypes::LevelComplete:
            eng::Debug::Log(LevelCompleteLine, this);
            RecordRunEnd();
            break;
        case EngineEventTypes::GameOver:
            eng::Debug::Log(GameOverLine, this);
            RecordRunEnd();
            break;
        default:
            break;
    }
}

void GameSaveManager::ResetRun() {
    const eng::Ref<GameManager> manager = GameManager::Instance();
    manager->SetPoints(0);
    manager->PreviousBankedPoints = 0;
    manager->SecondModeLastPoints = 0;
    flow::GUIManager::Instance()->RefreshPoints();
}

void GameSaveManager::RecordRunEnd() {
    const eng::Ref<GameManager> manager = GameManager::Instance();
    // Set before Save, which tests this value against the mode's best; outside mode scoring it
    // keeps its old value.
    if (modeScoring) manager->SecondModeLastPoints = manager->Points;
    manager->LastPoints = manager->Points;
    // Taken before the sum, so it keeps the total without this run: 500 banked and 120 points give
    // 500 here and 620 below. The sum wraps on overflow.
    manager->PreviousBankedPoints = manager->BankedPoints;
    manager->BankedPoints = eng::WrapAdd(manager->BankedPoints, manager->Points);
    manager->PlayerLevel = GameManager::ComputePlayerLevel();
    Save();
}

// Also runs between run ends, for a changed setting or grading, so outside mode scoring the points
// so far can already raise the best score.
void GameSaveManager::Save() {
    const eng::Ref<GameManager> manager = GameManager::Instance();
    const int points = manager->Points;
    if (!modeScoring && manager->BestPoints < points) manager->BestPoints = points;
    // The mode's best compares the mode score and takes the points (equal after RecordRunEnd).
    if (modeScoring && manager->SecondModeBestPoints < manager->SecondModeLastPoints) {
        manager->SecondModeBestPoints = points;
    }
    if (const eng::Ref<GradingSelector> selector = GradingSelector::Instance(); selector != nullptr) {
        _gradingIndex = selector->selectedIndex;
    }

    GameSaveRecord record;
    record.bankedPoints = manager->BankedPoints;
    record.bankedPointsBefore = manager->PreviousBankedPoints;
    record.bestScore = manager->BestPoints;
    record.lastScore = manager->LastPoints;
    record.gradingIndex = _gradingIndex;
    record.mixerVolume = manager->MixerVolume;
    record.cameraEffects = manager->CameraEffectsSetting;
    record.modeScore = manager->SecondModeLastPoints;
    record.bestModeScore = manager->SecondModeBestPoints;
    record.haptics = manager->HapticsSetting;
    foundation::SaveLoadManager::Save(record, FileName, FolderName);
}

void GameSaveManager::Load() {
    // Registered before the read, so that the save layer can match the stored class name to this
    // type.
    eng::nrbf::Register<GameSaveRecord>();
    std::optional<GameSaveRecord> record;
    // A missing or bad file gives none (the save layer reports and sets aside a bad one).
    if (std::optional<eng::nrbf::AnyRecord> stored =
            foundation::SaveLoadManager::Load(FileName, FolderName)) {
        record = eng::nrbf::RecordAs<GameSaveRecord>(*stored);
        if (!record) {
            // Another registered class in our file: nothing of ours is saved; the file stays.
            eng::Debug::LogWarning(
                eng::Format("The progress file '{0}' holds a '{1}' record, not the progress; starting from "
                            "the defaults",
                            SavePath(), stored->className()),
                this);
        }
    }

    // Both branches fill the game manager's fields only; the mixer and the camera effect are not
    // touched here, and Points keeps its value.
    const eng::Ref<GameManager> manager = GameManager::Instance();
    if (record) {
        manager->BankedPoints = record->bankedPoints;
        manager->PreviousBankedPoints = record->bankedPointsBefore;
        manager->BestPoints = record->bestScore;
        manager->LastPoints = record->lastScore;
        _gradingIndex = record->gradingIndex;
        manager->MixerVolume = CheckedVolume(record->mixerVolume);
        manager->CameraEffectsSetting = record->cameraEffects;
        manager->SecondModeLastPoints = record->modeScore;
        manager->SecondModeBestPoints = record->bestModeScore;
        manager->HapticsSetting = record->haptics;
    } else {
        manager->BankedPoints = 0;
        manager->PreviousBankedPoints = 0;
        manager->BestPoints = 0;
        manager->LastPoints = 0;
        manager->SecondModeLastPoints = 0;
        manager->SecondModeBestPoints = 0;
        _gradingIndex = 0;
        manager->MixerVolume = DefaultMixerVolume;
        manager->CameraEffectsSetting = 1;
        // Haptics start off without a save, although a new record holds them on.
        manager->HapticsSetting = 0;
    }
    // GradingSelector::Start calls Load and then applies its index, so the index must be handed
    // over before Load returns.
    if (const eng::Ref<GradingSelector> selector = GradingSelector::Instance(); selector != nullptr) {
        selector->selectedIndex = _gradingIndex;
    }
}

std::string GameSaveManager::SavePath() {
    return foundation::SaveLoadManager::DetermineSavePath(FolderName) +
           foundation::SaveLoadManager::DetermineSaveFileName(FileName);
}

float GameSaveManager::CheckedVolume(float volume) {
    // Tested first because clamp would let a NaN through. 35 dB becomes 20, -100 becomes -80, and
    // NaN or an infinity gives -3.
    if (!std::isfinite(volume)) return DefaultMixerVolume;
    return std::clamp(volume, MinMixerVolume, MaxMixerVolume);
}

}  // namespace game
