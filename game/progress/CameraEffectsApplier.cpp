/*
 * Switches the main camera's RetroCamera by the stored setting; needs a main camera with that
 * component and a GameManager instance.
 */
#include "game/progress/CameraEffectsApplier.h"

#include "camera/effects/RetroCamera.h"
#include "engine/audio/AudioMixer.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"

namespace game {

void CameraEffectsApplier::Apply() {
    eng::Camera::main()->GetComponent<camera::RetroCamera>()->SetEnabled(
        flow::GameManager::Instance()->CameraEffectsSetting > 0);
}

}  // namespace game
