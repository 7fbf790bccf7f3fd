#pragma once

#include "camera/effects/RetroCamera.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "flow/SwitchButton.h"

namespace game {

/// The player's settings: three switches (sound volume, camera effect, haptics) showing the game
/// manager's values; every change takes effect at once and is saved at once.
///
/// The switches, the main camera's retro camera and the game manager's mixer are required: a missing
/// one is an error of the scene.
class SettingsScreen : public eng::MonoBehaviour {
    ENG_COMPONENT(SettingsScreen, eng::MonoBehaviour)
    // The switches' interface events call these by name with the values set in the scene.
    ENG_MESSAGES(SetVolume, SetCameraEffects)
public:
    /// A volume at or below this many dB shows the sound switch off.
    static constexpr float kVolumeOffThreshold = -70.0f;

    eng::Ref<eng::AudioMixer> mixer;
    eng::Ref<camera::RetroCamera> cameraEffect;
    eng::Ref<flow::SwitchButton> volumeSwitch;
    eng::Ref<flow::SwitchButton> cameraEffectsSwitch;
    eng::Ref<flow::SwitchButton> hapticsSwitch;
    float volume = 0.0f;
    int cameraEffects = 0;
    int haptics = 0;
    ENG_FIELDS(mixer, cameraEffect, volumeSwitch, cameraEffectsSwitch, hapticsSwitch, volume, cameraEffects,
               haptics)

    /// Gives each switch its state and its animator the matching trigger.
    void RefreshSwitches();
    /// Sets the mixer's volume parameter, stores the value in the game manager and saves.
    void SetVolume(float decibels);
    /// Enables the retro camera when value > 0 (else disables it), stores the value and saves.
    void SetCameraEffects(int value);
    /// Stores the value and saves.
    static void SetHaptics(int value);

protected:
    void Start() override;
};

}  // namespace game
