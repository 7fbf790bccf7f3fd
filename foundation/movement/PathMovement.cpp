/*
 * Keeps a current target on a path and moves it on once the object comes near enough.
 * Initialization has to run with a filled path first: it makes the coroutine and takes its first
 * point, and until then Update does nothing. The coroutine works on the component's own index,
 * direction and end flag, so those fields change inside MoveNext.
 */
#include "foundation/movement/PathMovement.h"

#include "engine/core/Transform.h"
#include "engine/core/runtime/Containers.h"

namespace foundation {

void PathMovement::Start() { Initialization(); }

void PathMovement::Initialization() {
    _endReached = false;
    SetCanMove(true);
    if (PathElements.empty()) return;

    _direction = LoopInitialMovementDirection == MovementDirection::Descending ? -1 : 1;
    _initialPosition = transform()->position();
    _currentPoint = GetPathEnumerator();
    _previousPoint = _currentPoint.Current();
    _currentPoint.MoveNext();
    // Recorded once, so a second initialisation does not shift the path: from x = 10 with a first
    // offset of 1, the object lands on 11 both times, not on 12.
    if (!_originalPositionRecorded) {
        _originalPosition = transform()->position();
        _originalPositionRecorded = true;
    }
    transform()->SetPosition(_originalPosition + _currentPoint.Current());
}

void PathMovement::Update() {
    // A path filled in after initialisation has no enumerator yet: nothing to track until the next one.
    if (PathElements.empty() || _endReached || !CanMove() || !_currentPoint.IsSet()) return;
    CheckPointReached();
}

void PathMovement::CheckPointReached() {
    _distanceToNextPoint =
        (transform()->position() - (_originalPosition + _currentPoint.Current())).magnitude();
    if (_distanceToNextPoint < MinDistanceToGoal) {
        _previousPoint = _currentPoint.Current();
        _currentPoint.MoveNext();
    }
}

eng::Vector3 PathMovement::GetCurrentTargetPosition() const {
    return _initialPosition + _currentPoint.Current();
}

void PathMovement::ChangeDirection() {
    // Flipped before MoveNext because the resumed coroutine reads the new value.
    _direction = -_direction;
    _currentPoint.MoveNext();
}

PathEnumerator PathMovement::GetPathEnumerator() {
    if (PathElements.empty()) co_return;
    int index = 0;
    _currentIndex = index;
    co_yield PathElements.front().PathElementPosition;
    while (true) {
        const int count = static_cast<int>(PathElements.size());
        // A single point stays the target for good and the end flag is not raised.
        if (count > 1) index = AdvancePathIndex(CycleOption, index, count, _direction, _endReached);
        _currentIndex = index;
        // Checked: the list may have shrunk since the last point.
        co_yield eng::At(PathElements, index).PathElementPosition;
    }
}

}  // namespace foundation
