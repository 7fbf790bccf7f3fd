/*
 * Moves the object by the main camera's displacement since the previous late update, scaled
 * separately for x and y. Start caches the camera's marker, transform and position; without a
 * marker LateUpdate does nothing. Each pass that moves the object also stores the camera position
 * as the base for the next one.
 */
#include "flow/camera/ParallaxElement.h"

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "flow/camera/ParallaxCamera.h"

namespace flow {

void ParallaxElement::Start() {
    const eng::Ref<eng::Camera> mainCamera = eng::Camera::main();
    if (mainCamera == nullptr) return;
    _parallaxCamera = mainCamera->GetComponent<ParallaxCamera>();
    _cameraTransform = mainCamera->transform();
    _previousCameraPosition = _cameraTransform->position();
}

void ParallaxElement::LateUpdate() {
    if (_parallaxCamera == nullptr) return;
    // Switched on again: the camera's movement while it was off is not caught up.
    if (_parallaxCamera->MoveParallax && !_previousMoveParallax) {
        _previousCameraPosition = _cameraTransform->position();
    }
    _previousMoveParallax = _parallaxCamera->MoveParallax;
    if (!eng::Application::isPlaying() && !_parallaxCamera->MoveParallax) return;

    const eng::Vector3 cameraPosition = _cameraTransform->position();
    eng::Vector3 move = eng::Vector3::Scale(cameraPosition - _previousCameraPosition,
                                            eng::Vector3(HorizontalSpeed, VerticalSpeed, 0.0f));
    if (MoveInOppositeDirection) move = -move;
    // With a horizontal speed of 0.5, a camera step of 2 moves the object by 1, or by -1 in the
    // opposite direction.
    transform()->SetPosition(transform()->position() + move);
    _previousCameraPosition = cameraPosition;
}

}  // namespace flow
