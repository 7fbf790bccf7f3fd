#include "character/TalonfieldController.h"

#include <algorithm>

#include "character/abilities/CharacterGravity.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"

namespace character {

namespace {

eng::Vector3 Middle(const eng::Vector2& a, const eng::Vector2& b) { return eng::Vector3((a + b) * 0.5f); }

// A hit buffer of `count` entries; counts of 0 or less cast nothing, so they get an empty buffer.
std::vector<eng::RaycastHit2D> HitBuffer(int count) {
    return std::vector<eng::RaycastHit2D>(static_cast<std::size_t>(std::max(count, 0)));
}

}  // namespace

// ---- read-outs ----

eng::Vector3 TalonfieldController::ColliderSize() const {
    return eng::Vector3::Scale(eng::Vector3(_boxCollider->size()), transform()->localScale());
}

eng::Vector3 TalonfieldController::ColliderCenterPosition() const {
    const eng::Vector3 center = _boxCollider->bounds().center();
    return {center.x, center.y, 0.0f};
}

eng::Vector3 TalonfieldController::ColliderBottomPosition() const {
    const eng::Bounds bounds = _boxCollider->bounds();
    return {bounds.center().x, bounds.min().y, 0.0f};
}

eng::Vector3 TalonfieldController::ColliderLeftPosition() const {
    const eng::Bounds bounds = _boxCollider->bounds();
    return {bounds.min().x, bounds.center().y, 0.0f};
}

eng::Vector3 TalonfieldController::ColliderTopPosition() const {
    const eng::Bounds bounds = _boxCollider->bounds();
    return {bounds.center().x, bounds.max().y, 0.0f};
}

eng::Vector3 TalonfieldController::ColliderRightPosition() const {
    const eng::Bounds bounds = _boxCollider->bounds();
    return {bounds.max().x, bounds.center().y, 0.0f};
}

eng::Vector3 TalonfieldController::BoundsTop() const {
    return Middle(_boundsTopLeftCorner, _boundsTopRightCorner);
}

eng::Vector3 TalonfieldController::BoundsBottom() const {
    return Middle(_boundsBottomLeftCorner, _boundsBottomRightCorner);
}

eng::Vector3 TalonfieldController::BoundsRight() const {
    return Middle(_boundsTopRightCorner, _boundsBottomRightCorner);
}

eng::Vector3 TalonfieldController::BoundsLeft() const {
    return Middle(_boundsTopLeftCorner, _boundsBottomLeftCorner);
}

// ---- initialisation ----

void TalonfieldController::Awake() { Initialization(); }

void TalonfieldController::Initialization() {
    _transform = transform();
    _boxCollider = GetComponent<eng::BoxCollider2D>();
    // Without a box the controller cannot work: this raises the null-reference error.
    _originalColliderSize = _boxCollider->size();
    _originalColliderOffset = _boxCollider->offset();

    if (_boxCollider->offset().x != 0.0f && Parameters().DisplayWarnings) {
        eng::Debug::LogWarning(
            eng::Format("The TalonfieldController on {0}: the x offset of its BoxCollider2D "
                        "must be 0, or the controller will not work properly.",
                        gameObject()->name()),
            this);
    }

    _contactList.clear();
    _state = ControllerState{};

    _platformMaskSave = PlatformMask;
    PlatformMask = PlatformMask | OneWayPlatformMask | MovingPlatformMask | MovingOneWayPlatformMask |
                   MidHeightOneWayPlatformMask;

    _sideHitsStorage = HitBuffer(NumberOfHorizontalRays);
    _belowHitsStorage = HitBuffer(NumberOfVerticalRays);
    _aboveHitsStorage = HitBuffer(NumberOfVerticalRays);
    _currentWallCollider = nullptr;
    _state.Reset();
    SetRaysParameters();

    if (AutomaticGravitySettings && GetComponent<CharacterGravity>() == nullptr) {
        _transform->SetRotation(eng::Quaternion::identity());
    }
}

// ---- forces ----

void TalonfieldController::AddForce(eng::Vector2 force) {
    _speed += force;
    _externalForce += force;
}

void TalonfieldController::AddHorizontalForce(float x) {
    _speed.x += x;
    _externalForce.x += x;
}

void TalonfieldController::AddVerticalForce(float y) {
    _speed.y += y;
    _externalForce.y += y;
}

void TalonfieldController::SetForce(eng::Vector2 force) {
    _speed = force;
    _externalForce = force;
}

void TalonfieldController::SetHorizontalForce(float x) {
    _speed.x = x;
    _externalForce.x = x;
}

void TalonfieldController::SetVerticalForce(float y) {
    _speed.y = y;
    _externalForce.y = y;
}

// ---- frame step: the movement and collision passes fill these in ----

void TalonfieldController::Update() { EveryFrame(); }
void TalonfieldController::EveryFrame() {}
void TalonfieldController::FrameInitialization() {}
void TalonfieldController::FrameExit() {}
void TalonfieldController::DetermineMovementDirection() {}
void TalonfieldController::ApplyGravity() {}
void TalonfieldController::HandleMovingPlatforms() {}
void TalonfieldController::DetachFromMovingPlatform() {}

bool TalonfieldController::CastRays(RaycastDirections /*direction*/, float /*rayLength*/,
                                    eng::Color /*color*/, std::span<eng::RaycastHit2D> /*storage*/) {
    return false;
}

void TalonfieldController::CastRaysToTheLeft() {}
void TalonfieldController::CastRaysToTheRight() {}
void TalonfieldController::CastRaysToTheSides(float /*raysDirection*/) {}
void TalonfieldController::CastRaysBelow() {}
void TalonfieldController::CastRaysAbove() {}
void TalonfieldController::StickToSlope() {}
void TalonfieldController::ComputeNewSpeed() {}
void TalonfieldController::SetStates() {}

void TalonfieldController::SetRaysParameters() {
    const eng::Vector2 offset = _boxCollider->offset();
    const eng::Vector2 half = _boxCollider->size() * 0.5f;
    auto world = [this](float x, float y) { return eng::Vector2(_transform->TransformPoint({x, y, 0.0f})); };
    _boundsTopLeftCorner = world(offset.x - half.x, offset.y + half.y);
    _boundsTopRightCorner = world(offset.x + half.x, offset.y + half.y);
    _boundsBottomLeftCorner = world(offset.x - half.x, offset.y - half.y);
    _boundsBottomRightCorner = world(offset.x + half.x, offset.y - half.y);
    _boundsCenter = eng::Vector2(_boxCollider->bounds().center());
    _boundsWidth = eng::Vector2::Distance(_boundsBottomLeftCorner, _boundsBottomRightCorner);
    _boundsHeight = eng::Vector2::Distance(_boundsBottomLeftCorner, _boundsTopLeftCorner);
}

// ---- collision control ----

void TalonfieldController::SetIgnoreCollider(eng::Ref<eng::Collider2D> newIgnoredCollider) {
    _ignoredCollider = newIgnoredCollider;
}

eng::Routine TalonfieldController::DisableCollisions(float /*duration*/) { return {}; }

void TalonfieldController::CollisionsOn() {
    PlatformMask = _platformMaskSave | OneWayPlatformMask | MovingPlatformMask | MovingOneWayPlatformMask |
                   MidHeightOneWayPlatformMask;
}

void TalonfieldController::CollisionsOff() {}
eng::Routine TalonfieldController::DisableCollisionsWithOneWayPlatforms(float /*duration*/) { return {}; }
eng::Routine TalonfieldController::DisableCollisionsWithMovingPlatforms(float /*duration*/) { return {}; }
void TalonfieldController::CollisionsOffWithOneWayPlatforms() {}
void TalonfieldController::CollisionsOffWithMovingPlatforms() {}

void TalonfieldController::ResetParameters() {
    // The default record is a member: the override shares it without owning it.
    _overrideParameters =
        std::shared_ptr<ControllerParameters>(std::shared_ptr<ControllerParameters>(), &DefaultParameters);
}

void TalonfieldController::SlowFall(float factor) { _fallSlowFactor = factor; }

void TalonfieldController::GravityActive(bool state) { _gravityActive = state; }

void TalonfieldController::ResizeCollider(eng::Vector2 /*newSize*/) {}
void TalonfieldController::ResetColliderSize() {}
bool TalonfieldController::CanGoBackToOriginalSize() { return true; }
void TalonfieldController::OnColliderHit() {}
void TalonfieldController::OnTriggerEnter2D(eng::Ref<eng::Collider2D> /*other*/) {}
void TalonfieldController::OnTriggerStay2D(eng::Ref<eng::Collider2D> /*other*/) {}
void TalonfieldController::OnTriggerExit2D(eng::Ref<eng::Collider2D> /*other*/) {}

}  // namespace character
