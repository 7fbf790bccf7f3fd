#pragma once

#include <string>
#include <vector>

#include "character/services/IGUIManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/gui/IAmmoDisplay.h"
#include "flow/gui/PointsFormat.h"
#include "flow/gui/ProgressBar.h"
#include "flow/input/InputEnums.h"
#include "foundation/Singleton.h"

namespace flow {

/// The scene's interface manager, the one place gameplay code talks to the screen: the heads-up
/// display (points, level name, health, jetpack and ammunition bars per player), the pause screen, the
/// on-screen mobile control groups, the slow-motion splash, and the level-progress bar with its
/// level-up panel and the animated results tallies. At scene start it also clears the object pool,
/// loads the saved progress, reports the scores and opens the mixer's filter.
///
/// Every reference may be left empty; a step that needs a missing one is skipped.
class GUIManager : public foundation::Singleton<GUIManager>,
                   public character::IGUIManager,
                   public IMobileControlsDisplay {
    ENG_COMPONENT(GUIManager, foundation::Singleton<GUIManager>)
public:
    // Trigger parameters: idle and level-up on LevelUpAnimator, the highlight on each level icon.
    static constexpr const char* IdleTrigger = "Idle";
    static constexpr const char* LevelUpTrigger = "LevelUp";
    static constexpr const char* IconTrigger = "Highlight";
    // The target mixer's exposed parameters: A is a filter cutoff in hertz (22000 = open).
    static constexpr const char* FilterCutoffParameter = "InterfaceFilterCutoff";
    static constexpr const char* SecondMixerParameter = "InterfaceSecondParameter";
    static constexpr const char* ThirdMixerParameter = "InterfaceThirdParameter";
    static constexpr float OpenFilterCutoff = 22000.0f;
    static constexpr float LoweredFilterCutoff = 500.0f;
    static constexpr float SecondMixerParameterTarget = 10.0f;
    // Leaderboards of the score reports.
    static constexpr const char* BestPointsLeaderboard = "leaderboard.best";
    static constexpr const char* BankedPointsLeaderboard = "leaderboard.banked";
    static constexpr const char* SecondModeLeaderboard = "leaderboard.secondmode";
    /// The ease of the level bar and the tallies.
    static constexpr int TallyEase = 15;
    static constexpr float LevelBarDuration = 2.0f;
    static constexpr float LevelUpDelay = 0.25f;

    /// Root of the heads-up display.
    eng::Ref<eng::GameObject> HUD;
    /// Health bars, one per player id.
    std::vector<eng::Ref<ProgressBar>> HealthBars;
    /// Jetpack fuel bars, one per player id.
    std::vector<eng::Ref<ProgressBar>> JetpackBars;
    /// Ammunition displays, one per player id.
    std::vector<eng::Ref<IAmmoDisplay>> AmmoDisplays;
    /// Filled by the progress inside the current player level.
    eng::Ref<eng::Image> LevelProgressBar;
    /// Overwritten at start with the game manager's mixer.
    eng::Ref<eng::AudioMixer> TargetMixer;
    eng::Ref<eng::GameObject> PauseScreen;
    /// Shown while a time modifier runs.
    eng::Ref<eng::GameObject> TimeSplash;
    /// On-screen action buttons, arrows and joystick.
    eng::Ref<eng::CanvasGroup> Buttons;
    eng::Ref<eng::CanvasGroup> Arrows;
    eng::Ref<eng::CanvasGroup> Joystick;
    /// The run's points.
    eng::Ref<eng::Text> PointsText;
    /// The banked points, next to the level bar.
    eng::Ref<eng::Text> LevelPointsText;
    // Results tallies.
    eng::Ref<eng::Text> BestPointsText;
    eng::Ref<eng::Text> LastPointsText;
    eng::Ref<eng::Text> SecondModeBestText;
    eng::Ref<eng::Animator> LevelUpAnimator;
    /// Shown when a new player level is reached.
    eng::Ref<eng::GameObject> LevelUpPanel;
    /// One icon per player level, each with a RectTransform and an Animator.
    std::vector<eng::Ref<eng::GameObject>> LevelIcons;
    /// Seconds the level-up animation stays before it is reset.
    float LevelUpDuration = 3.0f;
    /// The level (scene) name.
    eng::Ref<eng::Text> LevelText;
    /// Format of the points, the banked points and the tweened level value.
    std::string PointsPattern = PointsFormat::DefaultPattern;
    /// Format of the three results tallies.
    std::string TallyPattern = PointsFormat::DefaultPattern;
    /// Scroll view carrying the level icons' scroll centerer.
    eng::Ref<eng::GameObject> LevelScroller;
    ENG_FIELDS(HUD, HealthBars, JetpackBars, AmmoDisplays, LevelProgressBar, TargetMixer, PauseScreen,
               TimeSplash, Buttons, Arrows, Joystick, PointsText, LevelPointsText, BestPointsText,
               LastPointsText, SecondModeBestText, LevelUpAnimator, LevelUpPanel, LevelIcons, LevelUpDuration,
               LevelText, PointsPattern, TallyPattern, LevelScroller)
    ENG_MESSAGES(ShowLevelUp, HideLevelUp)

    /// The HUD's object and the points and level texts.
    virtual void SetHUDActive(bool state);
    /// The HUD's object only.
    virtual void SetHUDObjectActive(bool state);
    /// Shows the joystick or the arrows (at the joystick's authored alpha) and the buttons (at theirs),
    /// or hides all three at alpha 0.
    void SetMobileControlsActive(bool state, MovementControls movementControl) override;
    /// Shows or hides the pause screen; either way the event system sends navigation events again.
    virtual void SetPause(bool state);
    /// Shows or hides the jetpack bars of that player.
    void SetJetpackBar(bool state, std::string playerID) override;
    /// Shows or hides the ammunition displays of that player.
    virtual void SetAmmoDisplays(bool state, std::string playerID);
    virtual void SetTimeSplash(bool state);
    /// Shows the game manager's points.
    virtual void RefreshPoints();
    /// Fills the level bar with the banked points' progress inside the player level and shows them.
    virtual void RefreshLevelProgress();
    /// Tweens the level bar from the previous to the current banked points, schedules the level-up
    /// panel when this run reached a new level, and shows the results.
    virtual void AnimateLevelProgress();
    /// Tweens the three tallies up from 0, then saves the progress.
    virtual void ShowResults();
    /// The health bars of that player; a missing entry is skipped.
    void UpdateHealthBar(float currentHealth, float minHealth, float maxHealth,
                         std::string playerID) override;
    /// The jetpack bars of that player, up to the first missing entry.
    void UpdateJetpackBar(float currentFuel, float minFuel, float maxFuel, std::string playerID) override;
    /// The ammunition displays of that player, up to the first missing entry.
    virtual void UpdateAmmoDisplays(bool magazineBased, int totalAmmo, int maxAmmo, int ammoInMagazine,
                                    int magazineSize, std::string playerID, bool displayTotal);
    virtual void SetLevelName(std::string levelName);

    /// Shows the level-up panel, centres the level list on the reached level's icon and plays the
    /// level-up triggers; hides it again after LevelUpDuration.
    void ShowLevelUp();
    void HideLevelUp();
    /// Tweens mixer parameter A down to 500 Hz over one second.
    void LowerFilterCutoff();
    /// Reports the best, banked and second-mode points to the leaderboards.
    static void ReportScores();

    /// The level bar's fill for `points` inside player level `level`: (points − T[level]) /
    /// (T[level + 1] − T[level]), unclamped; 1 at or past the last level and without thresholds.
    /// Every table read is checked.
    static float LevelFraction(float points, int level, const std::vector<int>& thresholds);

protected:
    void Awake() override;
    void Start() override;

    /// Tweens mixer parameter A from its value to 22000 over one second.
    void RaiseFilterCutoff();
    void TweenSecondMixerParameter();
    void ResetThirdMixerParameter();
    /// Tweens a mixer parameter from its current value.
    void TweenMixerParameter(const char* parameter, float to, float seconds);
    /// The fill of the animated bar for a tweened value: the fraction inside the value's own level,
    /// clamped to 0..1.
    static float AnimatedLevelFill(float points, const std::vector<int>& thresholds);
    /// Tweens a tally text from 0 to `to`.
    void TweenTally(const eng::Ref<eng::Text>& text, int to, float seconds);

    float _initialJoystickAlpha = 0.0f;
    float _initialButtonsAlpha = 0.0f;
};

}  // namespace flow
