/*
 * Gives the controller's event, shake, look, teleport, follow and zoom methods empty bodies, so
 * each call is accepted and returns at once without moving a camera or changing any state.
 */
#include "flow/CameraController.h"

namespace flow {

// Placeholder bodies; the camera's behaviour fills them in.
void CameraController::OnEvent(character::EngineEvent) {}
void CameraController::Shake(eng::Vector3) {}
void CameraController::LookUp() {}
void CameraController::LookDown() {}
void CameraController::ResetLookUpDown() {}
void CameraController::TeleportCameraToTarget() {}
void CameraController::Start() {}
void CameraController::LateUpdate() {}
void CameraController::OnEnable() {}
void CameraController::OnDisable() {}
void CameraController::SetupPixelPerfect() {}
void CameraController::FollowPlayer() {}
void CameraController::Zoom() {}
void CameraController::GetLevelBounds() {}

}  // namespace flow
