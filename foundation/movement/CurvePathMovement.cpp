#include "foundation/movement/CurvePathMovement.h"

#include <cstddef>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Containers.h"

namespace foundation {

void CurvePathMovement::Start() { Initialization(); }

void CurvePathMovement::Initialization() {
    _endReached = false;
    SetCanMove(true);
    if (PathElements.empty()) return;

    _direction = LoopInitialMovementDirection == MovementDirection::Descending ? -1 : 1;
    _currentPoint = GetPathEnumerator();
    _previousPoint = _currentPoint.Current();
    _currentPoint.MoveNext();
    if (!_originalPositionRecorded) {
        _originalPosition = transform()->position();
        _originalPositionRecorded = true;
    }
    transform()->SetPosition(_originalPosition + _currentPoint.Current());
}

void CurvePathMovement::Update() {
    // A path filled in after initialisation has no enumerator yet: nothing to follow until the next one.
    if (PathElements.empty() || _endReached || !_currentPoint.IsSet()) return;
    if (!CanMove()) {
        // Held in place this frame: a platform that stops must not go on carrying what stands on it.
        _currentSpeed = eng::Vector3::zero();
        return;
    }
    MoveAlongThePath();
}

void CurvePathMovement::MoveAlongThePath() {
    const float deltaTime = eng::Time::deltaTime();
    _waiting -= deltaTime;
    if (_waiting > 0.0f) {
        _currentSpeed = eng::Vector3::zero();
        return;
    }

    _initialPosition = transform()->position();
    Move();

    _distanceToNextPoint =
        eng::Vector3::Distance(transform()->position(), _originalPosition + _currentPoint.Current());
    if (_distanceToNextPoint < MinDistanceToGoal) {
        if (_currentIndex >= 0 && _currentIndex < static_cast<int>(PathElements.size())) {
            _waiting = PathElements[static_cast<std::size_t>(_currentIndex)].Delay;
        }
        _previousPoint = _currentPoint.Current();
        _currentPoint.MoveNext();
    }

    _finalPosition = transform()->position();
    // A frame without time (time scale 0) has no velocity; dividing would give NaN.
    _currentSpeed = deltaTime > 0.0f ? (_finalPosition - _initialPosition) / deltaTime : eng::Vector3::zero();
    if (_endReached) _currentSpeed = eng::Vector3::zero();
}

void CurvePathMovement::Move() {
    const eng::Vector3 target = _originalPosition + _currentPoint.Current();
    const float step = eng::Time::deltaTime() * MovementSpeed;
    const eng::Vector3 position = transform()->position();
    switch (AccelerationType) {
        case PossibleAccelerationType::ConstantSpeed:
            transform()->SetPosition(eng::Vector3::MoveTowards(position, target, step));
            break;
        case PossibleAccelerationType::EaseOut:
            transform()->SetPosition(eng::Vector3::Lerp(position, target, step));
            break;
        case PossibleAccelerationType::AnimationCurve: {
            const float segmentLength = eng::Vector3::Distance(_previousPoint, _currentPoint.Current());
            // Two points at one place: no segment to cover, so no move this frame.
            if (segmentLength <= 0.0f) break;
            const float factor = Acceleration.Evaluate(1.0f - _distanceToNextPoint / segmentLength);
            transform()->SetPosition(eng::Vector3::MoveTowards(position, target, factor * step));
            break;
        }
    }
}

void CurvePathMovement::ChangeDirection() {
    _direction = -_direction;
    _currentPoint.MoveNext();
}

PathEnumerator CurvePathMovement::GetPathEnumerator() {
    if (PathElements.empty()) co_return;
    int index = 0;
    _currentIndex = index;
    co_yield PathElements.front().PathElementPosition;
    while (true) {
        const int count = static_cast<int>(PathElements.size());
        if (count > 1) {
            index = AdvancePathIndex(CycleOption, index, count, _direction, _endReached);
            if (_endReached) _currentSpeed = eng::Vector3::zero();
        }
        _currentIndex = index;
        // Checked: the list may have shrunk since the last point.
        co_yield eng::At(PathElements, index).PathElementPosition;
    }
}

}  // namespace foundation
