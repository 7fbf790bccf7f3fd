#pragma once

#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace eng {
class Image;
class Transform;
}  // namespace eng

namespace flow {

/// A bar made of a foreground and a delayed bar, both scaled along x to the last value given. The
/// foreground follows at once or eased; the delayed bar holds the old value for DelayedBarDelay
/// seconds after the last update, then catches up. A bump briefly scales the bar's own object by a
/// curve and tints the foreground.
class ProgressBar : public eng::MonoBehaviour {
    ENG_COMPONENT(ProgressBar, eng::MonoBehaviour)
public:
    // Foreground bar.
    bool LerpForegroundBar = true;
    float LerpForegroundBarSpeed = 15.0f;
    // Delayed bar.
    /// Seconds after the last update before the delayed bar follows.
    float DelayedBarDelay = 1.0f;
    bool LerpDelayedBar = true;
    float LerpDelayedBarSpeed = 15.0f;
    // Bindings.
    /// The player the bar belongs to (matched by the interface manager).
    std::string PlayerID;
    eng::Ref<eng::Transform> DelayedBar;
    /// Carries the Image tinted while bumping.
    eng::Ref<eng::Transform> ForegroundBar;
    // Bump.
    bool BumpScaleOnChange = true;
    float BumpDuration = 0.2f;
    bool ChangeColorWhenBumping = true;
    /// The tint reached at curve value 1.
    eng::Color BumpColor = eng::Color::white();
    /// The scale factor over the bump's normalised time.
    eng::AnimationCurve BumpAnimationCurve;
    ENG_FIELDS(LerpForegroundBar, LerpForegroundBarSpeed, DelayedBarDelay, LerpDelayedBar,
               LerpDelayedBarSpeed, PlayerID, DelayedBar, ForegroundBar, BumpScaleOnChange, BumpDuration,
               ChangeColorWhenBumping, BumpColor, BumpAnimationCurve)

    /// The last normalised value: (current − min) / (max − min).
    float BarProgress() const { return _barProgress; }
    /// True while the bump runs.
    bool Bumping() const { return _bumping; }

    /// Sets the bars' target; equal ends give a non-finite value.
    virtual void UpdateBar(float currentValue, float minValue, float maxValue);
    /// Starts the bump, only when bumps are on and the object is active in the hierarchy.
    virtual void Bump();
    virtual eng::Routine BumpCoroutine();

protected:
    void Start() override;
    void Update() override;
    virtual void UpdateFrontBar();
    virtual void UpdateDelayedBar();

    float _barProgress = 0.0f;
    bool _bumping = false;
    eng::Vector3 _targetLocalScale = eng::Vector3::one();
    float _newPercent = 0.0f;
    float _lastUpdateTimestamp = 0.0f;
    eng::Color _initialColor;
    eng::Ref<eng::Image> _foregroundImage;

private:
    void MoveTowardsTarget(eng::Transform& bar, bool lerp, float speed) const;
};

}  // namespace flow
