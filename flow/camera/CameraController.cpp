/*
 * Moves the camera after the first player, with look-ahead, damping, shake and speed-based zoom,
 * and keeps an orthographic view inside the level. Start picks the target, records the depth
 * offset and detaches the camera. Each LateUpdate then refreshes the position limits, zooms unless
 * pixel-perfect, and follows. GetLevelBounds writes the limits that FollowPlayer clamps to, while
 * the shake and look methods only store values that FollowPlayer reads on its next run.
 */
#include "flow/camera/CameraController.h"

#include <cmath>

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "engine/core/Debug.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "flow/level/LevelManager.h"
#include "flow/level/OneWayFollower.h"
#include "foundation/EventManager.h"

namespace flow {

using eng::Mathf;
using eng::Vector3;

namespace {

// Added to a blocker limit that would pass the opposite bounds limit.
constexpr float kBlockerNudge = 0.001f;
// The horizontal speed at which the zoom reaches MaximumZoom.
constexpr float kFullZoomSpeed = 10.0f;

}  // namespace

void CameraController::OnEnable() { foundation::EventManager::AddListener<character::EngineEvent>(*this); }

void CameraController::OnDisable() {
    foundation::EventManager::RemoveListener<character::EngineEvent>(*this);
}

void CameraController::OnEvent(character::EngineEvent record) {
    switch (record.EventType) {
        case character::EngineEventTypes::Respawn:
            if (InstantRepositionCameraOnRespawn) TeleportCameraToTarget();
            break;
        case character::EngineEventTypes::CharacterSwitch:
            // The switch replaced the first player: follow the new one from where it stands, so the
            // jump between the two characters does not count as movement.
            if (TakeFirstPlayer()) _lastTargetPosition = _target->position();
            break;
        default:
            break;
    }
}

// Takes intensity, duration and decay in x, y and z, and replaces a shake still running. The
// duration drops by decay per second and also scales the offset: (2, 0.5, 1) starts with offsets
// of up to 1 unit and fades out in about half a second. A decay of 0 would never end it.
void CameraController::Shake(Vector3 shakeParameters) {
    _shakeIntensity = shakeParameters.x;
    _shakeDuration = shakeParameters.y;
    _shakeDecay = shakeParameters.z;
}

void CameraController::LookUp() { _lookDirectionModifier = Vector3(0.0f, ManualUpDownLookDistance, 0.0f); }

void CameraController::LookDown() { _lookDirectionModifier = Vector3(0.0f, -ManualUpDownLookDistance, 0.0f); }

void CameraController::ResetLookUpDown() { _lookDirectionModifier = Vector3::zero(); }

void CameraController::TeleportCameraToTarget() {
    // A camera that found nothing to follow at its start never moves.
    if (_target == nullptr || _targetController == nullptr) return;
    // The same sum as the goal in FollowPlayer, but applied at once, without damping or limits;
    // the next FollowPlayer applies the limits again.
    transform()->SetPosition(_target->position() + _lookAheadPos + Vector3(0.0f, 0.0f, _offsetZ) +
                             _lookDirectionModifier + CameraOffset);
}

// On an empty player list the previous target stays in use. When the player lacks a controller,
// the target has already been replaced and the null controller makes LateUpdate stop following.
bool CameraController::TakeFirstPlayer() {
    const eng::Ref<LevelManager> levelManager = LevelManager::Instance();
    const std::vector<eng::Ref<character::Character>>& players = levelManager->Players();
    if (players.empty() || players.front() == nullptr) {
        eng::Debug::LogWarning(kNoPlayersWarning, this);
        return false;
    }
    _target = players.front()->transform();
    _targetController = players.front()->GetComponent<character::TalonfieldController>();
    if (_targetController == nullptr) {
        eng::Debug::LogWarning(kNoControllerWarning, this);
        return false;
    }
    return true;
}

void CameraController::Start() {
    _camera = GetComponent<eng::Camera>();
    _followsPlayer = true;
    _currentZoom = MinimumZoom;

    // Leaving here keeps the camera under its parent and its controller reference null, so
    // LateUpdate does not follow.
    if (!TakeFirstPlayer()) return;

    const eng::Ref<LevelManager> levelManager = LevelManager::Instance();
    _levelBounds = levelManager->LevelBounds;
    // Stays null in levels without a one-way direction, which makes GetLevelBounds skip the
    // blocker.
    if (levelManager->OneWayLevelDirection != FollowModes::None) _noGoingBack = levelManager->NoGoingBack();

    const Vector3 targetPosition = _target->position();
    _lastTargetPosition = targetPosition;
    _offsetZ = (transform()->position() - targetPosition).z;
    transform()->SetParent(nullptr);

    if (PixelPerfect) {
        SetupPixelPerfect();
        GetLevelBounds();
    } else {
        Zoom();
    }
}

void CameraController::LateUpdate() {
    // Repeated each frame because both the view size and the blocker's position can change.
    GetLevelBounds();
    if (!_followsPlayer || _targetController == nullptr) return;
    if (!PixelPerfect) Zoom();
    FollowPlayer();
}

void CameraController::SetupPixelPerfect() {
    const float screenHeight = static_cast<float>(eng::Screen::height());
    const float size = screenHeight / ReferencePixelsPerUnit / 2.0f;
    // Whole-number scaling keeps art pixels even. With height 720, 100 pixels per unit and a
    // reference height of 360, size is 3.6 and factor 2, so the camera gets 1.8. The lower limit
    // of 1 prevents a division by zero on screens whose ratio rounds to 0.
    const float factor =
        Mathf::Max(1.0f, Mathf::Round(screenHeight / static_cast<float>(ReferenceVerticalResolution)));
    eng::QualitySettings::SetAntiAliasing(0);
    _camera->SetOrthographicSize(size / factor);
}

void CameraController::FollowPlayer() {
    const Vector3 targetPosition = _target->position();
    const float dx = targetPosition.x - _lastTargetPosition.x;
    // Movement beyond the trigger sets the full look-ahead at once, on the side of travel; a
    // smaller step lets it shrink towards zero at ResetSpeed units per second.
    if (std::fabs(dx) > LookAheadTrigger) {
        _lookAheadPos = HorizontalLookDistance * Vector3::right() * Mathf::Sign(dx);
    } else {
        _lookAheadPos =
            Vector3::MoveTowards(_lookAheadPos, Vector3::zero(), ResetSpeed * eng::Time::deltaTime());
    }

    const Vector3 goal = targetPosition + _lookAheadPos + Vector3(0.0f, 0.0f, _offsetZ) +
                         _lookDirectionModifier + CameraOffset;
    // _currentVelocity is a member because SmoothDamp needs the velocity from the previous frame
    // to continue the motion smoothly.
    Vector3 newPosition = Vector3::SmoothDamp(transform()->position(), goal, _currentVelocity, CameraSpeed);

    if (_shakeDuration > 0.0f) {
        // Added before the clamp below, so a shake near the level's edge cannot show what lies
        // outside the limits.
        newPosition += eng::Random::insideUnitSphere() * _shakeIntensity * _shakeDuration;
        _shakeDuration -= _shakeDecay * eng::Time::deltaTime();
    }

    // Only an orthographic view has known edges to keep inside the bounds.
    if (_camera->orthographic() && _levelBounds.size() != Vector3::zero()) {
        newPosition.x = Mathf::Clamp(newPosition.x, _xMin, _xMax);
        newPosition.y = Mathf::Clamp(newPosition.y, _yMin, _yMax);
    }
    transform()->SetPosition(newPosition);

    _lastTargetPosition = targetPosition;
}

void CameraController::Zoom() {
    if (PixelPerfect) return;
    // A standing player gives MinimumZoom. With a range of 5 to 10, a speed of 4 aims for 5 + 0.4
    // * 5 = 7; the sign of the speed does not matter.
    const float targetSize =
        MinimumZoom + std::fabs(_targetController->Speed().x) / kFullZoomSpeed * (MaximumZoom - MinimumZoom);
    // A fresh velocity on every call: the zoom eases in anew each frame and so moves slowly.
    float velocity = 0.0f;
    _currentZoom = Mathf::SmoothDamp(_currentZoom, targetSize, velocity, ZoomSpeed);
    _camera->SetOrthographicSize(_currentZoom);
}

void CameraController::GetLevelBounds() {
    // A zero size means no bounds; FollowPlayer makes the same test, so the limits left unset here
    // are not used.
    if (_levelBounds.size() == Vector3::zero()) return;
    const eng::Ref<eng::Camera> mainCamera = eng::Camera::main();
    const float h = mainCamera->orthographicSize();
    const float w = h * mainCamera->aspect();
    const Vector3 min = _levelBounds.min();
    const Vector3 max = _levelBounds.max();

    // The limits apply to the camera's centre, so they lie half a view inside the bounds. With h 5
    // and aspect 1.6, w is 8, and bounds from 0 to 100 allow x from 8 to 92.
    _xMin = min.x + w;
    _xMax = max.x - w;
    _yMin = min.y + h;
    _yMax = max.y - h;

    if (_noGoingBack != nullptr) {
        const Vector3 p = _noGoingBack->transform()->position();
        const float sx = _noGoingBack->ObjectWidth;
        const float sy = _noGoingBack->ObjectHeight;
        switch (_noGoingBack->FollowMode) {
            case FollowModes::FromLeft:
                // Puts the view's edge on the blocker's inner side: at x 20 with width 2 and w 8,
                // the limit is 29 and the view begins at 21.
                _xMin = p.x + sx / 2.0f + w;
                // Stops the advancing limit at the far end: with max.x 100 and w 8 it becomes
                // 92.001, just past _xMax at 92.
                if (max.x - _xMin < w) _xMin = max.x - w + kBlockerNudge;
                break;
            case FollowModes::FromRight:
                _xMax = p.x - sx / 2.0f - w;
                if (_xMax - min.x < w) _xMax = min.x + w + kBlockerNudge;
                break;
            case FollowModes::FromBottom:
                _yMin = p.y + sy / 2.0f + h;
                if (max.y - _yMin < h) _yMin = max.y - h + kBlockerNudge;
                break;
            case FollowModes::FromTop:
                _yMax = p.y - sy / 2.0f - h;
                if (_yMax - min.y < h) _yMax = min.y + h + kBlockerNudge;
                break;
            case FollowModes::None:
                break;
        }
    }

    const Vector3 size = _levelBounds.size();
    const Vector3 centre = _levelBounds.center();
    // Runs last so that it overrides the blocker too. In a level from 0 to 12 with w 8 the limits
    // would cross, at 8 and 4; both become 6, which holds the view centred.
    if (2.0f * w >= size.x) _xMin = _xMax = centre.x;
    if (2.0f * h >= size.y) _yMin = _yMax = centre.y;
}

}  // namespace flow
