/*
 * Shows the game manager's numbers on the interface and runs the results sequence at start. Start
 * loads the progress store, animates the level bar and the tallies, tweens the mixer parameters
 * and finally reports the scores. Animated values are written by tween callbacks on later frames,
 * while the level-up show is scheduled by method name. The other public calls switch widgets or
 * pass values to the bars and displays whose player id matches. Widget references are checked
 * before use, so a scene may leave them unassigned.
 */
#include "flow/gui/GUIManager.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/runtime/Containers.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Mathf.h"
#include "engine/services/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/gui/IAmmoDisplay.h"
#include "flow/gui/IScrollRectCenterer.h"
#include "flow/gui/ProgressBar.h"
#include "flow/services/LeaderboardService.h"
#include "flow/services/ObjectPoolService.h"
#include "flow/services/ProgressStore.h"

namespace flow {

using eng::Debug;
using eng::Ref;

namespace {

// Texts of the information log.
constexpr const char* LevelProgressLog = "Level progress: ";
constexpr const char* PreviousBankedLog = "Previous banked points: ";
constexpr const char* BankedLog = "Banked points: ";
constexpr const char* LevelUpLog = "New player level reached: ";
constexpr const char* BestTallyLog = "Best points tally: ";
constexpr const char* LastTallyLog = "Last points tally: ";
constexpr const char* BestReportLog = "Reported best points: ";
constexpr const char* BankedReportLog = "Reported banked points: ";
constexpr const char* SecondModeLastReportLog = "Reported second-mode last points: ";
constexpr const char* SecondModeBestReportLog = "Reported second-mode best points: ";

void ReportScore(ISocialHelper& social, const char* leaderboard, int score, const char* log) {
    social.ReportScore(leaderboard, score);
    Debug::Log(log + eng::FormatInt(score));
}

// Shows a group at `alpha`, or hides it at alpha 0.
void ShowGroup(eng::CanvasGroup& group, bool state, bool shown, float alpha) {
    group.gameObject()->SetActive(state);
    // With state true and shown false, as for the arrows while the joystick is chosen, the group
    // was just activated above and is switched off again here. A hidden group thus ends inactive
    // at alpha 0, whatever the state.
    if (!state || !shown) {
        group.SetAlpha(0.0f);
        group.gameObject()->SetActive(false);
    } else {
        group.SetAlpha(alpha);
    }
}

}  // namespace

void GUIManager::Awake() {
    Singleton<GUIManager>::Awake();
    // The authored alphas are remembered because ShowGroup writes 0 into a hidden group;
    // SetMobileControlsActive needs them to show the group as designed.
    if (const eng::CanvasGroup* joystick = Joystick.Get()) _initialJoystickAlpha = joystick->alpha();
    if (const eng::CanvasGroup* buttons = Buttons.Get()) _initialButtonsAlpha = buttons->alpha();
    if (eng::Animator* animator = LevelUpAnimator.Get()) animator->ResetTrigger(IdleTrigger);
}

void GUIManager::Start() {
    RefreshPoints();
    if (const Ref<IObjectPool> pool = ObjectPoolService::Get(); pool != nullptr) pool->DespawnAll();
    // Loading has to come before AnimateLevelProgress, which can reach the save in ShowResults; in
    // the other order the store would be saved before it was loaded.
    if (const Ref<IProgressStore> store = ProgressStore::Get(); store != nullptr) store->Load();
    AnimateLevelProgress();
    // The three mixer calls below work on TargetMixer and do nothing while it is null, so it is
    // fetched first.
    TargetMixer = GameManager::Instance()->TargetMixer;
    RaiseFilterCutoff();
    TweenSecondMixerParameter();
    ResetThirdMixerParameter();
    ReportScores();
}

void GUIManager::SetHUDActive(bool state) {
    if (eng::GameObject* hud = HUD.Get()) hud->SetActive(state);
    // The texts are switched as components, so their objects keep their own active state.
    // SetHUDObjectActive leaves both texts alone.
    if (eng::Text* points = PointsText.Get()) points->SetEnabled(state);
    if (eng::Text* level = LevelText.Get()) level->SetEnabled(state);
}

void GUIManager::SetHUDObjectActive(bool state) {
    if (eng::GameObject* hud = HUD.Get()) hud->SetActive(state);
}

void GUIManager::SetMobileControlsActive(bool state, MovementControls movementControl) {
    if (eng::CanvasGroup* joystick = Joystick.Get()) {
        ShowGroup(*joystick, state, movementControl == MovementControls::Joystick, _initialJoystickAlpha);
    }
    // The arrows take the joystick's authored alpha.
    if (eng::CanvasGroup* arrows = Arrows.Get()) {
        ShowGroup(*arrows, state, movementControl == MovementControls::Arrows, _initialJoystickAlpha);
    }
    // The buttons do not depend on the movement control, so they count as shown whenever the state
    // is true.
    if (eng::CanvasGroup* buttons = Buttons.Get()) ShowGroup(*buttons, state, true, _initialButtonsAlpha);
}

void GUIManager::SetPause(bool state) {
    if (eng::GameObject* screen = PauseScreen.Get()) screen->SetActive(state);
    // Navigation comes back on for both values.
    if (const Ref<eng::EventSystem> system = eng::EventSystem::current(); system != nullptr) {
        system->sendNavigationEvents = true;
    }
}

void GUIManager::SetJetpackBar(bool state, std::string playerID) {
    for (std::size_t i = 0; i < JetpackBars.size(); ++i) {
        const ProgressBar* bar = JetpackBars[i].Get();
        // The loop goes on after a match, so several bars can share one player id.
        if (bar != nullptr && bar->PlayerID == playerID) bar->gameObject()->SetActive(state);
    }
}

void GUIManager::SetAmmoDisplays(bool state, std::string playerID) {
    for (std::size_t i = 0; i < AmmoDisplays.size(); ++i) {
        const IAmmoDisplay* display = AmmoDisplays[i].Get();
        if (display == nullptr || display->GetPlayerID() != playerID) continue;
        // The display interface gives no access to a game object, so the reference is cast to a
        // component first; a display that is not a component is left as it is.
        if (const Ref<eng::Component> component = eng::RefTryCast<eng::Component>(AmmoDisplays[i])) {
            component->gameObject()->SetActive(state);
        }
    }
}

void GUIManager::SetTimeSplash(bool state) {
    if (eng::GameObject* splash = TimeSplash.Get()) splash->SetActive(state);
}

void GUIManager::RefreshPoints() {
    eng::Text* text = PointsText.Get();
    if (text == nullptr) return;
    text->SetText(PointsFormat::Format(static_cast<float>(GameManager::Instance()->Points), PointsPattern));
}

// Gives the share of the way from the current level's threshold to the next one. With thresholds
// 0, 100 and 300, 150 points at level 1 give (150 - 100) / (300 - 100) = 0.25, and level 2 gives 1
// because it is the last. The result is not clamped: points below the level's own threshold give a
// negative value. Neighbouring thresholds must differ, or the divisor is 0.
float GUIManager::LevelFraction(float points, int level, const std::vector<int>& thresholds) {
    // At (or past) the last level there is no next threshold: the bar is full.
    if (thresholds.empty() || level >= static_cast<int>(thresholds.size()) - 1) return 1.0f;
    const float lower = static_cast<float>(eng::At(thresholds, level));
    const float upper = static_cast<float>(eng::At(thresholds, level + 1));
    return (points - lower) / (upper - lower);
}

// Fill of the bar for one tween step. With thresholds 0, 100 and 300, a tween from 80 to 130
// raises the fill from 0.8 towards 1, restarts it at 0 on reaching 100 and ends at 30 / 200 =
// 0.15. The value is floored for the level lookup only, so 99.9 is looked up as 99 while the bar
// still moves smoothly.
float GUIManager::AnimatedLevelFill(float points, const std::vector<int>& thresholds) {
    // The level of the value itself, so the bar starts again from 0 when the value crosses a threshold.
    const int level = GameManager::ComputePlayerLevel(eng::Mathf::FloorToInt(points), thresholds);
    return eng::Mathf::Clamp01(LevelFraction(points, level, thresholds));
}

// Sets the bar and text at once and relies on the stored PlayerLevel, while AnimateLevelProgress
// tweens the same two widgets and works out a level for each value.
void GUIManager::RefreshLevelProgress() {
    const Ref<GameManager> manager = GameManager::Instance();
    const float fraction = LevelFraction(static_cast<float>(manager->BankedPoints), manager->PlayerLevel,
                                         manager->LevelThresholds);
    if (eng::Image* bar = LevelProgressBar.Get()) bar->SetFillAmount(std::fabs(fraction));
    Debug::Log(LevelProgressLog + eng::FormatFloat(fraction));
    if (eng::Text* text = LevelPointsText.Get()) {
        text->SetText(PointsFormat::Format(static_cast<float>(manager->BankedPoints), PointsPattern));
    }
}

void GUIManager::AnimateLevelProgress() {
    const Ref<GameManager> manager = GameManager::Instance();
    // Without this text nothing below runs: no bar animation, no level-up, no tallies and no save
    // through ShowResults.
    if (LevelPointsText == nullptr) return;
    const int previous = manager->PreviousBankedPoints;
    const int banked = manager->BankedPoints;
    Debug::Log(PreviousBankedLog + eng::FormatInt(previous));
    Debug::Log(BankedLog + eng::FormatInt(banked));

    // The callback outlives this call, so it captures what it needs: a reference to this manager
    // and its own copy of the thresholds. The widgets are looked up again on each step because
    // they may be gone before the tween ends.
    const Ref<GUIManager> self(this);
    eng::Tweens::Value<float>(Ref<eng::Object>(self), static_cast<float>(previous),
                              static_cast<float>(banked), LevelBarDuration,
                              [self, thresholds = manager->LevelThresholds](const float& value) {
                                  if (eng::Image* bar = self->LevelProgressBar.Get()) {
                                      bar->SetFillAmount(AnimatedLevelFill(value, thresholds));
                                  }
                                  if (eng::Text* text = self->LevelPointsText.Get()) {
                                      text->SetText(PointsFormat::Format(value, self->PointsPattern));
                                  }
                              })
        .SetEase(TallyEase);

    // This run's points reached a new level.
    const int level = manager->PlayerLevel;
    // With thresholds 0, 100 and 300 and a player now at level 1, previous points of 80 start the
    // show, while 150 do not, since that level was already held. The check for level 1 comes
    // first, so level 0 is not announced and a negative level is not used as an index.
    if (level >= 1 && previous <= eng::At(manager->LevelThresholds, level)) {
        // The method is found by its name, so renaming ShowLevelUp means changing this string too.
        // The results below do not wait for the delay.
        Invoke("ShowLevelUp", LevelUpDelay);
        Debug::Log(LevelUpLog + eng::FormatInt(level));
    }
    ShowResults();
}

// Counts the text up from 0 to the given total. The text is captured by reference object and
// checked on each step, so a tally whose text is destroyed midway simply stops writing.
void GUIManager::TweenTally(const Ref<eng::Text>& text, int to, float seconds) {
    const Ref<GUIManager> self(this);
    eng::Tweens::Value<float>(Ref<eng::Object>(self), 0.0f, static_cast<float>(to), seconds,
                              [self, text](const float& value) {
                                  if (eng::Text* target = text.Get()) {
                                      target->SetText(PointsFormat::Format(value, self->TallyPattern));
                                  }
                              })
        .SetEase(TallyEase);
}

void GUIManager::ShowResults() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (BestPointsText != nullptr) {
        TweenTally(BestPointsText, manager->BestPoints, 1.0f);
        Debug::Log(BestTallyLog + eng::FormatInt(manager->BestPoints));
    }
    if (LastPointsText != nullptr) {
        TweenTally(LastPointsText, manager->LastPoints, 0.5f);
        Debug::Log(LastTallyLog + eng::FormatInt(manager->LastPoints));
    }
    if (SecondModeBestText != nullptr) TweenTally(SecondModeBestText, manager->SecondModeBestPoints, 1.0f);
    // The save does not wait for the tallies, which only write to texts and leave the manager's
    // values alone.
    if (const Ref<IProgressStore> store = ProgressStore::Get(); store != nullptr) store->Save();
}

void GUIManager::UpdateHealthBar(float currentHealth, float minHealth, float maxHealth,
                                 std::string playerID) {
    for (std::size_t i = 0; i < HealthBars.size(); ++i) {
        ProgressBar* bar = HealthBars[i].Get();
        // An empty slot is skipped, so the bars after it are still updated.
        if (bar == nullptr) continue;
        if (bar->PlayerID == playerID) bar->UpdateBar(currentHealth, minHealth, maxHealth);
    }
}

void GUIManager::UpdateJetpackBar(float currentFuel, float minFuel, float maxFuel, std::string playerID) {
    for (std::size_t i = 0; i < JetpackBars.size(); ++i) {
        ProgressBar* bar = JetpackBars[i].Get();
        // An empty slot ends the walk, so a bar is reached only when the slots before it are
        // filled.
        if (bar == nullptr) break;
        if (bar->PlayerID == playerID) bar->UpdateBar(currentFuel, minFuel, maxFuel);
    }
}

void GUIManager::UpdateAmmoDisplays(bool magazineBased, int totalAmmo, int maxAmmo, int ammoInMagazine,
                                    int magazineSize, std::string playerID, bool displayTotal) {
    for (std::size_t i = 0; i < AmmoDisplays.size(); ++i) {
        IAmmoDisplay* display = AmmoDisplays[i].Get();
        // As with the jetpack bars, displays are reached only up to the first empty slot.
        if (display == nullptr) break;
        if (display->GetPlayerID() == playerID) {
            display->UpdateAmmoDisplay(magazineBased, totalAmmo, maxAmmo, ammoInMagazine, magazineSize,
                                       displayTotal);
        }
    }
}

void GUIManager::SetLevelName(std::string levelName) {
    if (eng::Text* text = LevelText.Get()) text->SetText(std::move(levelName));
}

void GUIManager::ShowLevelUp() {
    if (eng::GameObject* panel = LevelUpPanel.Get()) panel->SetActive(true);
    // The level is read again because the scheduled call carries no argument; the icon is the
    // entry of LevelIcons at this index.
    const int level = GameManager::Instance()->PlayerLevel;
    // An index past the icons is a missing icon.
    const Ref<eng::GameObject> icon = level >= 0 && level < static_cast<int>(LevelIcons.size())
                                          ? LevelIcons[static_cast<std::size_t>(level)]
                                          : Ref<eng::GameObject>();
    // Centring needs the scroller, its centerer and an icon with a rect transform. If one is
    // missing only the centring is skipped, and the animations below still run.
    if (LevelScroller != nullptr && icon != nullptr) {
        const Ref<IScrollRectCenterer> centerer = LevelScroller->GetComponent<IScrollRectCenterer>();
        const Ref<eng::RectTransform> rect = eng::RefTryCast<eng::RectTransform>(icon->transform());
        if (centerer != nullptr && rect != nullptr) centerer->CenterOnItem(rect);
    }
    if (eng::Animator* animator = LevelUpAnimator.Get()) {
        // A trigger stays set until a transition uses it, so a pending idle trigger is cleared
        // first; otherwise it could take the animator straight back out of the level-up state.
        // HideLevelUp does the same the other way round.
        animator->ResetTrigger(IdleTrigger);
        animator->SetTrigger(LevelUpTrigger);
    }
    if (icon != nullptr) {
        if (const Ref<eng::Animator> animator = icon->GetComponent<eng::Animator>(); animator != nullptr) {
            animator->SetTrigger(IconTrigger);
        }
    }
    // Also scheduled by name, so the string has to match the method. The time counts from this
    // call, not from the end of an animation.
    Invoke("HideLevelUp", LevelUpDuration);
}

// Ends the show through the animator alone; the panel's active state is left as it is.
void GUIManager::HideLevelUp() {
    if (eng::Animator* animator = LevelUpAnimator.Get()) {
        animator->ResetTrigger(LevelUpTrigger);
        animator->SetTrigger(IdleTrigger);
    }
}

// Moves a mixer parameter from its present value to the target, so a tween that follows another
// starts where the parameter stands. The start value remains 0 if GetFloat does not write one. The
// callback keeps the bare pointer to the name, so the text must outlive the tween, as a string
// constant does.
void GUIManager::TweenMixerParameter(const char* parameter, float to, float seconds) {
    const Ref<eng::AudioMixer> mixer = TargetMixer;
    if (mixer == nullptr) return;
    float from = 0.0f;
    mixer->GetFloat(parameter, from);
    eng::Tweens::Value<float>(Ref<eng::Object>(Ref<GUIManager>(this)), from, to, seconds,
                              [mixer, parameter](const float& value) {
                                  if (eng::AudioMixer* target = mixer.Get())
                                      target->SetFloat(parameter, value);
                              });
}

void GUIManager::RaiseFilterCutoff() { TweenMixerParameter(FilterCutoffParameter, OpenFilterCutoff, 1.0f); }

void GUIManager::LowerFilterCutoff() {
    TweenMixerParameter(FilterCutoffParameter, LoweredFilterCutoff, 1.0f);
}

void GUIManager::TweenSecondMixerParameter() {
    TweenMixerParameter(SecondMixerParameter, SecondMixerParameterTarget, 1.0f);
}

void GUIManager::ResetThirdMixerParameter() {
    // Written at once rather than tweened, so the parameter is at 0 as soon as the call returns.
    if (eng::AudioMixer* mixer = TargetMixer.Get()) mixer->SetFloat(ThirdMixerParameter, 0.0f);
}

void GUIManager::ReportScores() {
    const std::shared_ptr<ISocialHelper> social = LeaderboardService::Get();
    // Without a leaderboard service nothing is reported and the score log lines are not written
    // either.
    if (social == nullptr) return;
    const Ref<GameManager> manager = GameManager::Instance();
    // Four reports to three leaderboards: both second-mode values go to the same one.
    ReportScore(*social, BestPointsLeaderboard, manager->BestPoints, BestReportLog);
    ReportScore(*social, BankedPointsLeaderboard, manager->BankedPoints, BankedReportLog);
    ReportScore(*social, SecondModeLeaderboard, manager->SecondModeLastPoints, SecondModeLastReportLog);
    ReportScore(*social, SecondModeLeaderboard, manager->SecondModeBestPoints, SecondModeBestReportLog);
}

}  // namespace flow
