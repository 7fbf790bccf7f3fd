#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "foundation/movement/PathEnumerator.h"
#include "foundation/movement/PathMovementElement.h"

namespace foundation {

/// Tracks an object along a path of points without moving it: something else moves the object (an
/// enemy action, for one), and the tracker advances its target to the next point whenever the object
/// comes closer than MinDistanceToGoal to the current one. Points are offsets from the position the
/// object had at its first initialisation, onto whose first point it is placed.
class PathMovement : public eng::MonoBehaviour {
    ENG_COMPONENT(PathMovement, eng::MonoBehaviour, eng::ExecOrder(kPathMoverExecOrder))
public:
    CycleOptions CycleOption = CycleOptions::BackAndForth;
    MovementDirection LoopInitialMovementDirection = MovementDirection::Ascending;
    std::vector<PathMovementElement> PathElements;
    /// A point counts as reached closer than this.
    float MinDistanceToGoal = 0.1f;
    ENG_FIELDS(CycleOption, LoopInitialMovementDirection, PathElements, MinDistanceToGoal)

    /// The per-frame step runs only while this is true; initialisation sets it.
    virtual bool CanMove() const { return _canMove; }
    virtual void SetCanMove(bool value) { _canMove = value; }

    void Start() override;
    /// Resets the path state and places the object on the first point, relative to the position it had
    /// at the first initialisation.
    virtual void Initialization();
    void Update() override;

    /// World position of the current target: the position at the last initialisation plus its offset.
    eng::Vector3 GetCurrentTargetPosition() const;
    /// Offset of the current target.
    eng::Vector3 GetCurrentPoint() const { return _currentPoint.Current(); }

    /// Reverses the travel direction and advances to the next target in the new direction.
    virtual void ChangeDirection();

    /// The position the point offsets are relative to, and whether it has been recorded.
    eng::Vector3 _originalTransformPosition() const { return _originalPosition; }
    void Set_originalTransformPosition(const eng::Vector3& value) { _originalPosition = value; }
    bool _originalTransformPositionStatus() const { return _originalPositionRecorded; }
    void Set_originalTransformPositionStatus(bool value) { _originalPositionRecorded = value; }

    int currentIndex() const { return _currentIndex; }
    bool endReached() const { return _endReached; }

protected:
    virtual void CheckPointReached();
    /// The endless sequence of target offsets under CycleOption (empty for an empty path).
    virtual PathEnumerator GetPathEnumerator();

    PathEnumerator _currentPoint;
    int _direction = 1;
    eng::Vector3 _initialPosition;
    eng::Vector3 _previousPoint;
    int _currentIndex = 0;
    float _distanceToNextPoint = 0.0f;
    bool _endReached = false;

private:
    eng::Vector3 _originalPosition;
    bool _originalPositionRecorded = false;
    bool _canMove = false;
};

}  // namespace foundation
