/*
 * Takes over the rig's numeric limits when its zone is entered. Start finds or adds the numeric
 * boundaries and builds an animator on them; EnteredTrigger makes this the current trigger and
 * runs TransitionRoutine, which loads the animator, may resize the camera and may start
 * MoveCameraRoutine. That routine writes overridePosition step by step, and OverridePosition hands
 * it to the rig while overridingPosition is set. The current trigger and the camera-move handle
 * live on the numeric boundaries, which is how triggers sharing them replace one another.
 */
#include "camera/triggers/TriggerBoundaries.h"

#include "camera/BoundariesAnimator.h"
#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace camera {

const char* TriggerBoundaries::DisplayName() { return texts::kTriggerBoundariesDisplayName; }

void TriggerBoundaries::Awake() {
    TriggerBase::Awake();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr) {
        rig->AddPositionOverrideStep(eng::Ref<IPositionOverrideStep>(this));
    }
}

void TriggerBoundaries::OnDestroy() {
    TriggerBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr) {
        rig->RemovePositionOverrideStep(eng::Ref<IPositionOverrideStep>(this));
    }
}

void TriggerBoundaries::Start() {
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    if (numericBoundaries == nullptr) numericBoundaries = eng::Object::FindObjectOfType<NumericBoundaries>();
    // Its Awake registers its steps inside this call, after the rig sorted its lists: they run last.
    if (numericBoundaries == nullptr)
        numericBoundaries = rig->gameObject()->AddComponent<NumericBoundaries>();

    // The animator and both callbacks take numericBoundaries as it is now, so it has to be settled
    // by this point; assigning another one later does not reach them.
    boundariesAnimator = std::make_shared<BoundariesAnimator>(rig, numericBoundaries);
    const eng::Ref<NumericBoundaries> boundaries = numericBoundaries;
    boundariesAnimator->TransitionStarted = [boundaries] {
        if (NumericBoundaries* b = boundaries.Get()) b->TransitionStarted();
    };
    boundariesAnimator->TransitionFinished = [boundaries] {
        if (NumericBoundaries* b = boundaries.Get()) b->TransitionFinished();
    };
    // The targets must be computed before ApplyBoundaries copies them.
    ComputeTargetBoundaries();
    if (setAsStartingBoundaries) ApplyBoundaries();
    initialCameraSize = rig->ScreenSizeInWorld().y * 0.5f;
}

void TriggerBoundaries::SetSetAsStartingBoundaries(bool value) {
    if (value && !setAsStartingBoundaries) {
        // The loop clears this trigger too if it is found; the assignment after it sets the flag
        // again, so it has to come last.
        for (const eng::Ref<TriggerBoundaries>& trigger :
             eng::Object::FindObjectsOfType<TriggerBoundaries>()) {
            trigger->setAsStartingBoundaries = false;
        }
    }
    setAsStartingBoundaries = value;
}

bool TriggerBoundaries::IsCurrentTrigger() const {
    const NumericBoundaries* boundaries = numericBoundaries.Get();
    if (boundaries == nullptr) return false;
    const TriggerBoundaries* current = boundaries->currentBoundariesTrigger.Get();
    return current != nullptr && current->instanceId == instanceId;
}

void TriggerBoundaries::ComputeTargetBoundaries() {
    if (!areBoundariesRelative) {
        targetTop = topBoundary;
        targetBottom = bottomBoundary;
        targetLeft = leftBoundary;
        targetRight = rightBoundary;
        return;
    }
    const eng::Vector3 p = transform()->position();
    targetTop = verticalOf(p) + topBoundary;
    targetBottom = verticalOf(p) + bottomBoundary;
    targetLeft = horizontalOf(p) + leftBoundary;
    targetRight = horizontalOf(p) + rightBoundary;
}

void TriggerBoundaries::ApplyBoundaries() {
    NumericBoundaries* boundaries = numericBoundaries.Get();
    if (boundaries == nullptr) return;
    boundaries->currentBoundariesTrigger = eng::Ref<TriggerBoundaries>(this);
    boundaries->useLeftBoundary = useLeftBoundary;
    // Current and target value are written together, so the limit holds at once with no animation
    // left to run. A side this trigger does not use only loses its flag and keeps its old number.
    if (useLeftBoundary) boundaries->leftBoundary = boundaries->targetLeftBoundary = targetLeft;
    boundaries->useRightBoundary = useRightBoundary;
    if (useRightBoundary) boundaries->rightBoundary = boundaries->targetRightBoundary = targetRight;
    boundaries->useTopBoundary = useTopBoundary;
    if (useTopBoundary) boundaries->topBoundary = boundaries->targetTopBoundary = targetTop;
    boundaries->useBottomBoundary = useBottomBoundary;
    if (useBottomBoundary) boundaries->bottomBoundary = boundaries->targetBottomBoundary = targetBottom;
}

// Tests the view's edges rather than its centre, against the current limits and not this trigger's
// targets. With a left limit of -10 and a view 16 wide, h = -5 puts the left edge at -13, so h
// becomes -10 + 8 = -2. The opposite side is not tested once the first has moved the position,
// which settles the case of limits closer together than the view is wide or high.
void TriggerBoundaries::LimitToNumericBoundaries(float& h, float& v) {
    const NumericBoundaries& b = *numericBoundaries;
    const eng::Vector2 view = RigPointer()->ScreenSizeInWorld();
    const float halfW = view.x * 0.5f;
    const float halfH = view.y * 0.5f;
    if (b.useLeftBoundary && b.leftBoundary > h - halfW) {
        h = b.leftBoundary + halfW;
    } else if (b.useRightBoundary && b.rightBoundary < h + halfW) {
        h = b.rightBoundary - halfW;
    }
    if (b.useBottomBoundary && b.bottomBoundary > v - halfH) {
        v = b.bottomBoundary + halfH;
    } else if (b.useTopBoundary && b.topBoundary < v + halfH) {
        v = b.topBoundary - halfH;
    }
}

eng::Vector3 TriggerBoundaries::OverridePosition(float, eng::Vector3 position) {
    return enabled() && overridingPosition ? overridePosition : position;
}

void TriggerBoundaries::EnteredTrigger() {
    TriggerBase::EnteredTrigger();
    NumericBoundaries* boundaries = numericBoundaries.Get();
    if (boundaries == nullptr) return;
    const TriggerBoundaries* current = boundaries->currentBoundariesTrigger.Get();
    // Runs even when this trigger is itself the current one. The routine takes its reference by
    // value, so replacing currentBoundariesTrigger below does not change whose override is
    // released.
    if (current != nullptr) StartCoroutine(ReleaseOverrideRoutine(boundaries->currentBoundariesTrigger));
    if (current == nullptr || current->instanceId != instanceId) {
        boundaries->currentBoundariesTrigger = eng::Ref<TriggerBoundaries>(this);
        StartCoroutine(TransitionRoutine());
    }
}

eng::Routine TriggerBoundaries::TransitionRoutine() {
    NumericBoundaries& boundaries = *numericBoundaries;
    // A trigger that uses no side lifts all limits at once, without animation or zoom change.
    if (!useTopBoundary && !useBottomBoundary && !useLeftBoundary && !useRightBoundary) {
        boundaries.useTopBoundary = false;
        boundaries.useBottomBoundary = false;
        boundaries.useLeftBoundary = false;
        boundaries.useRightBoundary = false;
        co_return;
    }
    // Computed again on each entry, because relative limits depend on where the trigger stands
    // now.
    ComputeTargetBoundaries();
    // A side the trigger does not use counts as matching; a used one must already be active and
    // within 0.01 of its target, so 10.005 matches 10 but 10.5 does not. When all four match, the
    // routine ends before the zoom is considered.
    const auto matches = [](bool uses, bool inUse, float current, float target) {
        return !uses || (inUse && eng::Mathf::Abs(current - target) <= 0.01f);
    };
    if (matches(useTopBoundary, boundaries.useTopBoundary, boundaries.topBoundary, targetTop) &&
        matches(useBottomBoundary, boundaries.useBottomBoundary, boundaries.bottomBoundary, targetBottom) &&
        matches(useLeftBoundary, boundaries.useLeftBoundary, boundaries.leftBoundary, targetLeft) &&
        matches(useRightBoundary, boundaries.useRightBoundary, boundaries.rightBoundary, targetRight)) {
        co_return;
    }

    BoundariesAnimator& animator = *boundariesAnimator;
    animator.useTopBoundary = useTopBoundary;
    animator.topBoundary = targetTop;
    animator.useBottomBoundary = useBottomBoundary;
    animator.bottomBoundary = targetBottom;
    animator.useLeftBoundary = useLeftBoundary;
    animator.leftBoundary = targetLeft;
    animator.useRightBoundary = useRightBoundary;
    animator.rightBoundary = targetRight;
    animator.transitionDuration = transitionDuration;
    animator.transitionEaseType = transitionEaseType;

    const eng::Ref<Lensrig2D> rig = Rig();
    if (changeZoom) {
        // Based on the size stored in Start rather than the present one, so zooms from successive
        // entries do not multiply: a stored 6 with targetZoom 1.5 gives 4 every time.
        const float size = initialCameraSize / targetZoom;
        if (size != rig->ScreenSizeInWorld().y * 0.5f) rig->SetSize(size, zoomDuration, transitionEaseType);
    }
    // Asked only after the animator has been given this trigger's sides.
    if (animator.GetAnimationsCount() > 1) {
        // The handle is shared through the numeric boundaries, so a move begun by another trigger
        // is stopped here and two routines do not drive the camera at once.
        boundaries.StopCoroutine(boundaries.moveCameraRoutine);
        boundaries.moveCameraRoutine = {};
        boundaries.moveCameraRoutine = boundaries.StartCoroutine(
            MoveCameraRoutine(eng::Ref<TriggerBoundaries>(this), numericBoundaries, rig));
    }
    co_yield eng::WaitForEndOfFrame{};
    // The animator is shared with its side animations, which keep it alive.
    const std::shared_ptr<BoundariesAnimator> held = boundariesAnimator;
    held->Transition();
}

eng::Routine TriggerBoundaries::MoveCameraRoutine(eng::Ref<TriggerBoundaries> trigger,
                                                  eng::Ref<NumericBoundaries> boundaries,
                                                  eng::Ref<Lensrig2D> rig) {
    TriggerBoundaries* self = trigger.Get();
    const eng::Vector3 local = rig->LocalPosition();
    const float hStart = rig->horizontalOf(local);
    const float vStart = rig->verticalOf(local);
    // The override starts at the camera's present place, and is filled in before the flag lets
    // OverridePosition use it.
    self->overridePosition = rig->fromHVD(hStart, vStart, 0.0f);
    self->overridingPosition = true;
    float t = 0.0f;
    while (true) {
        const float duration = self->transitionDuration;
        // A duration of 0 would divide 0 by 0 while the rig stands still: finish at this step.
        t = duration > 0.0f ? t + rig->DeltaTime() / duration : 1.1f;
        // Read anew each step: the ease runs from the fixed start to wherever the followed point
        // is now, so the move ends on the live point and not on one recorded at entry.
        const eng::Vector2 followed = rig->SmoothedPosition();
        float h = CameraUtils::EaseFromTo(self->transitionEaseType, hStart, followed.x, t);
        float v = CameraUtils::EaseFromTo(self->transitionEaseType, vStart, followed.y, t);
        // Applied after easing, since a point on the way may still show an area beyond the current
        // limits.
        self->LimitToNumericBoundaries(h, v);
        self->overridePosition = rig->fromHVD(h, v, 0.0f);
        co_yield rig->GetStepWait();
        // The routine runs on the boundaries: the trigger may be gone by now.
        self = trigger.Get();
        if (self == nullptr) break;
        // Checked after the wait, so the last position is in force for one step before the
        // override is dropped. With a duration of 2 and steps of 0.02, t grows by 0.01 a step.
        if (t > 1.0f) {
            self->overridingPosition = false;
            break;
        }
    }
    // Reached by both exits, so the shared handle is cleared even when the trigger has gone.
    boundaries->moveCameraRoutine = {};
}

eng::Routine TriggerBoundaries::ReleaseOverrideRoutine(eng::Ref<TriggerBoundaries> trigger) {
    co_yield eng::WaitForEndOfFrame{};
    if (TriggerBoundaries* released = trigger.Get()) released->overridingPosition = false;
}

}  // namespace camera
