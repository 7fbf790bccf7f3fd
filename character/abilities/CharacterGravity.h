#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace character {

class IGravityPoint;
class IGravityZone;

/// Gives a character its own gravity direction: an angle in degrees (0 pulls down the world's y axis)
/// the character's transform is turned to, so its rays, forces and input are read in the turned frame.
/// The default angle is overridden inside gravity zones and, outside them, by the nearest gravity
/// point in range. Each change applies the transition mode to the current movement and is followed by
/// a buffer during which further changes are recorded but not applied.
class CharacterGravity : public CharacterAbility {
    ENG_COMPONENT(CharacterGravity, CharacterAbility)
public:
    /// How the current movement is treated on a gravity change.
    enum class TransitionForcesModes : std::int32_t {
        /// Force (0, 0) and Idle.
        Reset = 0,
        /// The current speed is turned by the change of angle.
        Adapt = 1,
        /// Forces and state are left alone.
        Nothing = 2,
    };

    bool SubjectToGravityPoints = true;
    bool SubjectToGravityZones = true;
    /// Negate the horizontal input when upside down; also the switch for any input reversal.
    bool ReverseHorizontalInputWhenUpsideDown = false;
    /// Also negate the vertical input (only together with the horizontal switch).
    bool ReverseVerticalInputWhenUpsideDown = false;
    /// Default gravity angle at start, degrees.
    float InitialGravityAngle = 0.0f;
    /// 0 turns the character at once; else thousands of degrees per second.
    float RotationSpeed = 0.0f;
    /// Seconds after a zone or point change during which further changes are ignored.
    float InactiveBufferDuration = 0.1f;
    TransitionForcesModes TransitionForcesMode = TransitionForcesModes::Reset;
    /// On a change, end a dash and make the character Idle (skipped in the Nothing mode).
    bool ResetCharacterStateOnGravityChange = true;
    bool DrawDebugGravityArrow = true;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted,
               SubjectToGravityPoints, SubjectToGravityZones, ReverseHorizontalInputWhenUpsideDown,
               ReverseVerticalInputWhenUpsideDown, InitialGravityAngle, RotationSpeed, InactiveBufferDuration,
               TransitionForcesMode, ResetCharacterStateOnGravityChange, DrawDebugGravityArrow)

    /// The override angle inside a zone or near a point, else the default one.
    virtual float GravityAngle() const {
        return _gravityOverridden ? _overrideGravityAngle : _defaultGravityAngle;
    }
    /// Down rotated by GravityAngle.
    eng::Vector2 GravityDirection() const;

    void Initialization() override;
    void ProcessAbility() override;
    void ResetAbility() override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;

    /// Applies zone membership recorded during the buffer, and leaves a zone that is gone.
    virtual void CleanGravityZones();
    virtual void ComputeGravityPoints();
    /// The nearest point in range of the collider centre; the first in list order on a tie.
    virtual eng::Ref<IGravityPoint> GetClosestGravityPoint();
    /// Turns the character towards GravityAngle, at once or gradually.
    virtual void UpdateGravity();
    /// Clears the list of gravity points and refills it with every point of the scene.
    virtual void UpdateGravityPointsList();
    virtual void EnterGravityZone(eng::Ref<IGravityZone> zone);
    /// The zone may be gone (null).
    virtual void ExitGravityZone(eng::Ref<IGravityZone> zone);
    virtual void StartRotating();
    virtual void Transition(bool entering, eng::Vector2 direction);
    /// Whether abilities read their input reversed this frame.
    virtual bool ShouldReverseInput();
    /// The default angle; the character turns to it unless overridden.
    virtual void SetGravityAngle(float angle);
    virtual void ResetGravityToDefault();
    virtual void DrawGravityDebug();

protected:
    std::vector<eng::Ref<IGravityPoint>> _gravityPoints;
    eng::Ref<IGravityPoint> _closestGravityPoint;
    eng::Vector2 _gravityPointDirection = eng::Vector2::zero();
    bool _inAGravityZone = false;
    eng::Ref<IGravityZone> _currentGravityZone;
    float _defaultGravityAngle = 0.0f;
    /// The angle the character is turned to.
    float _currentGravityAngle = 0.0f;
    float _overrideGravityAngle = 0.0f;
    bool _gravityOverridden = false;
    float _rotationDirection = 1.0f;
    eng::Vector3 _newRotationAngle = eng::Vector3::zero();
    float _entryTimeStamp = 0.0f;
    float _lastGravityPointChangeTimestamp = 0.0f;
    eng::Ref<IGravityPoint> _lastGravityPoint;
    eng::Ref<IGravityPoint> _newGravityPoint;
    float _previousGravityAngle = 0.0f;
    eng::Ref<IGravityZone> _previousGravityZone;
};

}  // namespace character
