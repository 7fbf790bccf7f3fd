/*
 * Finds the scene's camera controller once at start, then copies its x and y each late update
 * while this object keeps its own z.
 */
#include "flow/camera/LevelBackground.h"

#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "flow/camera/CameraController.h"

namespace flow {

void LevelBackground::Start() { _levelCamera = FindObjectOfType<CameraController>(); }

void LevelBackground::LateUpdate() {
    if (_levelCamera == nullptr || !FollowCamera) return;
    const eng::Vector3 camera = _levelCamera->transform()->position();
    transform()->SetPosition(eng::Vector3(camera.x, camera.y, transform()->position().z));
}

}  // namespace flow
