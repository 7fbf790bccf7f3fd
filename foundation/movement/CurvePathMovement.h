#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "foundation/movement/PathEnumerator.h"
#include "foundation/movement/PathMovementElement.h"

namespace foundation {

/// How a CurvePathMovement covers one segment of its path.
enum class PossibleAccelerationType : int {
    /// MovementSpeed units per second.
    ConstantSpeed = 0,
    /// Closes the fraction deltaTime x MovementSpeed of the remaining distance each frame.
    EaseOut = 1,
    /// MovementSpeed scaled by Acceleration at the fraction of the segment covered.
    AnimationCurve = 2,
};

/// Moves its object along a path of points (offsets from the object's position at its first
/// initialisation), waiting at points that carry a delay, and reports the velocity of each frame in
/// CurrentSpeed: a controller standing on a moving platform is carried by it. Scaled time drives it, so a
/// time scale of 0 freezes the movement and the delays.
class CurvePathMovement : public eng::MonoBehaviour {
    ENG_COMPONENT(CurvePathMovement, eng::MonoBehaviour, eng::ExecOrder(kPathMoverExecOrder))
public:
    CycleOptions CycleOption = CycleOptions::BackAndForth;
    MovementDirection LoopInitialMovementDirection = MovementDirection::Ascending;
    std::vector<PathMovementElement> PathElements;
    /// A point counts as reached closer than this.
    float MinDistanceToGoal = 0.1f;
    /// Units per second (the speed factor of EaseOut).
    float MovementSpeed = 1.0f;
    PossibleAccelerationType AccelerationType = PossibleAccelerationType::ConstantSpeed;
    /// Speed factor against the fraction of the segment covered, for
    /// PossibleAccelerationType::AnimationCurve: by default full speed when leaving a point, slowing smoothly
    /// to the next.
    eng::AnimationCurve Acceleration{eng::Keyframe(0.0f, 1.0f), eng::Keyframe(1.0f, 0.0f)};
    ENG_FIELDS(CycleOption, LoopInitialMovementDirection, PathElements, MinDistanceToGoal, MovementSpeed,
               AccelerationType, Acceleration)

    /// The per-frame step runs only while this is true; initialisation sets it.
    virtual bool CanMove() const { return _canMove; }
    virtual void SetCanMove(bool value) { _canMove = value; }

    void Start() override;
    /// Resets the path state and places the object on the first point, relative to the position it had
    /// at the first initialisation.
    virtual void Initialization();
    void Update() override;

    /// Reverses the travel direction and advances to the next target in the new direction.
    virtual void ChangeDirection();

    /// Velocity of the last frame: its displacement over its delta time; zero while waiting, while held
    /// by CanMove, once an only-once path has ended and in a frame whose delta time is not above 0.
    eng::Vector3 CurrentSpeed() const { return _currentSpeed; }
    void SetCurrentSpeed(const eng::Vector3& value) { _currentSpeed = value; }

    /// The position the point offsets are relative to, and whether it has been recorded.
    eng::Vector3 _originalTransformPosition() const { return _originalPosition; }
    void Set_originalTransformPosition(const eng::Vector3& value) { _originalPosition = value; }
    bool _originalTransformPositionStatus() const { return _originalPositionRecorded; }
    void Set_originalTransformPositionStatus(bool value) { _originalPositionRecorded = value; }

    /// Offset of the current target.
    eng::Vector3 currentPoint() const { return _currentPoint.Current(); }
    int currentIndex() const { return _currentIndex; }
    bool endReached() const { return _endReached; }

protected:
    virtual void MoveAlongThePath();
    /// Moves the object one frame toward the current target under AccelerationType.
    virtual void Move();
    /// The endless sequence of target offsets under CycleOption (empty for an empty path).
    virtual PathEnumerator GetPathEnumerator();

    PathEnumerator _currentPoint;
    int _direction = 1;
    eng::Vector3 _previousPoint;
    int _currentIndex = 0;
    float _distanceToNextPoint = 0.0f;
    bool _endReached = false;
    eng::Vector3 _initialPosition;
    eng::Vector3 _finalPosition;
    float _waiting = 0.0f;

private:
    eng::Vector3 _originalPosition;
    bool _originalPositionRecorded = false;
    bool _canMove = false;
    eng::Vector3 _currentSpeed;
};

}  // namespace foundation
