#pragma once

#include "combat/services/IUpgradePanel.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

namespace upgradetexts {
/// The pool category whose live instances the panel clears when it closes.
inline constexpr const char* kPanelPoolCategory = "Upgrades";
/// The delayed invoke that pauses the game after opening.
inline constexpr const char* kPauseInvoke = "PauseGame";
}  // namespace upgradetexts

/// The upgrade panel: opening shows it, muffles the music, makes the player untouchable (+1 dodge chance)
/// and pauses the game `pauseDelay` later; a chosen card closes it again.
///
/// It never leaves the game paused or the player untouchable: Open does nothing while open, Close
/// nothing while closed; Close cancels a pending pause and resumes only a pause it made that still holds.
class UpgradePanel : public eng::MonoBehaviour, public combat::IUpgradePanel {
    ENG_COMPONENT(UpgradePanel, eng::MonoBehaviour)
public:
    float pauseDelay = 0.5f;
    eng::Ref<eng::GameObject> panel;
    /// Taken from the game manager at Start (or at the first Open) when none is set.
    eng::Ref<eng::AudioMixer> mixer;
    float muffledValue = 1500.0f;
    float tweenDuration = 0.5f;
    ENG_FIELDS(pauseDelay, panel, mixer, muffledValue, tweenDuration)
    ENG_MESSAGES(OpenPanel, PauseGame)

    /// The panel that woke last while it lives, else null.
    static eng::Ref<UpgradePanel> Instance();

    /// Open, for interface events.
    void OpenPanel() { Open(); }
    void Open() override;
    void Close() override;
    /// Asks the game manager to pause (its pause toggle).
    void PauseGame();
    void Muffle();
    void Unmuffle();
    bool IsOpen() const { return _open; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void TakeMixer();
    bool _open = false;           // run-time state
    bool _pausedByPanel = false;  // run-time state
};

}  // namespace game
