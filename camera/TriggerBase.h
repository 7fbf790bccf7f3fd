#pragma once

#include "camera/ExtensionBase.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Vector2.h"

namespace eng {
class Transform;
}

namespace camera {

/// Base of the camera triggers: tests every `CheckInterval` scaled seconds whether the rig's targets
/// centre (or a tracked transform) lies inside the trigger's area, and reports entering and leaving.
///
/// The area is taken from the trigger object's world position (its centre) and local scale, in rig
/// plane coordinates: a rectangle of H × V scale, or a circle whose radius is the mean of the two
/// scale components, halved. Rectangle edges count as inside; the circle line as outside.
class TriggerBase : public ExtensionBase {
    ENG_COMPONENT(TriggerBase, ExtensionBase)
public:
    static constexpr int kCircle = 0;
    static constexpr int kRectangle = 1;

    eng::Delegate<> TriggerEntered;
    eng::Delegate<> TriggerExited;
    /// Seconds between tests. Smaller intervals are more precise but cost more.
    float CheckInterval = 0.1f;
    /// kCircle or kRectangle.
    int Shape = kCircle;
    /// Test the rig's targets centre; otherwise TrackedTransform when set.
    bool UseTargetsMidPoint = true;
    eng::Ref<eng::Transform> TrackedTransform;
    ENG_FIELDS(CheckInterval, Shape, UseTargetsMidPoint, TrackedTransform)

    /// Inside this fraction of the area, measured from the centre, GetDistanceToCenterFraction gives 0.
    /// Subclasses set it from their own settings before each call.
    float fullEffectFraction = 0.0f;

    /// Switches testing on (starting the test routine unless one runs) or off (stopping it, and
    /// reporting an exit first when the point was inside).
    void Toggle(bool on);
    /// One test: raises the enter or exit when the point crossed the area's edge since the last one.
    void TestTrigger();
    /// 0 inside the full-effect zone, rising linearly to 1 at the area's edge, 1 beyond. Stores the
    /// point's offset from the centre in vectorToCenter.
    float GetDistanceToCenterFraction(const eng::Vector2& point);

    bool IsInside() const { return isInside; }
    bool IsActive() const { return isActive; }

protected:
    TriggerBase() = default;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void EnteredTrigger();
    virtual void ExitedTrigger();

    eng::Coroutine testRoutine;
    bool isInside = false;
    eng::Vector2 vectorToCenter;
    int instanceId = 0;
    bool isActive = false;

private:
    eng::Routine TestTriggerRoutine();
    eng::Vector2 AreaCenter() const;
    eng::Vector2 AreaScale() const;
};

}  // namespace camera
