/*
 * Runs a camera sequence as coroutines that write a position and a size, which the two override
 * steps hand to the rig while _playing is set. Play() saves the size and the boundaries' state and
 * starts StartRoutine, which runs one PointRoutine after another and then calls Stop(). Stop()
 * starts EndRoutine, which eases back, restores the boundaries and only then clears _playing.
 * Pausing keeps the routines waiting step by step without advancing their time.
 */
#include "camera/extensions/Cinematics.h"

#include <limits>

#include "camera/Lensrig2D.h"
#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/Letterbox.h"
#include "camera/extensions/NumericBoundaries.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SendMessageOptions.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace camera {

void Cinematics::Awake() {
    ExtensionBase::Awake();
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    if (showLetterbox) SetUpLetterbox();
    rig->AddPositionOverrideStep(eng::Ref<IPositionOverrideStep>(this));
    rig->AddSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

void Cinematics::OnDestroy() {
    ExtensionBase::OnDestroy();
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    rig->RemovePositionOverrideStep(eng::Ref<IPositionOverrideStep>(this));
    rig->RemoveSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

void Cinematics::SetUpLetterbox() {
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    _letterbox = rig->GetComponentInChildren<Letterbox>();
    if (_letterbox != nullptr) return;
    eng::Ref<eng::Camera> highest;
    for (const eng::Ref<eng::Camera>& camera : rig->GetComponentsInChildren<eng::Camera>()) {
        // The strict comparison keeps the first camera found among equals: depths 0, 1, 1 pick the
        // second. A higher depth renders later, so the bars go on the camera drawn last.
        if (highest == nullptr || camera->depth() > highest->depth()) highest = camera;
    }
    if (highest != nullptr) _letterbox = highest->gameObject()->AddComponent<Letterbox>();
}

eng::Vector3 Cinematics::OverridePosition(float, eng::Vector3 position) {
    if (!enabled()) return position;
    // Recorded while playing too, so that EndRoutine can ease towards where the rig wants to be
    // now, not where it was at Play().
    _rigPosition = position;
    return _playing ? _cinematicPosition : position;
}

float Cinematics::OverrideSize(float, float size) { return enabled() && _playing ? _cinematicSize : size; }

void Cinematics::Play() {
    if (_playing) return;
    // A pause left from an earlier run must not hold up this one.
    _paused = false;
    if (points.empty()) {
        eng::Debug::LogWarning(names::kCinematicWithoutPoints, this);
        return;
    }
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) return;
    // Sizes here are half the view's world height: a view 10 high is size 5, and a point with
    // zoomFactor 2 then goes to 2.5. Taken once at Play(), so zooms of successive points don't
    // multiply.
    _sizeAtStart = rig->ScreenSizeInWorld().y * 0.5f;
    if (_boundaries == nullptr) {
        _boundaries = rig->GetComponentInChildren<NumericBoundaries>();
        if (_boundaries == nullptr) _boundaries = eng::Object::FindObjectOfType<NumericBoundaries>();
    }
    if (_boundaries == nullptr) {
        respectNumericBoundaries = false;
    } else {
        // The earlier state is saved before switching off, as EndRoutine puts back this value.
        // Clamp() still reads the limits of the disabled component.
        _boundariesWereEnabled = _boundaries->enabled();
        _boundaries->SetEnabled(false);
    }
    _playing = true;
    StopCoroutine(_endRoutine);
    _endRoutine = {};
    if (!_startRoutine.IsSet()) _startRoutine = StartCoroutine(StartRoutine());
}

// _playing stays true during the way back, so the overrides keep working until the camera has
// arrived. A second call in that time finds _endRoutine set and starts nothing.
void Cinematics::Stop() {
    if (!_playing) return;
    StopCoroutine(_startRoutine);
    _startRoutine = {};
    StopCoroutine(_pointRoutine);
    _pointRoutine = {};
    if (!_endRoutine.IsSet()) _endRoutine = StartCoroutine(EndRoutine());
}

// During the way back this calls Stop(), which changes nothing, so a new run can begin only after
// the return has ended.
void Cinematics::Toggle() {
    if (_playing)
        Stop();
    else
        Play();
}

void Cinematics::AddPoint(eng::Ref<eng::Transform> pointTransform, float moveDuration, float holdTime,
                          float zoomFactor, EaseType ease, std::string messageName,
                          std::string messageArgument, int index) {
    CinematicPoint point;
    point.pointTransform = std::move(pointTransform);
    point.moveDuration = moveDuration;
    point.holdTime = holdTime;
    point.zoomFactor = zoomFactor;
    point.ease = ease;
    point.messageName = std::move(messageName);
    point.messageArgument = std::move(messageArgument);
    // The sign is tested before the cast, since -1 as an unsigned number would be huge. With 3
    // points, index 3 inserts at the end, while 4 and -1 append.
    if (index >= 0 && static_cast<std::size_t>(index) <= points.size())
        points.insert(points.begin() + index, std::move(point));
    else
        points.push_back(std::move(point));
}

void Cinematics::RemovePoint(const eng::Ref<eng::Transform>& pointTransform) {
    std::erase_if(points, [&](const CinematicPoint& p) {
        // The IsSet() test makes a call with an unset transform remove nothing, instead of
        // dropping the points that have none.
        return p.pointTransform.IsSet() && p.pointTransform == pointTransform;
    });
}

void Cinematics::Clamp(float& h, float& v) const {
    if (_boundaries == nullptr) return;
    const Lensrig2D* rig = const_cast<Cinematics*>(this)->RigPointer();
    if (rig == nullptr) return;
    const NumericBoundaries& b = *_boundaries;
    const float halfW = rig->ScreenSizeInWorld().x * 0.5f;
    const float halfH = rig->ScreenSizeInWorld().y * 0.5f;
    // Keeps the view's edges, not just its centre, inside the limits: with a left limit of 0 and a
    // half width of 8, h = 5 becomes 8. When both sides are crossed, left wins over right and
    // bottom over top.
    if (b.useLeftBoundary && h - halfW < b.leftBoundary)
        h = b.leftBoundary + halfW;
    else if (b.useRightBoundary && h + halfW > b.rightBoundary)
        h = b.rightBoundary - halfW;
    if (b.useBottomBoundary && v - halfH < b.bottomBoundary)
        v = b.bottomBoundary + halfH;
    else if (b.useTopBoundary && v + halfH > b.topBoundary)
        v = b.topBoundary - halfH;
}

eng::Routine Cinematics::StartRoutine() {
    Started.Invoke();
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) co_return;
    _positionAtStart = rig->LocalPosition();
    _cinematicPosition = _positionAtStart;
    _cinematicSize = rig->ScreenSizeInWorld().y * 0.5f;
    if (showLetterbox) {
        if (_letterbox == nullptr) SetUpLetterbox();
        if (_letterbox != nullptr) {
            _letterbox->color = letterboxColor;
            _letterbox->TweenTo(letterboxSize, letterboxDuration);
        }
    }
    // The size is read again at each turn, so points appended during the run are visited too. The
    // skip flag is cleared per point, so one request ends one point.
    for (std::size_t index = 0; index < points.size(); ++index) {
        _skipRequested = false;
        _pointRoutine = StartCoroutine(PointRoutine(index));
        co_yield _pointRoutine;
    }
    // Cleared before Stop(), which would otherwise stop the very routine that is calling it.
    _startRoutine = {};
    Stop();
}

eng::Routine Cinematics::PointRoutine(std::size_t index) {
    // A copy: the list may change while the point runs.
    const CinematicPoint point = points[index];
    if (point.pointTransform == nullptr) co_return;
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) co_return;
    const float hStart = horizontalOf(rig->LocalPosition());
    const float vStart = verticalOf(rig->LocalPosition());
    const float sStart = rig->ScreenSizeInWorld().y * 0.5f;
    const float goalSize = _sizeAtStart / point.zoomFactor;
    // Rig positions are local, so the parent's position is taken off the point's world position: a
    // target at 12 under a parent at 2 gives 10.
    const auto goal = [&](float& gh, float& gv) {
        const eng::Vector3 target = point.pointTransform->position();
        gh = horizontalOf(target) - horizontalOf(rig->ParentPosition());
        gv = verticalOf(target) - verticalOf(rig->ParentPosition());
    };
    float t = 0.0f;
    float gh = 0.0f, gv = 0.0f;
    if (point.moveDuration <= 0.0f) {
        goal(gh, gv);
        _cinematicPosition = fromHV(gh, gv);
        _cinematicSize = goalSize;
    } else {
        // Runs until t has passed 1: with a duration of 1 and steps of 0.25 there are five steps,
        // and the last one eases with t = 1.25. While paused the skip flag isn't looked at, so a
        // request waits for Resume().
        while (t <= 1.0f) {
            if (_paused) {
                co_yield rig->GetStepWait();
                continue;
            }
            // A transform lost on the way ends the point without PointReached or the message; so
            // does a skip during the move. The sequence goes on with the next point.
            if (point.pointTransform == nullptr) co_return;
            t += rig->DeltaTime() / point.moveDuration;
            goal(gh, gv);
            float h = CameraUtils::EaseFromTo(point.ease, hStart, gh, t);
            float v = CameraUtils::EaseFromTo(point.ease, vStart, gv, t);
            if (respectNumericBoundaries) Clamp(h, v);
            _cinematicPosition = fromHV(h, v);
            _cinematicSize = CameraUtils::EaseFromTo(point.ease, sStart, goalSize, t);
            if (_skipRequested) co_return;
            co_yield rig->GetStepWait();
        }
    }
    PointReached.Invoke(static_cast<int>(index));
    if (!point.messageName.empty() && point.pointTransform != nullptr) {
        point.pointTransform->gameObject()->SendMessage(point.messageName, point.messageArgument,
                                                        eng::SendMessageOptions::DontRequireReceiver);
    }
    t = 0.0f;
    while (true) {
        // Tested before time is added, so a hold of 0 still gives one step at the point. A hold of
        // 1 with steps of 0.5 lasts three steps, ending once t is 1.5.
        if (point.holdTime >= 0.0f && t > point.holdTime) co_return;
        if (_paused) {
            co_yield rig->GetStepWait();
            continue;
        }
        if (point.pointTransform == nullptr) co_return;
        t += rig->DeltaTime();
        goal(gh, gv);
        if (respectNumericBoundaries) Clamp(gh, gv);
        _cinematicPosition = fromHV(gh, gv);
        if (_skipRequested) co_return;
        co_yield rig->GetStepWait();
    }
}

eng::Routine Cinematics::EndRoutine() {
    if (_letterbox != nullptr && letterboxSize > 0.0f) _letterbox->TweenTo(0.0f, letterboxDuration);
    Lensrig2D* rig = RigPointer();
    if (rig != nullptr) {
        const float hStart = horizontalOf(_cinematicPosition);
        const float vStart = verticalOf(_cinematicPosition);
        const float sStart = rig->ScreenSizeInWorld().y * 0.5f;
        float t = 0.0f;
        while (t <= 1.0f) {
            if (_paused) {
                co_yield rig->GetStepWait();
                continue;
            }
            // A duration of 0 or less lands at once (and never divides a zero step by zero).
            t = returnDuration > 0.0f ? t + rig->DeltaTime() / returnDuration : 1.1f;
            float gh = horizontalOf(_rigPosition);
            float gv = verticalOf(_rigPosition);
            // Depends on the state saved at Play(), not on respectNumericBoundaries, because that
            // is the state the component returns to at the end.
            if (_boundariesWereEnabled) Clamp(gh, gv);
            // Without targets the rig has nothing to follow, so the camera goes back to where the
            // sequence began.
            if (rig->CameraTargets.empty()) {
                gh = horizontalOf(_positionAtStart);
                gv = verticalOf(_positionAtStart);
            }
            _cinematicPosition = fromHV(CameraUtils::EaseFromTo(returnEase, hStart, gh, t),
                                        CameraUtils::EaseFromTo(returnEase, vStart, gv, t));
            _cinematicSize = CameraUtils::EaseFromTo(returnEase, sStart, _sizeAtStart, t);
            co_yield rig->GetStepWait();
        }
    }
    // A Move of a paused rig applies nothing, so a way back that ended while paused never showed its
    // final size: apply it, or the view would stay zoomed after the cinematic.
    if (rig != nullptr && rig->DeltaTime() < 0.0001f && rig->ScreenSizeInWorld().y * 0.5f != _sizeAtStart)
        rig->SetSize(_sizeAtStart, 0.0f, returnEase);
    // State and boundaries are restored before Finished, so a listener can call Play() again: it
    // passes the _playing test, doesn't stop this routine and saves the boundaries' real state
    // instead of the switched-off one.
    _playing = false;
    _endRoutine = {};
    if (_boundaries != nullptr) _boundaries->SetEnabled(_boundariesWereEnabled);
    Finished.Invoke();
    if (rig != nullptr && rig->CameraTargets.empty()) rig->ResetRig(true, true, true);
}

}  // namespace camera
