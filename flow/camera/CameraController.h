#pragma once

#include <string_view>

#include "character/EngineEvent.h"
#include "character/IPlatformerCamera.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "flow/camera/FlowExecOrder.h"
#include "foundation/IEventListener.h"

namespace eng {
class Camera;
}
namespace character {
class TalonfieldController;
}

namespace flow {

class OneWayFollower;

/// The platformer's own camera on the scene camera: follows the first player with a horizontal
/// look-ahead, an offset and a manual look up or down, smooths its movement, zooms out with the
/// player's horizontal speed (or keeps a pixel-perfect size), shakes on request and stays inside the
/// level bounds and clear of the one-way blocker. After a character switch it follows the level
/// manager's new first player.
class CameraController : public eng::MonoBehaviour,
                         public character::IPlatformerCamera,
                         public foundation::IEventListener<character::EngineEvent> {
    // Before the layers that move with it (see FlowExecOrder.h).
    ENG_COMPONENT(CameraController, eng::MonoBehaviour, eng::ExecOrder(kCameraControllerExecOrder))
public:
    static constexpr std::string_view kNoPlayersWarning =
        "CameraController: the level manager has no players, so the camera has nothing to follow.";
    static constexpr std::string_view kNoControllerWarning =
        "CameraController: the first player has no TalonfieldController, so the camera will not follow it.";

    float HorizontalLookDistance = 3.0f;
    eng::Vector3 CameraOffset;
    /// Minimal horizontal movement of the target in one frame that sets the look-ahead.
    float LookAheadTrigger = 0.1f;
    float ManualUpDownLookDistance = 3.0f;
    /// Units per second at which the look-ahead returns to zero.
    float ResetSpeed = 0.5f;
    /// Smoothing time of the follow movement.
    float CameraSpeed = 0.3f;
    float MinimumZoom = 5.0f;
    /// Orthographic size at a horizontal speed of 10.
    float MaximumZoom = 10.0f;
    float ZoomSpeed = 0.4f;
    /// Orthographic size computed once at start; no zoom.
    bool PixelPerfect = false;
    int ReferenceVerticalResolution = 768;
    float ReferencePixelsPerUnit = 32.0f;
    bool InstantRepositionCameraOnRespawn = false;
    ENG_FIELDS(HorizontalLookDistance, CameraOffset, LookAheadTrigger, ManualUpDownLookDistance, ResetSpeed,
               CameraSpeed, MinimumZoom, MaximumZoom, ZoomSpeed, PixelPerfect, ReferenceVerticalResolution,
               ReferencePixelsPerUnit, InstantRepositionCameraOnRespawn)

    /// While false the camera does not move, zoom or shake.
    bool FollowsPlayer() const { return _followsPlayer; }
    void SetFollowsPlayer(bool value) { _followsPlayer = value; }

    /// Respawn: teleports when InstantRepositionCameraOnRespawn. CharacterSwitch: takes the level
    /// manager's first player as the new target.
    void OnEvent(character::EngineEvent record) override;
    void Shake(eng::Vector3 shakeParameters) override;
    void LookUp() override;
    void LookDown() override;
    void ResetLookUpDown() override;
    /// At once to the target's goal, without smoothing or clamping; nothing without a
    /// target that has a controller.
    virtual void TeleportCameraToTarget();

protected:
    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void SetupPixelPerfect();
    virtual void FollowPlayer();
    virtual void Zoom();
    virtual void GetLevelBounds();

    /// Takes the level manager's first player and its controller as the target, warning when there is
    /// none or it has no controller; false when the camera cannot follow.
    bool TakeFirstPlayer();

    bool _followsPlayer = false;
    eng::Ref<eng::Transform> _target;
    eng::Ref<character::TalonfieldController> _targetController;
    eng::Bounds _levelBounds;
    float _xMin = 0.0f;
    float _xMax = 0.0f;
    float _yMin = 0.0f;
    float _yMax = 0.0f;
    float _offsetZ = 0.0f;
    eng::Vector3 _lastTargetPosition;
    eng::Vector3 _currentVelocity;
    eng::Vector3 _lookAheadPos;
    float _shakeIntensity = 0.0f;
    float _shakeDecay = 0.0f;
    float _shakeDuration = 0.0f;
    float _currentZoom = 0.0f;
    eng::Ref<eng::Camera> _camera;
    eng::Ref<OneWayFollower> _noGoingBack;
    eng::Vector3 _lookDirectionModifier;
};

}  // namespace flow
