// The frame step of TalonfieldController: gravity, moving platforms, the side, downward and upward ray
// passes, slope snapping, the move, the resulting speed and the collision state.

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "character/ISurfaceModifier.h"
#include "character/TalonfieldController.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "foundation/ExtensionHelpers.h"
#include "foundation/MathHelpers.h"
#include "foundation/WebColors.h"
#include "foundation/debug/DebugHelpers.h"
#include "foundation/movement/CurvePathMovement.h"

namespace character {

namespace {

using eng::Vector2;
using eng::Vector3;

// Runs its action when the scope ends, however it ends.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F action) : _action(std::move(action)) {}
    ~ScopeExit() { _action(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F _action;
};

float DistanceToRow(Vector2 point, Vector2 a, Vector2 b) {
    return foundation::MathHelpers::DistanceBetweenPointAndLine(Vector3(point), Vector3(a), Vector3(b));
}

bool HasNaN(const Vector3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

// A ray pass's row, origins and hits, needed only while the pass runs. Shared by the controllers of a
// thread they stay in cache, where each controller's own would be cold every frame.
struct RowBuffers {
    eng::RaycastRow2D row;
    std::vector<Vector2> origins;
    std::vector<eng::RaycastHit2D> hits;

    // Begins the row of `count` rays spread from a to b (count > 0).
    void Begin(Vector2 a, Vector2 b, Vector2 direction, float length, int mask, int count) {
        const auto n = static_cast<std::size_t>(count);
        if (origins.size() < n) {
            origins.resize(n);
            hits.resize(n);
        }
        row.Begin(a, b, direction, length, mask);
        for (std::size_t i = 0; i < n; ++i)
            origins[i] = TalonfieldController::RayRowPoint(a, b, static_cast<int>(i), count);
    }
    // Casts rays first..first+count-1 (count > 0) into the hits of the same index.
    void Cast(int first, int count, int mask) {
        const auto at = static_cast<std::size_t>(first);
        const auto n = static_cast<std::size_t>(count);
        row.RaycastEach(std::span<const Vector2>(origins).subspan(at, n), mask,
                        std::span(hits).subspan(at, n));
    }
    Vector2 origin(int i) const { return origins[static_cast<std::size_t>(i)]; }
    const eng::RaycastHit2D& hit(int i) const { return hits[static_cast<std::size_t>(i)]; }
};

// The buffers of the pass running on this thread. A pass runs no outside code while it holds them, but
// they are kept per depth all the same, so a pass that ever did step another controller could not have
// its hits overwritten.
class RowLease {
public:
    RowLease() {
        if (_depth == _levels.size()) _levels.push_back(std::make_unique<RowBuffers>());
        _buffers = _levels[_depth++].get();
    }
    ~RowLease() { --_depth; }
    RowLease(const RowLease&) = delete;
    RowLease& operator=(const RowLease&) = delete;
    RowBuffers* operator->() const { return _buffers; }

private:
    RowBuffers* _buffers;
    static thread_local std::vector<std::unique_ptr<RowBuffers>> _levels;
    static thread_local std::size_t _depth;
};
thread_local std::vector<std::unique_ptr<RowBuffers>> RowLease::_levels;
thread_local std::size_t RowLease::_depth = 0;

}  // namespace

Vector2 TalonfieldController::RayRowPoint(Vector2 a, Vector2 b, int i, int count) {
    if (count < 2) return a;
    return Vector2::Lerp(a, b, static_cast<float>(i) / static_cast<float>(count - 1));
}

eng::RaycastHit2D TalonfieldController::Cast(Vector2 origin, Vector2 direction, float length, int mask,
                                             const eng::Color& color) const {
    return foundation::DebugHelpers::RayCast(origin, direction, length, mask, color,
                                             Parameters().DrawRaycastsGizmos);
}

// Rows are cast ahead of the loops that read them (nothing in those loops changes the world); a loop draws
// only the rays it reads, as when each ray was cast in turn.
void TalonfieldController::DrawRowRay(Vector2 origin, Vector2 direction, float length,
                                      const eng::Color& color) const {
    foundation::DebugHelpers::DrawRayCast(origin, direction, length, color, Parameters().DrawRaycastsGizmos);
}

void TalonfieldController::Update() { EveryFrame(); }

void TalonfieldController::EveryFrame() {
    // The downward pass may put the platform stood on onto the platform layer for this frame; frame exit
    // puts it back, and so does this guard when a step fails before that.
    const ScopeExit restoreLayer([this] { RestoreBelowLayer(); });

    ApplyGravity();
    FrameInitialization();
    SetRaysParameters();
    HandleMovingPlatforms();
    _forcesApplied = _speed;
    DetermineMovementDirection();
    if (CastRaysOnBothSides) {
        CastRaysToTheLeft();
        CastRaysToTheRight();
    } else if (_movementDirection == -1.0f) {
        CastRaysToTheLeft();
    } else {
        CastRaysToTheRight();
    }
    CastRaysBelow();
    CastRaysAbove();
    _transform->Translate(Vector3(_newPosition), eng::Space::Self);
    SetRaysParameters();
    ComputeNewSpeed();
    _stepSpeed = _speed;
    SetStates();
    _externalForce = Vector2::zero();
    FrameExit();
}

void TalonfieldController::ApplyGravity() {
    const ControllerParameters& parameters = Parameters();
    _currentGravity = parameters.Gravity;
    if (_speed.y > 0.0f) _currentGravity /= parameters.AscentMultiplier;
    if (_speed.y < 0.0f) _currentGravity *= parameters.FallMultiplier;
    if (_gravityActive)
        _speed.y += (_currentGravity + _movingPlatformCurrentGravity) * eng::Time::deltaTime();
    if (_fallSlowFactor != 0.0f) _speed.y *= _fallSlowFactor;
}

void TalonfieldController::FrameInitialization() {
    _contactList.clear();
    _newPosition = _speed * eng::Time::deltaTime();
    _state.WasGroundedLastFrame = _state.IsCollidingBelow;
    _standingOnLastFrame = StandingOn;
    _state.WasTouchingTheCeilingLastFrame = _state.IsCollidingAbove;
    _currentWallCollider = nullptr;
    _state.Reset();
}

void TalonfieldController::FrameExit() { RestoreBelowLayer(); }

void TalonfieldController::RestoreBelowLayer() {
    if (!_belowLayerSaved) return;
    _belowLayerSaved = false;
    if (eng::GameObject* standingOn = _standingOnLastFrame.Get()) standingOn->SetLayer(_savedBelowLayer);
}

void TalonfieldController::HandleMovingPlatforms() {
    if (_movingPlatform == nullptr) return;
    const Vector3 platformSpeed = _movingPlatform->CurrentSpeed();
    const bool invalid = HasNaN(platformSpeed);
    const float deltaTime = eng::Time::deltaTime();
    if (!invalid) _transform->Translate(platformSpeed * deltaTime, eng::Space::Self);
    if (eng::Time::timeScale() == 0.0f || invalid || !(deltaTime > 0.0f)) return;

    _state.OnAMovingPlatform = true;
    GravityActive(false);
    _movingPlatformCurrentGravity = kMovingPlatformGravity;
    _newPosition.y = platformSpeed.y * deltaTime;
    // The horizontal component is written negated; ComputeNewSpeed replaces this speed at the end.
    _speed = Vector2(-_newPosition.x / deltaTime, _newPosition.y / deltaTime);
    SetRaysParameters();
}

void TalonfieldController::DetachFromMovingPlatform() {
    // IsSet, not alive: a platform destroyed under the controller must still give its gravity back.
    if (!_movingPlatform.IsSet()) return;
    GravityActive(true);
    _state.OnAMovingPlatform = false;
    _movingPlatform = nullptr;
    _movingPlatformCurrentGravity = 0.0f;
}

void TalonfieldController::DetermineMovementDirection() {
    _movementDirection = _storedMovementDirection;
    if (_speed.x < -kSmallValue || _externalForce.x < -kSmallValue) {
        _movementDirection = -1.0f;
    } else if (_speed.x > kSmallValue || _externalForce.x > kSmallValue) {
        _movementDirection = 1.0f;
    }
    if (_state.OnAMovingPlatform && _movingPlatform != nullptr) {
        const float platformSpeedX = _movingPlatform->CurrentSpeed().x;
        if (std::abs(platformSpeedX) > std::abs(_speed.x))
            _movementDirection = eng::Mathf::Sign(platformSpeedX);
    }
    _storedMovementDirection = _movementDirection;
}

void TalonfieldController::CastRaysToTheLeft() { CastRaysToTheSides(-1.0f); }

void TalonfieldController::CastRaysToTheRight() { CastRaysToTheSides(1.0f); }

void TalonfieldController::CastRaysToTheSides(float raysDirection) {
    const Vector2 up(_transform->up());
    const Vector2 right(_transform->right());
    const Vector2 bottom = (_boundsBottomLeftCorner + _boundsBottomRightCorner) * 0.5f;
    const Vector2 top = (_boundsTopLeftCorner + _boundsTopRightCorner) * 0.5f;
    _horizontalRayCastFromBottom = bottom + up * kSideRowInset;
    _horizontalRayCastToTop = top - up * kSideRowInset;

    const float length = std::abs(_speed.x * eng::Time::deltaTime()) + _boundsWidth / 2.0f + 2.0f * RayOffset;
    // Only the lowest ray of a grounded controller sees one-way platforms (mid-height ones stay for all).
    const int withoutOneWay = PlatformMask & ~(OneWayPlatformMask | MovingOneWayPlatformMask);
    const Vector2 direction = right * raysDirection;
    const float maximumSlopeAngle = Parameters().MaximumSlopeAngle;

    if (NumberOfHorizontalRays <= 0) return;
    const RowLease rays;
    rays->Begin(_horizontalRayCastFromBottom, _horizontalRayCastToTop, direction, length, PlatformMask,
                NumberOfHorizontalRays);
    for (int i = 0; i < NumberOfHorizontalRays; ++i) {
        // The lowest ray, with its own mask, often blocks the move alone; the others are cast together
        // when it does not.
        if (i == 0) {
            rays->Cast(0, 1, _state.WasGroundedLastFrame ? static_cast<int>(PlatformMask) : withoutOneWay);
        } else if (i == 1) {
            rays->Cast(1, NumberOfHorizontalRays - 1, withoutOneWay);
        }
        DrawRowRay(rays->origin(i), direction, length, foundation::WebColors::Red);
        const eng::RaycastHit2D& hit = rays->hit(i);
        // A ray that starts inside a collider does not count.
        if (!hit || !(hit.distance > 0.0f)) continue;
        if (hit.collider == _ignoredCollider) break;

        const float hitAngle = Vector2::Angle(hit.normal, up);
        if (_movementDirection == raysDirection) _state.LateralSlopeAngle = hitAngle;
        if (!(hitAngle > maximumSlopeAngle)) continue;  // a walkable slope

        if (raysDirection < 0.0f) {
            _state.IsCollidingLeft = true;
            _state.DistanceToLeftCollider = hit.distance;
        } else {
            _state.IsCollidingRight = true;
            _state.DistanceToRightCollider = hit.distance;
        }
        if (_movementDirection != raysDirection) break;

        _currentWallCollider = hit.collider->gameObject();
        // Flush against the wall, with the 2 x RayOffset gap the ray length includes.
        const float distance =
            DistanceToRow(hit.point, _horizontalRayCastFromBottom, _horizontalRayCastToTop);
        _newPosition.x = raysDirection <= 0.0f ? -distance + _boundsWidth / 2.0f + 2.0f * RayOffset
                                               : distance - _boundsWidth / 2.0f - 2.0f * RayOffset;
        if (!_state.IsCollidingBelow && _speed.y > 0.0f) _newPosition.x = 0.0f;
        _contactList.push_back(hit);
        _speed.x = 0.0f;
        break;
    }
}

void TalonfieldController::CastRaysBelow() {
    _friction = 0.0f;
    _state.IsFalling = _newPosition.y < -kSmallValue;
    if (Parameters().Gravity > 0.0f && !_state.IsFalling) {
        _state.IsCollidingBelow = false;
        return;
    }

    const float deltaTime = eng::Time::deltaTime();
    float length = _boundsHeight / 2.0f + RayOffset;
    if (_state.OnAMovingPlatform) length *= 2.0f;
    if (_newPosition.y < 0.0f) length += std::abs(_newPosition.y);

    const Vector2 up(_transform->up());
    const Vector2 right(_transform->right());
    const Vector2 shift = up * RayOffset + right * _newPosition.x;
    _verticalRayCastFromLeft = (_boundsBottomLeftCorner + _boundsTopLeftCorner) * 0.5f + shift;
    _verticalRayCastToRight = (_boundsBottomRightCorner + _boundsTopRightCorner) * 0.5f + shift;

    _raysBelowLayerMaskPlatforms = PlatformMask;
    _raysBelowLayerMaskPlatformsWithoutOneWay =
        PlatformMask & ~(MidHeightOneWayPlatformMask | OneWayPlatformMask | MovingOneWayPlatformMask);
    _raysBelowLayerMaskPlatformsWithoutMidHeight = PlatformMask & ~MidHeightOneWayPlatformMask;

    if (eng::GameObject* standingOn = _standingOnLastFrame.Get()) {
        if (eng::InMask(MidHeightOneWayPlatformMask, standingOn->layer())) {
            const int platformLayer = eng::LayerMask::NameToLayer(kPlatformLayerName);
            if (platformLayer >= 0) {
                // Only a swapped layer is put back: rewriting an unchanged one would still count as a
                // change to everything that watches the platform's transform.
                _savedBelowLayer = standingOn->layer();
                _belowLayerSaved = true;
                standingOn->SetLayer(platformLayer);
            }
        }
        // A grounded controller's rays ignore every mid-height platform but the one it stands on, which
        // now sits on the platform layer.
        if (_state.WasGroundedLastFrame && !eng::InMask(MidHeightOneWayPlatformMask, standingOn->layer())) {
            _raysBelowLayerMaskPlatforms = _raysBelowLayerMaskPlatformsWithoutMidHeight;
        }
    }

    bool hitBelow = false;
    eng::RaycastHit2D nearestHit;
    if (NumberOfVerticalRays >= 1) {
        // Rising from the air passes up through one-way platforms.
        const int mask = (_newPosition.y > 0.0f && !_state.WasGroundedLastFrame)
                             ? static_cast<int>(_raysBelowLayerMaskPlatformsWithoutOneWay)
                             : static_cast<int>(_raysBelowLayerMaskPlatforms);
        float smallestDistance = 0.0f;
        const RowLease rays;
        rays->Begin(_verticalRayCastFromLeft, _verticalRayCastToRight, -up, length, mask,
                    NumberOfVerticalRays);
        rays->Cast(0, NumberOfVerticalRays, mask);
        for (int i = 0; i < NumberOfVerticalRays; ++i) {
            DrawRowRay(rays->origin(i), -up, length, foundation::WebColors::Blue);
            const eng::RaycastHit2D& hit = rays->hit(i);
            // A miss carries the point (0, 0), so only hits take part in the start-inside test.
            if (!hit) continue;
            if (DistanceToRow(hit.point, _verticalRayCastFromLeft, _verticalRayCastToRight) < kSmallValue)
                break;
            if (hit.collider == _ignoredCollider) continue;

            _state.BelowSlopeAngle = Vector2::Angle(hit.normal, up);
            _crossBelowSlopeAngle = Vector3::Cross(Vector3(up), Vector3(hit.normal));
            if (_crossBelowSlopeAngle.z < 0.0f) _state.BelowSlopeAngle = -_state.BelowSlopeAngle;
            if (!hitBelow || hit.distance < smallestDistance) {
                hitBelow = true;
                nearestHit = hit;
                smallestDistance = hit.distance;
            }
        }
    }

    if (hitBelow) {
        const eng::RaycastHit2D& hit = nearestHit;
        StandingOn = hit.collider->gameObject();
        _standingOnCollider = hit.collider;
        const int groundLayer = StandingOn->layer();

        // A one-way platform entered from below does not carry.
        if (!_state.WasGroundedLastFrame && hit.distance < _boundsHeight / 2.0f &&
            (eng::InMask(OneWayPlatformMask, groundLayer) ||
             eng::InMask(MovingOneWayPlatformMask, groundLayer))) {
            _state.IsCollidingBelow = false;
            return;
        }

        _state.IsFalling = false;
        _state.IsCollidingBelow = true;
        if (_externalForce.y > 0.0f && _speed.y > 0.0f) {
            // Pushed up this frame: leave the ground.
            _newPosition.y = _speed.y * deltaTime;
            _state.IsCollidingBelow = false;
        } else {
            // The bottom lands on the hit point.
            const float distance =
                DistanceToRow(hit.point, _verticalRayCastFromLeft, _verticalRayCastToRight);
            _newPosition.y = -distance + _boundsHeight / 2.0f + RayOffset;
        }
        if (!_state.WasGroundedLastFrame && _speed.y > 0.0f) _newPosition.y += _speed.y * deltaTime;
        if (std::abs(_newPosition.y) < kSmallValue) _newPosition.y = 0.0f;

        if (const auto surface =
                foundation::ExtensionHelpers::GetFirstComponent<ISurfaceModifier>(StandingOn)) {
            _friction = surface->Friction();
        }
        const auto movingPlatform =
            foundation::ExtensionHelpers::GetFirstComponent<foundation::CurvePathMovement>(StandingOn);
        if (movingPlatform != nullptr && _state.IsGrounded()) {
            _movingPlatform = movingPlatform;
        } else {
            DetachFromMovingPlatform();
        }
    } else {
        _state.IsCollidingBelow = false;
        if (_state.OnAMovingPlatform) DetachFromMovingPlatform();
    }

    if (StickToSlopes) StickToSlope();
}

void TalonfieldController::StickToSlope() {
    if (!(_newPosition.y > -StickToSlopesOffsetY && _newPosition.y < StickToSlopesOffsetY) ||
        _state.IsJumping || !_state.WasGroundedLastFrame || _externalForce.y > 0.0f ||
        _movingPlatform != nullptr) {
        return;
    }
    const float length =
        StickyRaycastLength != 0.0f
            ? StickyRaycastLength
            : _boundsWidth * std::abs(std::tan(Parameters().MaximumSlopeAngle * eng::Mathf::Deg2Rad)) +
                  _boundsHeight / 2.0f + RayOffset;
    // From the corner behind the move: the uphill one when walking down a slope.
    _rayCastOrigin.x =
        _newPosition.x + (_newPosition.x > 0.0f ? _boundsBottomLeftCorner.x : _boundsBottomRightCorner.x);
    _rayCastOrigin.y = _boundsCenter.y + RayOffset;
    _stickRaycast =
        Cast(_rayCastOrigin, -Vector2(_transform->up()), length, PlatformMask, foundation::WebColors::Cyan);
    if (_stickRaycast && _stickRaycast.collider != _ignoredCollider) {
        _newPosition.y =
            RayOffset + _boundsHeight / 2.0f - std::abs(_rayCastOrigin.y - _stickRaycast.point.y);
        _state.IsCollidingBelow = true;
    }
}

void TalonfieldController::CastRaysAbove() {
    if (_newPosition.y < 0.0f) return;
    const float length = (_state.IsGrounded() ? RayOffset : _newPosition.y) + _boundsHeight / 2.0f;

    const Vector2 up(_transform->up());
    const Vector2 shift = Vector2(_transform->right()) * _newPosition.x;
    _aboveRayCastStart = (_boundsBottomLeftCorner + _boundsTopLeftCorner) * 0.5f + shift;
    _aboveRayCastEnd = (_boundsBottomRightCorner + _boundsTopRightCorner) * 0.5f + shift;

    const int mask = PlatformMask & ~(OneWayPlatformMask | MovingOneWayPlatformMask);
    bool hitCeiling = false;
    float smallestDistance = 0.0f;
    if (NumberOfVerticalRays > 0) {
        const RowLease rays;
        rays->Begin(_aboveRayCastStart, _aboveRayCastEnd, up, length, mask, NumberOfVerticalRays);
        rays->Cast(0, NumberOfVerticalRays, mask);
        for (int i = 0; i < NumberOfVerticalRays; ++i) {
            DrawRowRay(rays->origin(i), up, length, foundation::WebColors::Lime);
            const eng::RaycastHit2D& hit = rays->hit(i);
            if (!hit) continue;
            if (hit.collider == _ignoredCollider) break;
            if (!hitCeiling || hit.distance < smallestDistance) smallestDistance = hit.distance;
            hitCeiling = true;
        }
    }
    if (!hitCeiling) return;

    _newPosition.y = smallestDistance - _boundsHeight / 2.0f;
    // A ceiling never pushes a grounded controller into the ground.
    if (_state.IsGrounded() && _newPosition.y < 0.0f) _newPosition.y = 0.0f;
    _state.IsCollidingAbove = true;
    if (!_state.WasTouchingTheCeilingLastFrame) _speed = Vector2(_speed.x, 0.0f);
}

void TalonfieldController::ComputeNewSpeed() {
    const float deltaTime = eng::Time::deltaTime();
    if (deltaTime > 0.0f) _speed = _newPosition / deltaTime;
    const ControllerParameters& parameters = Parameters();
    if (_state.IsGrounded()) {
        _speed.x *= parameters.SlopeAngleSpeedFactor.Evaluate(std::abs(_state.BelowSlopeAngle) *
                                                              eng::Mathf::Sign(_speed.y));
    }
    if (!_state.OnAMovingPlatform) {
        _speed.x = eng::Mathf::Clamp(_speed.x, -parameters.MaxVelocity.x, parameters.MaxVelocity.x);
        _speed.y = eng::Mathf::Clamp(_speed.y, -parameters.MaxVelocity.y, parameters.MaxVelocity.y);
    }
}

void TalonfieldController::SetStates() {
    if (!_state.WasGroundedLastFrame && _state.IsCollidingBelow) _state.JustGotGrounded = true;
    if (_state.HasCollisions()) OnColliderHit();
}

void TalonfieldController::OnColliderHit() {
    if (!Parameters().Physics2DInteraction) return;
    const Vector2 push = Vector2(_externalForce.x, 0.0f).normalized() * Parameters().Physics2DPushForce;
    for (const eng::RaycastHit2D& contact : _contactList) {
        const eng::Ref<eng::Rigidbody2D> body = contact.collider != nullptr
                                                    ? contact.collider->attachedRigidbody()
                                                    : eng::Ref<eng::Rigidbody2D>();
        if (body == nullptr || body->isKinematic()) break;
        body->SetVelocity(push);
    }
}

}  // namespace character
