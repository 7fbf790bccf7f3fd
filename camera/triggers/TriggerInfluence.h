#pragma once

#include "camera/TriggerBase.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace camera {

enum class InfluenceAxes : int {
    HorizontalAndVertical = 0,
    Horizontal = 1,
    Vertical = 2,
};

/// A trigger zone that pulls the camera toward a focus point while the targets are inside: through
/// the rig's influences, more the deeper they are, and in the exclusive inner part by forcing the
/// rig's followed point onto the focus point. After they leave, the influence fades to zero.
class TriggerInfluence : public TriggerBase {
    ENG_COMPONENT(TriggerInfluence, TriggerBase)
public:
    static const char* DisplayName();

    /// Resolved in Start: a child of a fixed name, else this trigger's own transform.
    eng::Ref<eng::Transform> focusPoint;
    /// Smoothing time in seconds of the influence and of the exclusive point.
    float influenceSmoothness = 0.3f;
    /// Editor range 0 to 1: the base's fullEffectFraction.
    float exclusiveInfluencePercentage = 0.25f;
    InfluenceAxes axesToInfluence = InfluenceAxes::HorizontalAndVertical;
    ENG_FIELDS(focusPoint, influenceSmoothness, exclusiveInfluencePercentage, axesToInfluence)

    /// The influence (H, V) handed to the rig at the last step.
    eng::Vector2 influence;
    eng::Vector2 influenceVelocity;
    eng::Vector3 exclusivePointVelocity;
    /// The world point forced on the rig in the exclusive part.
    eng::Vector3 exclusivePoint;

    bool OutsideRoutineRunning() const { return _outsideRoutine.IsRunning(); }

protected:
    void Start() override;
    void EnteredTrigger() override;
    void ExitedTrigger() override;

private:
    eng::Routine InsideTriggerRoutine();
    eng::Routine OutsideTriggerRoutine();

    eng::Coroutine _insideRoutine;
    eng::Coroutine _outsideRoutine;
};

}  // namespace camera
