#pragma once

#include <string>
#include <vector>

#include "audio/PlaylistPlayer.h"
#include "combat/services/IComboCounter.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "game/progress/ComboPopup.h"
#include "game/progress/ComboTimerBar.h"

namespace game {

/// The game's point multiplier. A boost restarts the combo window and doubles the multiplier (up to
/// maxMultiplier); each time the window runs out it halves. Every step plays the step's sound, switches
/// the music to the step's song and shows the multiplier; the timer bar drains over the window. At
/// start it begins a random playlist. It registers itself as the scene's combo counter as it wakes.
class ComboManager : public eng::MonoBehaviour, public combat::IComboCounter {
    ENG_COMPONENT(ComboManager, eng::MonoBehaviour)
public:
    static constexpr const char* PlaylistLine = "Combo music: playlist ";

    /// Seconds of a window after a boost.
    float comboWindow = 5.0f;
    float timeLeft = 0.0f;
    /// Set while the multiplier is above 1; cleared only by Start and ResetCombo.
    bool comboActive = false;
    /// Always a power of two from 1 to maxMultiplier.
    int multiplier = 1;
    int maxMultiplier = 128;
    eng::Ref<ComboPopup> popup;
    eng::Ref<ComboTimerBar> timerBar;
    // Sound groups played when the multiplier reaches 4 … 128.
    std::string sound4;
    std::string sound8;
    std::string sound16;
    std::string sound32;
    std::string sound64;
    std::string sound128;
    /// Its current playlist holds the combo songs.
    eng::Ref<audio::PlaylistPlayer> playlistPlayer;
    /// One of them is begun at start.
    std::vector<std::string> playlistNames;
    ENG_FIELDS(comboWindow, timeLeft, comboActive, multiplier, maxMultiplier, popup, timerBar, sound4, sound8,
               sound16, sound32, sound64, sound128, playlistPlayer, playlistNames)

    /// The newest combo manager; null before it has woken and once it is destroyed.
    static eng::Ref<ComboManager> Instance();
    /// The song asked for at each multiplier (1 … 128), or null for any other value.
    static const char* SongName(int multiplier);

    /// The window and the multiplier back to none, without touching the music or the bar.
    void ResetCombo();
    void PlayRandomPlaylist();
    void IncreaseCombo() override;
    void DoubleMultiplier();
    void HalveMultiplier();
    void PlayComboSound();
    void PlayComboSong();

    int Multiplier() const override { return multiplier; }
    void ShowPrimaryPointsPopup(int value) override;
    void ShowSecondaryPointsPopup(int value) override;
    void ShowTextPopup(const std::string& text) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    /// Plays the sound group once in 2D at full volume.
    virtual void PlaySound2D(const std::string& soundGroup);
};

}  // namespace game
