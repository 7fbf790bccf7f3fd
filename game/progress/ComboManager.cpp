/*
 * Drives the multiplier from two sides: IncreaseCombo opens a window and doubles, while Update
 * counts the window down and halves when it ends. Both directions refill the timer bar and switch
 * the song, but only doubling plays a step sound and shows the popup. timeLeft and multiplier are
 * the shared state, and ResetCombo puts both back as play starts.
 */
#include "game/progress/ComboManager.h"

#include <algorithm>

#include "audio/SoundDirector.h"
#include "combat/services/ComboCounter.h"
#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Containers.h"
#include "engine/math/Numeric.h"
#include "engine/math/Random.h"
#include "game/progress/ComboPopup.h"
#include "game/progress/ComboTimerBar.h"

namespace game {

namespace {

// Pinned, so the accessor reads null once the scene's manager is destroyed, never freed memory.
eng::Pinned<ComboManager>& Slot() {
    static eng::StaticState<eng::Pinned<ComboManager>> instance;
    return *instance;
}

}  // namespace

eng::Ref<ComboManager> ComboManager::Instance() { return Slot().ref(); }

const char* ComboManager::SongName(int value) {
    switch (value) {
        case 1:
            return "1";
        case 2:
            return "2";
        case 4:
            return "4";
        case 8:
            return "8";
        case 16:
            return "16";
        case 32:
            return "32";
        case 64:
            return "64";
        case 128:
            return "128";
        default:
            return nullptr;
    }
}

void ComboManager::Awake() {
    Slot() = eng::Pinned<ComboManager>(this);
    combat::ComboCounter::Register(eng::Ref<ComboManager>(this));
}

void ComboManager::Start() {
    ResetCombo();
    PlayRandomPlaylist();
}

void ComboManager::ResetCombo() {
    timeLeft = 0.0f;
    comboActive = false;
    multiplier = 1;
}

void ComboManager::PlayRandomPlaylist() {
    // The upper bound is exclusive, so every name can be drawn; the list must hold at least one.
    const int index = eng::Random::Range(0, static_cast<int>(playlistNames.size()));
    const std::string& name = eng::At(playlistNames, index);
    audio::SoundDirector::BeginPlaylist(name);
    eng::Debug::Log(PlaylistLine + name, this);
}

void ComboManager::Update() {
    if (timeLeft > 0.0f) timeLeft -= eng::Time::deltaTime();
    if (timeLeft <= 0.0f) {
        timeLeft = 0.0f;
        // Runs in every frame without time left, and does nothing once the multiplier is 1. From 8
        // with a 5 second window and no boosts, it steps to 4, 2 and 1 after about 5, 10 and 15
        // seconds.
        HalveMultiplier();
    }
    if (multiplier >= 2) comboActive = true;
}

void ComboManager::IncreaseCombo() {
    timeLeft = comboWindow;
    comboActive = true;
    DoubleMultiplier();
}

// Does not touch timeLeft; IncreaseCombo opens the window first, since without time left the next
// Update would halve the new value again.
void ComboManager::DoubleMultiplier() {
    timerBar->Refill();
    // Stored before the calls below, because the sound, the popup and the song all read it. At 128
    // a boost gives 256, which is capped to 128, and the step's effects still play.
    multiplier = std::min(eng::WrapMul(multiplier, 2), maxMultiplier);
    PlayComboSound();
    popup->ShowMultiplier();
    PlayComboSong();
}

void ComboManager::HalveMultiplier() {
    if (multiplier < 2) return;
    multiplier /= 2;
    PlayComboSong();
    timerBar->Refill();
    // Each lower step gets a full window, so the multiplier falls one step at a time.
    timeLeft = comboWindow;
}

void ComboManager::PlayComboSound() {
    const std::string* sound = nullptr;
    switch (multiplier) {
        case 4:
            sound = &sound4;
            break;
        case 8:
            sound = &sound8;
            break;
        case 16:
            sound = &sound16;
            break;
        case 32:
            sound = &sound32;
            break;
        case 64:
            sound = &sound64;
            break;
        case 128:
            sound = &sound128;
            break;
        // 1 and 2 have no sound of their own.
        default:
            return;
    }
    PlaySound2D(*sound);
}

void ComboManager::PlayComboSong() {
    // A value without a song leaves the music as it is.
    if (const char* song = SongName(multiplier)) playlistPlayer->PlaySongByName(song);
}

void ComboManager::PlaySound2D(const std::string& soundGroup) {
    audio::SoundDirector::PlaySoundAndCheck(soundGroup, 1.0f);
}

void ComboManager::ShowPrimaryPointsPopup(int value) { popup->ShowPrimaryPoints(value); }

void ComboManager::ShowSecondaryPointsPopup(int value) { popup->ShowSecondaryPoints(value); }

void ComboManager::ShowTextPopup(const std::string& text) { popup->ShowText(text); }

}  // namespace game
