#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "character/CharacterExecOrder.h"
#include "character/ControllerParameters.h"
#include "character/ControllerState.h"
#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/RaycastHit2D.h"

namespace eng {
class BoxCollider2D;
class Collider2D;
class GameObject;
class Transform;
}  // namespace eng

namespace foundation {
class CurvePathMovement;
}

namespace character {

/// How timed platform detachment works.
enum class DetachmentMethods : std::int32_t {
    /// Switch the platform layers off the collision mask for a while.
    Layer = 0,
    /// Ignore the one collider stood on for a while.
    Object = 1,
};

/// Directions of the general row cast.
enum class RaycastDirections : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

/// The raycast 2D character controller. It moves its object by translating the transform, never
/// through a physics body, and finds walls, ground, ceilings and platforms with rows of rays cast from
/// the edges of its box collider. Abilities, health, AI and level objects drive it through the force
/// operations; each writes both the speed and the external force of the next frame step.
class TalonfieldController : public eng::MonoBehaviour {
    // After the character, whose abilities set this frame's forces (see CharacterExecOrder.h).
    ENG_COMPONENT(TalonfieldController, eng::MonoBehaviour, eng::ExecOrder(kControllerExecOrder))
public:
    /// The layer a mid-height one-way platform stood on moves to between the downward pass and frame
    /// exit, so that it counts as a plain platform for that frame.
    static constexpr std::string_view kPlatformLayerName = "Platforms";
    /// Gravity of the carry step while a moving platform holds the controller.
    static constexpr float kMovingPlatformGravity = -500.0f;

    ControllerParameters DefaultParameters;
    /// Solid platforms; initialisation adds the four other masks to it.
    eng::LayerMask PlatformMask;
    eng::LayerMask MovingPlatformMask;
    eng::LayerMask OneWayPlatformMask;
    eng::LayerMask MovingOneWayPlatformMask;
    /// One-way platforms that also stop sideways.
    eng::LayerMask MidHeightOneWayPlatformMask;
    DetachmentMethods DetachmentMethod = DetachmentMethods::Layer;
    /// Object of the latest ground hit (not cleared while airborne).
    eng::Ref<eng::GameObject> StandingOn;
    int NumberOfHorizontalRays = 8;
    int NumberOfVerticalRays = 8;
    /// Skin width added to ray lengths and kept between the collider and obstacles.
    float RayOffset = 0.05f;
    float CrouchedRaycastLengthMultiplier = 1.0f;
    bool CastRaysOnBothSides = false;
    bool StickToSlopes = false;
    /// Length of the slope snap ray; 0 means automatic.
    float StickyRaycastLength = 0.0f;
    float StickToSlopesOffsetY = 0.2f;
    /// Without a gravity ability, initialisation resets the rotation to identity.
    bool AutomaticGravitySettings = true;
    ENG_FIELDS(DefaultParameters, PlatformMask, MovingPlatformMask, OneWayPlatformMask,
               MovingOneWayPlatformMask, MidHeightOneWayPlatformMask, DetachmentMethod, StandingOn,
               NumberOfHorizontalRays, NumberOfVerticalRays, RayOffset, CrouchedRaycastLengthMultiplier,
               CastRaysOnBothSides, StickToSlopes, StickyRaycastLength, StickToSlopesOffsetY,
               AutomaticGravitySettings)

    // Public state.
    /// The collision record of the last frame step (abilities also set its jumping flag).
    ControllerState& State() { return _state; }
    const ControllerState& State() const { return _state; }
    /// The record in force: the override when set, else the default one.
    ControllerParameters& Parameters() {
        return _overrideParameters ? *_overrideParameters : DefaultParameters;
    }
    const ControllerParameters& Parameters() const {
        return _overrideParameters ? *_overrideParameters : DefaultParameters;
    }
    /// The override record of the parameter volume the character is in; null outside volumes.
    const std::shared_ptr<ControllerParameters>& OverrideParameters() const { return _overrideParameters; }
    /// The speed of the last frame step after clamping, as corrected by any force set since.
    eng::Vector2 Speed() const { return _speed; }
    /// The speed the last frame step ended with, whatever force was set since: what the character
    /// really moved at, the same for every ability whatever its place among the components.
    eng::Vector2 StepSpeed() const { return _stepSpeed; }
    /// Friction of the ground's surface modifier; 0 when none.
    float Friction() const { return _friction; }
    eng::Ref<eng::GameObject> StandingOnLastFrame() const { return _standingOnLastFrame; }
    eng::Ref<eng::Collider2D> StandingOnCollider() const { return _standingOnCollider; }
    /// The speed as it stood before this frame's collision passes.
    eng::Vector2 ForcesApplied() const { return _forcesApplied; }
    /// Object of this frame's wall hit in the movement direction.
    eng::Ref<eng::GameObject> CurrentWallCollider() const { return _currentWallCollider; }

    // Geometric read-outs (z = 0). The corners are those of the last SetRaysParameters.
    /// The box size scaled component-wise by the local scale.
    eng::Vector3 ColliderSize() const;
    /// Centre of the collider's current world bounds.
    eng::Vector3 ColliderCenterPosition() const;
    /// Middles of the sides of the collider's current world bounds.
    virtual eng::Vector3 ColliderBottomPosition() const;
    virtual eng::Vector3 ColliderLeftPosition() const;
    virtual eng::Vector3 ColliderTopPosition() const;
    virtual eng::Vector3 ColliderRightPosition() const;
    virtual eng::Vector3 BoundsTopLeftCorner() const { return _boundsTopLeftCorner; }
    virtual eng::Vector3 BoundsBottomLeftCorner() const { return _boundsBottomLeftCorner; }
    virtual eng::Vector3 BoundsTopRightCorner() const { return _boundsTopRightCorner; }
    virtual eng::Vector3 BoundsBottomRightCorner() const { return _boundsBottomRightCorner; }
    /// Mid-points of two corners.
    virtual eng::Vector3 BoundsTop() const;
    virtual eng::Vector3 BoundsBottom() const;
    virtual eng::Vector3 BoundsRight() const;
    virtual eng::Vector3 BoundsLeft() const;
    virtual eng::Vector3 BoundsCenter() const { return _boundsCenter; }

    void Awake() override;
    /// Caches the transform and box, remembers its initial size and offset, warns about a horizontal
    /// offset, builds the state and hit buffers, merges the masks into PlatformMask and computes the rays.
    virtual void Initialization();

    // Forces: each takes effect at the next frame step and writes both the speed and the external force.
    virtual void AddForce(eng::Vector2 force);
    virtual void AddHorizontalForce(float x);
    virtual void AddVerticalForce(float y);
    virtual void SetForce(eng::Vector2 force);
    virtual void SetHorizontalForce(float x);
    virtual void SetVerticalForce(float y);

    // The frame step and the collision control that the ray passes use.
    void Update() override;
    virtual void EveryFrame();
    virtual void FrameInitialization();
    virtual void FrameExit();
    virtual void DetermineMovementDirection();
    virtual void ApplyGravity();
    virtual void HandleMovingPlatforms();
    virtual void DetachFromMovingPlatform();
    /// Casts one row of rays in that direction into the caller's storage; true when any ray hit.
    virtual bool CastRays(RaycastDirections direction, float rayLength, eng::Color color,
                          std::span<eng::RaycastHit2D> storage);
    virtual void CastRaysToTheLeft();
    virtual void CastRaysToTheRight();
    virtual void CastRaysToTheSides(float raysDirection);
    virtual void CastRaysBelow();
    virtual void CastRaysAbove();
    virtual void StickToSlope();
    virtual void ComputeNewSpeed();
    virtual void SetStates();
    /// The world corners, centre, width and height of the box collider, for the ray rows.
    virtual void SetRaysParameters();
    /// The ray passes skip hits on this collider (null: ignore none).
    virtual void SetIgnoreCollider(eng::Ref<eng::Collider2D> newIgnoredCollider);
    virtual eng::Routine DisableCollisions(float duration);
    /// Every platform layer back in PlatformMask: the editor mask with the four other masks added.
    virtual void CollisionsOn();
    virtual void CollisionsOff();
    virtual eng::Routine DisableCollisionsWithOneWayPlatforms(float duration);
    virtual eng::Routine DisableCollisionsWithMovingPlatforms(float duration);
    virtual void CollisionsOffWithOneWayPlatforms();
    virtual void CollisionsOffWithMovingPlatforms();
    /// The default record itself becomes the override (until the next parameter volume is entered).
    virtual void ResetParameters();
    /// Multiplies the vertical speed by the factor at every gravity step; 0 switches it off.
    virtual void SlowFall(float factor);
    virtual void GravityActive(bool state);
    virtual void ResizeCollider(eng::Vector2 newSize);
    virtual void ResetColliderSize();
    virtual bool CanGoBackToOriginalSize();
    virtual float BoundsWidth() const { return _boundsWidth; }
    virtual float BoundsHeight() const { return _boundsHeight; }
    virtual void OnColliderHit();
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) override;
    void OnTriggerStay2D(eng::Ref<eng::Collider2D> other) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> other) override;

    /// Ray i of a row of `count` rays spread evenly from a to b; a single ray starts at a.
    static eng::Vector2 RayRowPoint(eng::Vector2 a, eng::Vector2 b, int i, int count);

protected:
    /// A record from a parameter volume, or the default record itself after ResetParameters (held
    /// without ownership then); null reads the default record.
    std::shared_ptr<ControllerParameters> _overrideParameters;
    eng::Vector2 _speed = eng::Vector2::zero();
    float _friction = 0.0f;
    /// 0 is off.
    float _fallSlowFactor = 0.0f;
    float _currentGravity = 0.0f;
    /// Forces added or set since the last frame step.
    eng::Vector2 _externalForce = eng::Vector2::zero();
    /// The move of this frame.
    eng::Vector2 _newPosition = eng::Vector2::zero();
    eng::Ref<eng::Transform> _transform;
    eng::Ref<eng::BoxCollider2D> _boxCollider;
    /// PlatformMask as set in the editor.
    eng::LayerMask _platformMaskSave;
    // Masks of the downward pass.
    eng::LayerMask _raysBelowLayerMaskPlatforms;
    eng::LayerMask _raysBelowLayerMaskPlatformsWithoutOneWay;
    eng::LayerMask _raysBelowLayerMaskPlatformsWithoutMidHeight;
    int _savedBelowLayer = 0;
    eng::Ref<foundation::CurvePathMovement> _movingPlatform;
    float _movingPlatformCurrentGravity = 0.0f;
    bool _gravityActive = true;
    eng::Ref<eng::Collider2D> _ignoredCollider;
    eng::Vector2 _originalColliderSize = eng::Vector2::zero();
    eng::Vector2 _originalColliderOffset = eng::Vector2::zero();
    eng::Vector3 _crossBelowSlopeAngle = eng::Vector3::zero();
    eng::RaycastHit2D _stickRaycast;
    float _movementDirection = 1.0f;
    float _storedMovementDirection = 1.0f;
    eng::Vector2 _horizontalRayCastFromBottom = eng::Vector2::zero();
    eng::Vector2 _horizontalRayCastToTop = eng::Vector2::zero();
    eng::Vector2 _verticalRayCastFromLeft = eng::Vector2::zero();
    eng::Vector2 _verticalRayCastToRight = eng::Vector2::zero();
    eng::Vector2 _aboveRayCastStart = eng::Vector2::zero();
    eng::Vector2 _aboveRayCastEnd = eng::Vector2::zero();
    eng::Vector2 _rayCastOrigin = eng::Vector2::zero();
    eng::Vector2 _boundsTopLeftCorner = eng::Vector2::zero();
    eng::Vector2 _boundsBottomLeftCorner = eng::Vector2::zero();
    eng::Vector2 _boundsTopRightCorner = eng::Vector2::zero();
    eng::Vector2 _boundsBottomRightCorner = eng::Vector2::zero();
    eng::Vector2 _boundsCenter = eng::Vector2::zero();
    float _boundsWidth = 0.0f;
    float _boundsHeight = 0.0f;
    /// The hits that blocked the move this frame.
    std::vector<eng::RaycastHit2D> _contactList;
    /// Whether _savedBelowLayer holds the layer of StandingOnLastFrame, to put back at frame exit.
    bool _belowLayerSaved = false;

    /// The side rows start and end this far inside the bottom and top edges.
    static constexpr float kSideRowInset = 0.05f;
    /// Below this a speed or move counts as none.
    static constexpr float kSmallValue = 0.0001f;
    /// One ray through the debug ray cast, drawn when the parameters say so.
    eng::RaycastHit2D Cast(eng::Vector2 origin, eng::Vector2 direction, float length, int mask,
                           const eng::Color& color) const;
    /// The debug ray of a row's ray from `origin`, drawn when the parameters say so.
    void DrawRowRay(eng::Vector2 origin, eng::Vector2 direction, float length, const eng::Color& color) const;
    /// Gives StandingOnLastFrame its layer back when the downward pass changed it (at most once).
    void RestoreBelowLayer();

    // Backing of the public state.
    ControllerState _state;
    eng::Ref<eng::GameObject> _standingOnLastFrame;
    eng::Ref<eng::Collider2D> _standingOnCollider;
    eng::Vector2 _forcesApplied = eng::Vector2::zero();
    eng::Vector2 _stepSpeed = eng::Vector2::zero();
    eng::Ref<eng::GameObject> _currentWallCollider;
};

}  // namespace character
