#pragma once

#include <optional>
#include <string>
#include <vector>

#include "character/EngineEvent.h"
#include "character/PointsEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "flow/PauseMethods.h"
#include "flow/PointsOfEntryStorage.h"
#include "foundation/EventRecords.h"
#include "foundation/IEventListener.h"
#include "foundation/PersistentSingleton.h"

namespace eng {
class AudioMixer;
}
namespace character {
class Character;
}

namespace flow {

class IInventoryInputManager;

/// What lasts for the whole run: the target frame rate, lives, the points of the current run, the
/// saved progress values, the player level derived from the banked points, the pause toggle, the
/// points of entry between levels and an optional persistent character. The first instance is kept
/// across scene loads; a later one destroys itself.
///
/// Everything else talks to it through EngineEvent (pause, unpause) and PointsEvent (add, set), and
/// through the inventory's open and close game events (a pause without the pause screen).
class GameManager : public foundation::PersistentSingleton<GameManager>,
                    public foundation::IEventListener<foundation::SWGameEvent>,
                    public foundation::IEventListener<character::EngineEvent>,
                    public foundation::IEventListener<character::PointsEvent> {
    ENG_COMPONENT(GameManager, foundation::PersistentSingleton<GameManager>)
public:
    /// The target mixer's exposed parameter that carries MixerVolume.
    static constexpr const char* MixerVolumeParameter = "MasterVolume";

    /// Applied to the engine's target frame rate at start.
    int TargetFrameRate = 300;
    /// 0 or less: lives are not counted.
    int MaximumLives = 0;
    int CurrentLives = 0;
    /// Scene loaded after the last life is lost; empty: no game-over sequence.
    std::string GameOverScene;
    // The game's progress values, read and written by the progress store.
    int BankedPoints = 0;
    int PreviousBankedPoints = 0;
    int BestPoints = 0;
    int LastPoints = 0;
    int SecondModeLastPoints = 0;
    int SecondModeBestPoints = 0;
    /// The mixer whose exposed parameter (MixerVolumeParameter) carries MixerVolume; Start needs it.
    eng::Ref<eng::AudioMixer> TargetMixer;
    /// In dB; the settings screen treats -70 or less as sound off.
    float MixerVolume = -3.0f;
    /// Camera effects on when greater than 0.
    int CameraEffectsSetting = 1;
    /// Haptic feedback on when greater than 0.
    int HapticsSetting = 0;
    /// Whether the game's second mode is being scored.
    bool ModeScoring = false;
    /// Ascending banked-points thresholds; the index is the player level.
    std::vector<int> LevelThresholds;
    /// Computed at start and after banking.
    int PlayerLevel = 0;
    ENG_FIELDS(TargetFrameRate, MaximumLives, CurrentLives, GameOverScene, BankedPoints, PreviousBankedPoints,
               BestPoints, LastPoints, SecondModeLastPoints, SecondModeBestPoints, TargetMixer, MixerVolume,
               CameraEffectsSetting, HapticsSetting, ModeScoring, LevelThresholds, PlayerLevel)

    // Run-time values. A plain write changes nothing else: `Points = 5` refreshes no display, while
    // SetPoints does.
    int Points = 0;
    bool Paused = false;
    /// The world map stored its character's position.
    bool StoredLevelMapPosition = false;
    eng::Vector2 LevelMapPosition;
    /// When set, the level manager instantiates this character instead of its own playable ones.
    eng::Ref<character::Character> PersistentCharacter;
    std::vector<PointsOfEntryStorage> PointsOfEntry;

    void OnEvent(foundation::SWGameEvent record) override;
    void OnEvent(character::EngineEvent record) override;
    void OnEvent(character::PointsEvent record) override;

    /// Points 0, normal time at once, not paused, the display refreshed, no points of entry.
    void Reset() override;
    virtual void LoseLife();
    /// Current lives + n, at most MaximumLives.
    virtual void GainLives(int lives);
    /// MaximumLives + n, and CurrentLives + n when `increaseCurrent`.
    virtual void AddLives(int lives, bool increaseCurrent);
    /// Both lives counts back to their values at start.
    virtual void ResetLives();
    virtual void AddPoints(int pointsToAdd);
    virtual void SetPoints(int points);
    /// Finds the scene's inventory input manager and switches it on or off.
    virtual void SetActiveInventoryInputManager(bool status);
    /// A toggle decided by the engine time scale: stops time when it runs, else unpauses. A pause
    /// without the menu can neither be turned into nor ended by a menu pause.
    virtual void Pause(PauseMethods pauseMethod = PauseMethods::PauseWindow);
    virtual void UnPause(PauseMethods pauseMethod = PauseMethods::PauseWindow);
    /// Deletes every save folder of the game, below the save base only.
    virtual void ResetAllSaves();
    virtual void StorePointsOfEntry(std::string levelName, int entryIndex);
    /// A copy of the first entry of that level, or none.
    virtual std::optional<PointsOfEntryStorage> GetPointsOfEntry(const std::string& levelName) const;
    virtual void ClearPointsOfEntry(const std::string& levelName);
    virtual void ClearAllPointsOfEntry();
    virtual void SetPersistentCharacter(eng::Ref<character::Character> newCharacter);
    /// Only drops the reference.
    virtual void DestroyPersistentCharacter();

    /// The player level of the game manager instance.
    static int ComputePlayerLevel();
    /// The index of the last threshold not above `bankedPoints`, within 0..n-1; 0 without banked
    /// points or without thresholds.
    static int ComputePlayerLevel(int bankedPoints, const std::vector<int>& thresholds);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    bool _pausedWithoutMenu = false;
    eng::Ref<IInventoryInputManager> _inventoryInputManager;
    int _initialMaximumLives = 0;
    int _initialCurrentLives = 0;
};

}  // namespace flow
