/*
 * Moves the four limits of a boundaries component from the present view edges to new values.
 * Transition asks PlanFor what to do with each side, then either clears the side's use flag or
 * starts AnimateSide as a coroutine on the component. Each routine writes the live limit of its
 * own side, while all of them share the two fired flags that keep the start and finish notices
 * from repeating. The animator's limits are read again at every step, so a change made during the
 * run still takes effect.
 */
#include "camera/BoundariesAnimator.h"

#include <utility>

#include "camera/Lensrig2D.h"
#include "camera/extensions/NumericBoundaries.h"
#include "engine/core/Coroutine.h"

namespace camera {

namespace {

// The boundaries' fields of one side.
struct SideFields {
    // Pointers into the component itself, so writing through them changes the limits in force;
    // they are valid only while it lives.
    bool* use;
    float* live;
    float* target;
    eng::Coroutine* routine;
};

// The numbers follow the order of the Side enum: left 0, right 1, top 2, and bottom for the rest.
// Reordering that enum would silently swap sides here and in IsLowSide.
SideFields FieldsOf(NumericBoundaries& b, int side) {
    switch (side) {
        case 0:
            return {&b.useLeftBoundary, &b.leftBoundary, &b.targetLeftBoundary, &b.leftBoundaryRoutine};
        case 1:
            return {&b.useRightBoundary, &b.rightBoundary, &b.targetRightBoundary, &b.rightBoundaryRoutine};
        case 2:
            return {&b.useTopBoundary, &b.topBoundary, &b.targetTopBoundary, &b.topBoundaryRoutine};
        default:
            return {&b.useBottomBoundary, &b.bottomBoundary, &b.targetBottomBoundary,
                    &b.bottomBoundaryRoutine};
    }
}

// Left and bottom limits lie below the view; right and top above it.
bool IsLowSide(int side) { return side == 0 || side == 3; }

}  // namespace

// The axis table is picked once, so a later change of the rig's axis is not seen. The rig must not
// be null, and its axis must have a table, since ViewEdge uses the pointer unchecked.
BoundariesAnimator::BoundariesAnimator(eng::Ref<Lensrig2D> rig, eng::Ref<NumericBoundaries> boundaries)
    : _rig(rig), _boundaries(boundaries), _axes(AxisFunctions::For(rig->Axis)) {}

BoundariesAnimator::Side BoundariesAnimator::Opposite(Side side) {
    switch (side) {
        case Side::Left:
            return Side::Right;
        case Side::Right:
            return Side::Left;
        case Side::Top:
            return Side::Bottom;
        default:
            return Side::Top;
    }
}

bool& BoundariesAnimator::Uses(Side side) {
    switch (side) {
        case Side::Left:
            return useLeftBoundary;
        case Side::Right:
            return useRightBoundary;
        case Side::Top:
            return useTopBoundary;
        default:
            return useBottomBoundary;
    }
}

bool BoundariesAnimator::Uses(Side side) const { return const_cast<BoundariesAnimator*>(this)->Uses(side); }

float& BoundariesAnimator::Limit(Side side) {
    switch (side) {
        case Side::Left:
            return leftBoundary;
        case Side::Right:
            return rightBoundary;
        case Side::Top:
            return topBoundary;
        default:
            return bottomBoundary;
    }
}

// A side with a new limit is animated. Otherwise the result depends on whether the component still
// uses the side, and on where the opposite new limit lies.
BoundariesAnimator::Plan BoundariesAnimator::PlanFor(Side side) const {
    if (Uses(side)) return Plan::Animate;
    const SideFields fields = FieldsOf(*_boundaries, static_cast<int>(side));
    if (*fields.use && Uses(Opposite(side))) {
        // The opposite new limit lies beyond this side's target: dropping the side at once would
        // free the view before the opposite limit arrives.
        const float opposite = const_cast<BoundariesAnimator*>(this)->Limit(Opposite(side));
        // With a left target of 10, a new right limit of 5 lies beyond it, so the left side is
        // eased away; a right limit of 20 lets it be dropped at once.
        const bool beyond =
            IsLowSide(static_cast<int>(side)) ? opposite < *fields.target : opposite > *fields.target;
        if (beyond) return Plan::AnimateAndSwitchOff;
    }
    return *fields.use ? Plan::SwitchOff : Plan::None;
}

int BoundariesAnimator::GetAnimationsCount() const {
    int count = 0;
    for (const Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom}) {
        const Plan plan = PlanFor(side);
        if (plan == Plan::Animate || plan == Plan::AnimateAndSwitchOff) ++count;
    }
    return count;
}

void BoundariesAnimator::Transition() {
    NumericBoundaries& boundaries = *_boundaries;
    const eng::Vector2 view = _rig->ScreenSizeInWorld();
    if (!boundaries.transitionStartedFired && TransitionStarted) {
        // Set before the call, so a callback that starts another transition does not raise the
        // notice again.
        boundaries.transitionStartedFired = true;
        TransitionStarted();
    }
    boundaries.transitionFinishedFired = false;
    boundaries.useNumericBoundaries = true;

    for (const Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom}) {
        const SideFields fields = FieldsOf(boundaries, static_cast<int>(side));
        // PlanFor reads the side's use flag, so it has to run before that flag is written below.
        const Plan plan = PlanFor(side);
        if (plan == Plan::SwitchOff || plan == Plan::None) {
            // A running animation of the side is left running.
            *fields.use = false;
            continue;
        }
        const bool switchOff = plan == Plan::AnimateAndSwitchOff;
        if (switchOff) {
            // The routine only moves sides marked as used, so this one is marked for the length of
            // the animation and given a far limit. With a view 20 wide and a new right limit of 5,
            // left heads for 5 - 2000 = -1995.
            Uses(side) = true;
            const float opposite = Limit(Opposite(side));
            switch (side) {
                case Side::Left:
                    Limit(side) = opposite - 100.0f * view.x;
                    break;
                case Side::Right:
                    Limit(side) = opposite + 100.0f * view.x;
                    break;
                case Side::Top:
                    Limit(side) = opposite + 100.0f * view.y;
                    break;
                case Side::Bottom:
                    Limit(side) = opposite - 100.0f * view.y;
                    break;
            }
        }
        *fields.use = true;
        // The side's earlier routine stops first; otherwise two of them would write the same limit
        // at every step.
        boundaries.StopCoroutine(*fields.routine);
        *fields.routine = {};
        *fields.routine =
            boundaries.StartCoroutine(AnimateSide(shared_from_this(), side, transitionDuration, switchOff));
    }
}

// The rig's position is the centre of the view, so an edge is half a view away: centre 10 and
// width 8 give a left edge of 6 and a right edge of 14.
float BoundariesAnimator::ViewEdge(Side side) const {
    const eng::Vector3 local = _rig->LocalPosition();
    const eng::Vector2 view = _rig->ScreenSizeInWorld();
    switch (side) {
        case Side::Left:
            return _axes->horizontalOf(local) - view.x * 0.5f;
        case Side::Right:
            return _axes->horizontalOf(local) + view.x * 0.5f;
        case Side::Top:
            return _axes->verticalOf(local) + view.y * 0.5f;
        default:
            return _axes->verticalOf(local) - view.y * 0.5f;
    }
}

eng::Routine BoundariesAnimator::AnimateSide(std::shared_ptr<BoundariesAnimator> self, Side side,
                                             float duration, bool switchOff) {
    BoundariesAnimator& animator = *self;
    const bool low = IsLowSide(static_cast<int>(side));
    // Easing starts from the view's edge, not from the old limit, which may lie far outside the
    // view and would leave most of the animation without visible effect.
    const float start = animator.ViewEdge(side);
    *FieldsOf(*animator._boundaries, static_cast<int>(side)).target = animator.Limit(side);
    float t = 0.0f;
    do {
        // A duration of 0 would divide 0 by 0 while the rig stands still: finish at this step.
        t = duration > 0.0f ? t + animator._rig->DeltaTime() / duration : 1.1f;
        const SideFields fields = FieldsOf(*animator._boundaries, static_cast<int>(side));
        const float limit = animator.Limit(side);
        const bool outsideStart = low ? limit < start : limit > start;
        // A new limit already outside the starting view cannot push it, so it applies at once when
        // both sides are used: left edge 6, new left limit 2.
        if (animator.Uses(side) && animator.Uses(Opposite(side)) && outsideStart) {
            *fields.live = limit;
        } else if (animator.Uses(side)) {
            *fields.live = CameraUtils::EaseFromTo(animator.transitionEaseType, start, limit, t);
            // Never let the limit pass the view on its way: it waits at the edge instead.
            const float edge = animator.ViewEdge(side);
            // For a left limit on its way to 10 and now at 4, a view edge of 5 lies between, so
            // the live limit becomes 5; an edge of 3 leaves it at 4.
            const bool between = low ? edge < *fields.target && edge > *fields.live
                                     : edge > *fields.target && edge < *fields.live;
            if (between) *fields.live = edge;
        }
        // The wait follows the write, so the last limit holds for one step before the side is
        // switched off. With a duration of 1 and steps of 0.25, t = 1 still loops and the fifth
        // step, at 1.25, is the last.
        co_yield animator._rig->GetStepWait();
    } while (t <= 1.0f);

    if (switchOff) {
        *FieldsOf(*animator._boundaries, static_cast<int>(side)).use = false;
        // Cleared here too, so the next PlanFor sees the side as unused again.
        animator.Uses(side) = false;
    }
    NumericBoundaries& boundaries = *animator._boundaries;
    // The first routine to get here raises the notice and the others find the flag set. Both flags
    // are written before the call, so they do not overwrite what a callback starting a new
    // transition sets.
    if (!boundaries.transitionFinishedFired && animator.TransitionFinished) {
        boundaries.transitionStartedFired = false;
        boundaries.transitionFinishedFired = true;
        animator.TransitionFinished();
    }
}

}  // namespace camera
