#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

/// What a tween does, as the service stores it. Value tweens and moves reduce to a step function of the
/// eased progress; a delayed call is a tween of no duration with only a completion.
struct TweenDesc {
    enum class Kind { Value, Move, DelayedCall };
    Kind kind = Kind::Value;
    /// The object the tween belongs to: Cancel(target) finds it, and once it is destroyed the tween is
    /// dropped silently. Unset for tweens of no object.
    Ref<Object> target;
    float seconds = 0.0f;
    float delay = 0.0f;
    int ease = 0;
    bool ignoreTimeScale = false;
    /// Called every tick after the delay with the eased progress; `last` is true on the final call,
    /// which must land exactly on the end value.
    std::function<void(float eased, bool last)> step;
    std::function<void()> onComplete;
};

/// The tween service: tweens advance once a frame at the end of the update phase, starting in the tick
/// of the frame after the one that created them. Ids are unique and never reused; 0 is no tween.
class TweenService {
public:
    static constexpr int kNoTween = 0;

    virtual ~TweenService() = default;

    /// Starts a tween; an invalid duration or delay (NaN, infinite, negative) logs one error and gives
    /// kNoTween.
    virtual int Start(TweenDesc desc) = 0;
    /// The settings of a running tween, to adjust before or between ticks (valid within one call); null
    /// when the tween is gone. Do not replace a tween's callbacks from inside them.
    virtual TweenDesc* Settings(int id) = 0;
    /// Stops every further callback of that tween, also from inside its own callback.
    virtual void Cancel(int id) = 0;
    /// Cancels every tween whose target is that object.
    virtual void Cancel(const Object& target) = 0;
    virtual void CancelAll() = 0;
    virtual bool IsTweening(int id) const = 0;
    /// The number of running tweens (delayed calls included).
    virtual int count() const = 0;
    /// One frame: scaled and unscaled step in seconds.
    virtual void Tick(double deltaTime, double unscaledDeltaTime) = 0;

    /// True when the duration and delay are finite and not negative; otherwise logs one error naming
    /// the bad value.
    static bool CheckTiming(float seconds, float delay);
};

}  // namespace eng
