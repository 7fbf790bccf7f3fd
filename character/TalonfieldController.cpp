/*
 * Covers the controller's set-up, forces, box geometry, collision masks, resizing and parameter
 * volumes. Initialization has to run first: it caches the box and transform that the geometry code
 * dereferences, and keeps the editor's mask, size and offset for later resets. SetRaysParameters
 * caches the corners that the Bounds read-outs and ray rows start from, so both resizing methods
 * call it again. Collisions are switched by rewriting PlatformMask or the ignored collider, and
 * the timed versions are coroutines that undo the change after their wait.
 */
#include "character/TalonfieldController.h"

#include <algorithm>

#include "character/IControllerPhysicsVolume2D.h"
#include "character/abilities/CharacterGravity.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "foundation/ExtensionHelpers.h"
#include "foundation/WebColors.h"
#include "foundation/debug/DebugHelpers.h"

namespace character {

namespace {

eng::Vector3 Middle(const eng::Vector2& a, const eng::Vector2& b) { return eng::Vector3((a + b) * 0.5f); }

constexpr float kHeadCheckLift = 0.0001f;

}  // namespace

// ---- read-outs ----

eng::Vector3 TalonfieldController::ColliderSize() const {
    // Uses the local scale only, so a parent's scale is not included: a box of (1, 2) at local
    // scale (2, 1) gives (2, 2).
    return eng::Vector3::Scale(eng::Vector3(_boxCollider->size()), transform()->localScale());
}

eng::Vector3 TalonfieldController::ColliderCenterPosition() const {
    const eng::Vector3 center = _boxCollider->bounds().center();
    return {center.x, center.y, 0.0f};
}

// This and the three side read-outs below use the axis-aligned world bounds, so "bottom" is the
// lowest world y even when the character is rotated. The Bounds methods use corners that turn with
// it.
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
    _contactList.reserve(2);  // at most one wall per side pass
    _state = ControllerState{};

    // Taken before the merge, so it keeps the editor's own layers. CollisionsOn rebuilds the mask
    // from it after CollisionsOff has set PlatformMask to 0.
    _platformMaskSave = PlatformMask;
    PlatformMask = PlatformMask | OneWayPlatformMask | MovingPlatformMask | MovingOneWayPlatformMask |
                   MidHeightOneWayPlatformMask;

    _currentWallCollider = nullptr;
    _state.Reset();
    // Needs the transform and box cached above.
    SetRaysParameters();

    if (AutomaticGravitySettings && GetComponent<CharacterGravity>() == nullptr) {
        _transform->SetRotation(eng::Quaternion::identity());
    }
}

// ---- forces ----

void TalonfieldController::AddForce(eng::Vector2 force) {
    // The speed changes at once for anyone reading Speed(), while the external force keeps the
    // change for the frame step.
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

// Replaces whatever was added earlier, so call order matters: AddVerticalForce(5) followed by
// SetVerticalForce(2) leaves 2, the reverse order leaves 7.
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

// ---- ray rows (the frame step itself is in TalonfieldControllerStep.cpp) ----

void TalonfieldController::SetRaysParameters() {
    // Each handle resolved once: nothing here can destroy them.
    const eng::BoxCollider2D& box = *_boxCollider;
    const eng::Transform& transform = *_transform;
    const eng::Vector2 offset = box.offset();
    const eng::Vector2 half = box.size() * 0.5f;
    // TransformPoint applies position, rotation and scale, so the corners follow a rotated
    // character.
    auto world = [&transform](float x, float y) {
        return eng::Vector2(transform.TransformPoint({x, y, 0.0f}));
    };
    // With offset (0, 0.5) and size (1, 2), half is (0.5, 1): the top left corner is local (-0.5,
    // 1.5) and the bottom left one (-0.5, -0.5).
    _boundsTopLeftCorner = world(offset.x - half.x, offset.y + half.y);
    _boundsTopRightCorner = world(offset.x + half.x, offset.y + half.y);
    _boundsBottomLeftCorner = world(offset.x - half.x, offset.y - half.y);
    _boundsBottomRightCorner = world(offset.x + half.x, offset.y - half.y);
    _boundsCenter = eng::Vector2(box.bounds().center());
    // Measured between world corners, so scale counts, rotation does not, and a mirrored scale
    // still gives a positive width.
    _boundsWidth = eng::Vector2::Distance(_boundsBottomLeftCorner, _boundsBottomRightCorner);
    _boundsHeight = eng::Vector2::Distance(_boundsBottomLeftCorner, _boundsTopLeftCorner);
}

// ---- collision control ----

void TalonfieldController::SetIgnoreCollider(eng::Ref<eng::Collider2D> newIgnoredCollider) {
    _ignoredCollider = newIgnoredCollider;
}

eng::Routine TalonfieldController::DisableCollisions(float duration) {
    CollisionsOff();
    co_yield eng::WaitForSeconds{duration};
    // Puts the whole mask back, which also ends any partial switch-off made in the meantime.
    CollisionsOn();
}

void TalonfieldController::CollisionsOn() {
    // Built from the saved mask, not the current one, so it works after any switch-off; other
    // edits made to PlatformMask at run time are lost.
    PlatformMask = _platformMaskSave | OneWayPlatformMask | MovingPlatformMask | MovingOneWayPlatformMask |
                   MidHeightOneWayPlatformMask;
}

void TalonfieldController::CollisionsOff() { PlatformMask = 0; }

eng::Routine TalonfieldController::DisableCollisionsWithOneWayPlatforms(float duration) {
    if (DetachmentMethod == DetachmentMethods::Object) {
        // The collider is read once, here: a platform landed on during the wait is not ignored.
        // The end of the wait clears whatever collider is ignored by then.
        SetIgnoreCollider(_standingOnCollider);
        co_yield eng::WaitForSeconds{duration};
        SetIgnoreCollider(nullptr);
    } else {
        CollisionsOffWithOneWayPlatforms();
        co_yield eng::WaitForSeconds{duration};
        CollisionsOn();
    }
}

eng::Routine TalonfieldController::DisableCollisionsWithMovingPlatforms(float duration) {
    if (DetachmentMethod == DetachmentMethods::Object) {
        SetIgnoreCollider(_standingOnCollider);
        co_yield eng::WaitForSeconds{duration};
        SetIgnoreCollider(nullptr);
    } else {
        CollisionsOffWithMovingPlatforms();
        co_yield eng::WaitForSeconds{duration};
        CollisionsOn();
    }
}

void TalonfieldController::CollisionsOffWithOneWayPlatforms() {
    // With masks matching the PlatformLayers numbers, bits 9, 11 and 12 go, while 8 and 10 (solid
    // and moving platforms) stay.
    PlatformMask =
        PlatformMask & ~(OneWayPlatformMask | MovingOneWayPlatformMask | MidHeightOneWayPlatformMask);
}

void TalonfieldController::CollisionsOffWithMovingPlatforms() {
    // Moving one-way platforms belong to both partial switch-offs; with the same layer numbers,
    // bits 10 and 11 go and 8, 9 and 12 stay.
    PlatformMask = PlatformMask & ~(MovingPlatformMask | MovingOneWayPlatformMask);
}

// The aliasing constructor with an empty owner gives a non-null pointer with no reference count.
// Parameters() therefore takes the override branch and reads DefaultParameters, and no release
// ever deletes the member. A copy of this pointer must not outlive the controller.
void TalonfieldController::ResetParameters() {
    // The default record is a member: the override shares it without owning it.
    _overrideParameters =
        std::shared_ptr<ControllerParameters>(std::shared_ptr<ControllerParameters>(), &DefaultParameters);
}

void TalonfieldController::SlowFall(float factor) { _fallSlowFactor = factor; }

void TalonfieldController::GravityActive(bool state) { _gravityActive = state; }

// ---- collider resizing ----

void TalonfieldController::ResizeCollider(eng::Vector2 newSize) {
    // The bottom edge stays where it was; the horizontal offset becomes 0.
    const float newYOffset = _originalColliderOffset.y - (_originalColliderSize.y - newSize.y) / 2.0f;
    // Going from height 2 at offset 0 to height 1 gives the offset 0 - (2 - 1) / 2 = -0.5, and the
    // bottom stays at -1. The sum starts from the original values, so repeated resizes do not
    // drift.
    _boxCollider->SetSize(newSize);
    _boxCollider->SetOffset({0.0f, newYOffset});
    SetRaysParameters();
    _state.ColliderResized = true;
}

void TalonfieldController::ResetColliderSize() {
    // Abilities call this every frame; writing the same size again would make the world rebuild the box.
    // Exact comparisons: Vector2's == is approximate.
    auto same = [](eng::Vector2 a, eng::Vector2 b) { return a.x == b.x && a.y == b.y; };
    if (!same(_boxCollider->size(), _originalColliderSize)) _boxCollider->SetSize(_originalColliderSize);
    if (!same(_boxCollider->offset(), _originalColliderOffset))
        _boxCollider->SetOffset(_originalColliderOffset);
    // Runs even when nothing was written, so the corners also catch up with a moved transform.
    SetRaysParameters();
    _state.ColliderResized = false;
}

bool TalonfieldController::CanGoBackToOriginalSize() {
    // The approximate comparison is enough here: a box within rounding of its original size needs
    // no head room.
    if (_boxCollider->size() == _originalColliderSize) return true;
    // The rays start at the current top corners, not the original ones. With an original height of
    // 2, scale 1 and multiplier 1, there must be 2 free units above the shrunken box; a smaller
    // multiplier asks for less.
    const float distance =
        _originalColliderSize.y * _transform->localScale().y * CrouchedRaycastLengthMultiplier;
    const eng::Vector2 up(_transform->up());
    // Layers in OneWayPlatformMask do not stop the character from standing up; the other platform
    // layers in the mask do.
    const int mask = PlatformMask & ~OneWayPlatformMask;
    // Both head rays are always drawn.
    const eng::RaycastHit2D left = foundation::DebugHelpers::RayCast(
        _boundsTopLeftCorner + up * kHeadCheckLift, up, distance, mask, foundation::WebColors::Orange, true);
    const eng::RaycastHit2D right = foundation::DebugHelpers::RayCast(
        _boundsTopRightCorner + up * kHeadCheckLift, up, distance, mask, foundation::WebColors::Orange, true);
    return !left && !right;
}

// ---- row cast for abilities ----

bool TalonfieldController::CastRays(RaycastDirections direction, float rayLength, eng::Color color,
                                    std::span<eng::RaycastHit2D> storage) {
    const eng::Vector2 up(_transform->up());
    const eng::Vector2 right(_transform->right());
    // Mid-height one-way platforms stay in the mask, so the row can still hit them.
    const int mask = PlatformMask & ~(OneWayPlatformMask | MovingOneWayPlatformMask);
    eng::Vector2 from;
    eng::Vector2 to;
    eng::Vector2 rayDirection;
    int count = 0;
    if (direction == RaycastDirections::Up || direction == RaycastDirections::Down) {
        // Vertical rows, downward ones included, are cast only while this frame's move is upward
        // and the last frame was not grounded. On this early return the storage is left untouched,
        // so a caller must not read hits from it after false.
        if (!(_newPosition.y > 0.0f) || _state.WasGroundedLastFrame) return false;
        // The row runs at mid-height, raised by RayOffset and shifted by this frame's sideways
        // move. A ray has to cover half the box height before it leaves the collider, so rayLength
        // must include that.
        from = eng::Vector2(BoundsLeft()) + up * RayOffset + right * _newPosition.x;
        to = eng::Vector2(BoundsRight()) + up * RayOffset + right * _newPosition.x;
        rayDirection = direction == RaycastDirections::Up ? up : -up;
        count = NumberOfVerticalRays;
    } else {
        // Side rows run up the middle of the box, so rayLength must include half the width. On a
        // box from -1 to 1 the rays start between -0.95 and 0.95.
        from = eng::Vector2(BoundsBottom()) + up * kSideRowInset;
        to = eng::Vector2(BoundsTop()) - up * kSideRowInset;
        rayDirection = direction == RaycastDirections::Right ? right : -right;
        count = NumberOfHorizontalRays;
    }
    // Checked before the first cast, so a throw leaves the storage unchanged. The test for count >
    // 0 comes first because a negative count would turn into a huge unsigned size; with zero or
    // fewer rays nothing is cast and the result is false.
    if (count > 0 && storage.size() < static_cast<std::size_t>(count)) {
        throw eng::IndexOutOfRangeError(
            eng::Format("CastRays needs room for {0} hits, the storage holds {1}.", count, storage.size()));
    }
    bool hitSomething = false;
    // Does not stop at the first hit: callers get one result per ray, in row order, and entries
    // past count keep their old values.
    for (int i = 0; i < count; ++i) {
        storage[static_cast<std::size_t>(i)] =
            Cast(RayRowPoint(from, to, i, count), rayDirection, rayLength, mask, color);
        if (storage[static_cast<std::size_t>(i)]) hitSomething = true;
    }
    return hitSomething;
}

// ---- parameter volumes ----

void TalonfieldController::OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) {
    const auto volume =
        foundation::ExtensionHelpers::GetFirstComponent<IControllerPhysicsVolume2D>(other->gameObject());
    if (volume == nullptr) return;
    // Shares the volume's record instead of copying its values; entering another volume replaces
    // it.
    _overrideParameters = volume->ControllerParametersRecord();
    if (volume->ResetForcesOnEntry()) SetForce(eng::Vector2::zero());
    // Runs after the reset, so with both options on the force stays zero. Without the reset, a
    // speed of (4, -10) and a multiplier of (0.5, 0.2) give (2, -2), which also overwrites the
    // external force.
    if (volume->MultiplyForcesOnEntry()) SetForce(eng::Vector2::Scale(volume->ForceMultiplier(), _speed));
}

void TalonfieldController::OnTriggerStay2D(eng::Ref<eng::Collider2D> /*other*/) {}

void TalonfieldController::OnTriggerExit2D(eng::Ref<eng::Collider2D> other) {
    // Leaving any volume clears the override, even while still inside another one.
    const auto volume =
        foundation::ExtensionHelpers::GetFirstComponent<IControllerPhysicsVolume2D>(other->gameObject());
    // A null override makes Parameters() read DefaultParameters again; triggers without a volume
    // leave the override alone.
    if (volume != nullptr) _overrideParameters = nullptr;
}

}  // namespace character
