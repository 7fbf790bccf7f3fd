/*
 * Turns the movement of the targets' centre between two steps into a smoothed look-ahead offset
 * for the rig. A step measures the speed per axis, picks a goal by one of three rules (speed, held
 * direction or plain direction), limits it to the focus distances and eases the offset toward it.
 * The offsets, their smoothing velocities and the held goals carry over between steps, and a rig
 * reset clears them and makes the component wait for the end of the frame again.
 */
#include "camera/extensions/ForwardFocus.h"

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "engine/math/Mathf.h"

namespace camera {

namespace {

constexpr float kStill = 0.001f;

// Zero counts as positive, which the callers have to allow for.
float SignOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

const char* ForwardFocus::DisplayName() { return texts::kForwardFocusDisplayName; }

void ForwardFocus::Awake() {
    ExtensionBase::Awake();
    _readyRoutine = StartCoroutine(ReadyAtEndOfFrame());
    Rig()->AddPreMoveStep(eng::Ref<IPreMoveStep>(this));
}

void ForwardFocus::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr) {
        rig->RemovePreMoveStep(eng::Ref<IPreMoveStep>(this));
    }
}

void ForwardFocus::OnRigReset() {
    _offsetH = _velocityH = 0.0f;
    _offsetV = _velocityV = 0.0f;
    _lastGoalH = _lastGoalV = 0.0f;
    _startedH = _startedV = false;
    _ready = false;
    // A routine still waiting from before the reset would otherwise set _ready too early.
    StopCoroutine(_readyRoutine);
    _readyRoutine = StartCoroutine(ReadyAtEndOfFrame());
}

eng::Routine ForwardFocus::ReadyAtEndOfFrame() {
    co_yield eng::WaitForEndOfFrame{};
    _ready = true;
}

// With an offset of 2, a goal of 1 is refused and 2 is kept, while 3 or -1 is accepted. The
// near-zero test is needed for negative offsets: a goal of 0 counts as positive and is not below
// -2, so the sign tests alone would let the offset fall back.
float ForwardFocus::HeldSpeedGoal(float goal, float current) const {
    if (SignOf(goal) > 0.0f && goal < current) return current;
    if (SignOf(goal) < 0.0f && goal > current) return current;
    if (eng::Mathf::Abs(goal) < kStill) return current;
    return goal;
}

float ForwardFocus::DirectionGoal(float speed, float back, float ahead) {
    return speed < 0.0f ? -back : ahead;
}

void ForwardFocus::PreMove(float deltaTime) {
    if (!_ready || !enabled()) return;
    Lensrig2D& rig = *RigPointer();
    const eng::Vector2 view = rig.ScreenSizeInWorld();
    const float left = focusLeft * view.x;
    const float right = focusRight * view.x;
    const float down = focusDown * view.y;
    const float up = focusUp * view.y;

    const eng::Vector3 center = rig.TargetsCenter();
    const eng::Vector3 previous = rig.PreviousTargetsCenter();
    const float dh = horizontalOf(center) - horizontalOf(previous);
    const float dv = verticalOf(center) - verticalOf(previous);
    // The threshold applies to the distance moved in one step, before the division: 0.1 in 0.02
    // seconds is a speed of 5.
    const float speedH = eng::Mathf::Abs(dh) < moveThreshold.x ? 0.0f : dh / deltaTime;
    const float speedV = eng::Mathf::Abs(dv) < moveThreshold.y ? 0.0f : dv / deltaTime;

    float goalH = 0.0f;
    float goalV = 0.0f;
    if (speedBased) {
        goalH = eng::Mathf::Clamp(speedH * speedFactor, -left, right);
        goalV = eng::Mathf::Clamp(speedV * speedFactor, -down, up);
        if (holdFocusWhenStopped) {
            goalH = HeldSpeedGoal(goalH, _offsetH);
            goalV = HeldSpeedGoal(goalV, _offsetV);
        }
    } else if (holdFocusWhenStopped) {
        // The goal changes only when the targets move the other way (or for the first time).
        if (eng::Mathf::Abs(speedH) >= kStill && (!_startedH || SignOf(speedH) != SignOf(_lastGoalH))) {
            // The held goal starts at 0, whose sign is positive, so without _startedH a first move
            // to the right would look like no change of direction and set nothing.
            _lastGoalH = DirectionGoal(speedH, left, right);
            _startedH = true;
        }
        goalH = _lastGoalH;
        if (eng::Mathf::Abs(speedV) >= kStill && (!_startedV || SignOf(speedV) != SignOf(_lastGoalV))) {
            _lastGoalV = DirectionGoal(speedV, down, up);
            _startedV = true;
        }
        goalV = _lastGoalV;
    } else {
        goalH = eng::Mathf::Abs(speedH) < kStill ? 0.0f : DirectionGoal(speedH, left, right);
        goalV = eng::Mathf::Abs(speedV) < kStill ? 0.0f : DirectionGoal(speedV, down, up);
    }
    // The held values may date from a larger view. If the right limit has shrunk from 4 to 2 since
    // then, a held 4 is cut to 2 here.
    goalH = eng::Mathf::Clamp(goalH, -left, right);
    goalV = eng::Mathf::Clamp(goalV, -down, up);

    _offsetH =
        eng::Mathf::SmoothDamp(_offsetH, goalH, _velocityH, smoothTime, eng::Mathf::Infinity, deltaTime);
    _offsetV =
        eng::Mathf::SmoothDamp(_offsetV, goalV, _velocityV, smoothTime, eng::Mathf::Infinity, deltaTime);
    rig.AddInfluence({_offsetH, _offsetV});
}

}  // namespace camera
