/*
 * Start copies the stored values into the screen and shows them on the switches; each setter then
 * writes the game manager's value and saves. Volume and camera effects also act on the mixer and
 * the camera at once, while haptics needs only the stored value, which HapticTrigger reads at each
 * call.
 */
#include "game/progress/SettingsScreen.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"
#include "game/progress/GameSaveManager.h"

namespace game {
namespace {

void Show(flow::SwitchButton& button, bool on) {
    button.SetCurrentSwitchState(on ? flow::SwitchButton::SwitchStates::On
                                    : flow::SwitchButton::SwitchStates::Off);
    button.gameObject()->GetComponent<eng::Animator>()->SetTrigger(on ? flow::SwitchButton::SwitchOnTrigger
                                                                      : flow::SwitchButton::SwitchOffTrigger);
}

}  // namespace

void SettingsScreen::Start() {
    const eng::Ref<flow::GameManager> manager = flow::GameManager::Instance();
    mixer = manager->TargetMixer;
    cameraEffect = eng::Camera::main()->GetComponent<camera::RetroCamera>();
    volume = manager->MixerVolume;
    cameraEffects = manager->CameraEffectsSetting;
    haptics = manager->HapticsSetting;
    RefreshSwitches();
}

void SettingsScreen::RefreshSwitches() {
    // -70 dB shows off and -69 shows on; the limit lies above the mixer's -80 dB floor, so
    // near-silence counts as off too.
    Show(*volumeSwitch, volume > kVolumeOffThreshold);
    Show(*cameraEffectsSwitch, cameraEffects > 0);
    Show(*hapticsSwitch, haptics > 0);
}

void SettingsScreen::SetVolume(float decibels) {
    mixer->SetFloat(flow::GameManager::MixerVolumeParameter, decibels);
    // Must come before Save, which takes the volume from the game manager, not from this screen.
    flow::GameManager::Instance()->MixerVolume = decibels;
    GameSaveManager::Instance()->Save();
}

void SettingsScreen::SetCameraEffects(int value) {
    cameraEffect->SetEnabled(value > 0);
    flow::GameManager::Instance()->CameraEffectsSetting = value;
    GameSaveManager::Instance()->Save();
}

void SettingsScreen::SetHaptics(int value) {
    flow::GameManager::Instance()->HapticsSetting = value;
    GameSaveManager::Instance()->Save();
}

}  // namespace game
