#pragma once

#include "engine/core/Declare.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"

namespace character {

/// The tunable physics of a controller: its default record, or the record of a parameter volume it is
/// inside. Speeds in units per second, angles in degrees.
struct ControllerParameters {
    /// Vertical acceleration (units/s²); negative pulls down.
    float Gravity = -30.0f;
    /// Gravity is multiplied by it while falling.
    float FallMultiplier = 1.0f;
    /// Gravity is divided by it while rising.
    float AscentMultiplier = 1.0f;
    /// Per-axis clamp of the speed.
    eng::Vector2 MaxVelocity{100.0f, 100.0f};
    /// Horizontal accelerations of the movement abilities on the ground and in the air.
    float SpeedAccelerationOnGround = 20.0f;
    float SpeedAccelerationInAir = 5.0f;
    /// Global multiplier of the movement abilities' speeds.
    float SpeedFactor = 1.0f;
    /// Steepest walkable slope; a steeper side hit is a wall.
    float MaximumSlopeAngle = 30.0f;
    /// Multiplier of the ground speed against the signed slope angle (1 everywhere by default).
    eng::AnimationCurve SlopeAngleSpeedFactor{eng::Keyframe(-90.0f, 1.0f, 0.0f, 0.0f),
                                              eng::Keyframe(0.0f, 1.0f, 0.0f, 0.0f),
                                              eng::Keyframe(90.0f, 1.0f, 0.0f, 0.0f)};
    /// Push the dynamic rigid bodies touched, at this speed.
    bool Physics2DInteraction = true;
    float Physics2DPushForce = 2.0f;
    /// Draw the rays as debug lines.
    bool DrawRaycastsGizmos = true;
    /// Allow the collider-offset warning at initialisation.
    bool DisplayWarnings = true;
    ENG_RECORD_FIELDS(Gravity, FallMultiplier, AscentMultiplier, MaxVelocity, SpeedAccelerationOnGround,
                      SpeedAccelerationInAir, SpeedFactor, MaximumSlopeAngle, SlopeAngleSpeedFactor,
                      Physics2DInteraction, Physics2DPushForce, DrawRaycastsGizmos, DisplayWarnings)
};

}  // namespace character
