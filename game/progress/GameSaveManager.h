#pragma once

#include <string>

#include "character/EngineEvent.h"
#include "flow/SaveFolderNames.h"
#include "flow/services/ProgressStore.h"
#include "foundation/IEventListener.h"
#include "foundation/Singleton.h"

namespace game {

/// Keeps the game's progress on the device: copies the game manager's progress values (and the chosen
/// colour grading) to and from one GameSaveRecord, and banks the run when a level is completed or the
/// lives run out. A per-scene singleton; the game's set-up installs it as the game and interface
/// managers' progress store (InstallProgressStore).
///
/// The grading index is kept here, so a scene without a GradingSelector (menus, the loading scene)
/// saves the index it loaded; with a live selector, Load hands the index to it and Save takes it back.
class GameSaveManager : public foundation::Singleton<GameSaveManager>,
                        public flow::IProgressStore,
                        public foundation::IEventListener<character::EngineEvent> {
    ENG_COMPONENT(GameSaveManager, foundation::Singleton<GameSaveManager>)
public:
    static constexpr const char* FileName = "GameProgress";
    static constexpr const char* FolderName = flow::SaveFolderNames::GameProgress;
    static constexpr float DefaultMixerVolume = -3.0f;
    /// Loaded volumes are kept within the mixer's range (-80 dB is silence).
    static constexpr float MinMixerVolume = -80.0f;
    static constexpr float MaxMixerVolume = 20.0f;
    static constexpr const char* LevelCompleteLine = "Level complete: banking the run's points";
    static constexpr const char* GameOverLine = "Lives exhausted: banking the run's points";

    /// Copy of the game manager's ModeScoring, taken in Awake: which scores the bookkeeping updates.
    bool modeScoring = false;
    ENG_FIELDS(modeScoring)

    /// Makes the scene's save manager (found or created on each call) the progress store of the game
    /// and interface managers. Called by the game's set-up; nothing installs it by itself.
    static void InstallProgressStore();

    /// Points 0, the previous banked points and the mode score 0, the points display refreshed.
    virtual void ResetRun();
    /// Updates the best scores, then writes the record. A failed write is logged, keeps the previous
    /// file and never reaches the caller.
    void Save() override;
    /// Fills the progress values from the saved record, or with the defaults when there is none (a
    /// missing file, a bad file, or a record of another class).
    void Load() override;
    /// Banks the run's points, updates the last scores and the player level, and saves.
    virtual void RecordRunEnd();

    void OnEvent(character::EngineEvent record) override;

    /// The grading index loaded or last saved.
    int GradingIndex() const { return _gradingIndex; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    /// The full path of the save file, for messages.
    static std::string SavePath();
    /// A stored volume within the mixer's range; not a number gives the default.
    static float CheckedVolume(float volume);

    int _gradingIndex = 0;
};

}  // namespace game
