#pragma once

#include <functional>
#include <memory>

#include "camera/AxisFunctions.h"
#include "camera/CameraUtils.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace camera {

class Lensrig2D;
class NumericBoundaries;

/// Eases the four limits of a `NumericBoundaries` toward new ones, side by side, so that a change of
/// limits does not make the view jump. Each side runs as a routine on the boundaries component, so
/// the animations live and die with it.
///
/// Hold it in a `std::shared_ptr` (`Transition` takes one): every side animation keeps that pointer,
/// so an owner that goes away mid-transition leaves no routine reading freed memory.
class BoundariesAnimator : public std::enable_shared_from_this<BoundariesAnimator> {
public:
    /// Raised when a transition starts and none is under way; empty means unset.
    std::function<void()> TransitionStarted;
    /// Raised once when the sides have finished; empty means unset.
    std::function<void()> TransitionFinished;

    bool useTopBoundary = false;
    float topBoundary = 0.0f;
    bool useBottomBoundary = false;
    float bottomBoundary = 0.0f;
    bool useLeftBoundary = false;
    float leftBoundary = 0.0f;
    bool useRightBoundary = false;
    float rightBoundary = 0.0f;
    /// Seconds of rig time every side takes; 0 or less lands on the new limits at the first step.
    float transitionDuration = 1.0f;
    EaseType transitionEaseType = EaseType::EaseInOut;

    BoundariesAnimator(eng::Ref<Lensrig2D> rig, eng::Ref<NumericBoundaries> boundaries);

    /// How many sides Transition would animate now (0-4); changes nothing.
    int GetAnimationsCount() const;
    /// Starts animating the boundaries toward the limits above. A side not used here is switched off
    /// at once, unless the opposite new limit lies beyond it: then it is kept, pushed 100 views
    /// outward, and switched off when the animation ends.
    void Transition();

private:
    enum class Side { Left, Right, Top, Bottom };
    enum class Plan { Animate, AnimateAndSwitchOff, SwitchOff, None };

    Plan PlanFor(Side side) const;
    float ViewEdge(Side side) const;
    bool& Uses(Side side);
    bool Uses(Side side) const;
    float& Limit(Side side);
    static Side Opposite(Side side);
    static eng::Routine AnimateSide(std::shared_ptr<BoundariesAnimator> self, Side side, float duration,
                                    bool switchOff);

    eng::Ref<Lensrig2D> _rig;
    eng::Ref<NumericBoundaries> _boundaries;
    const AxisFunctions* _axes = nullptr;
};

}  // namespace camera
