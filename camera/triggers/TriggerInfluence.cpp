/*
 * Draws the camera toward a focus point while the targets are inside the zone, and lets the pull
 * fade after they leave. Entering and leaving swap between two routines that add the influence to
 * the rig once per step. Both work on the same influence and velocity fields, so a change of
 * routine continues the motion from its present value.
 */
#include "camera/triggers/TriggerInfluence.h"

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace camera {

const char* TriggerInfluence::DisplayName() { return texts::kTriggerInfluenceDisplayName; }

void TriggerInfluence::Start() {
    if (focusPoint != nullptr) return;
    focusPoint = transform()->Find(texts::kTriggerInfluenceFocusChild);
    if (focusPoint == nullptr) focusPoint = transform();
}

void TriggerInfluence::EnteredTrigger() {
    TriggerBase::EnteredTrigger();
    // One routine at a time: the new one takes over the influence and its velocity.
    StopCoroutine(_outsideRoutine);
    StopCoroutine(_insideRoutine);
    _insideRoutine = StartCoroutine(InsideTriggerRoutine());
}

void TriggerInfluence::ExitedTrigger() {
    TriggerBase::ExitedTrigger();
    StopCoroutine(_insideRoutine);
    StopCoroutine(_outsideRoutine);
    _outsideRoutine = StartCoroutine(OutsideTriggerRoutine());
}

eng::Routine TriggerInfluence::InsideTriggerRoutine() {
    co_yield RigPointer()->GetStepWait();
    // Starts at 1 so the first pass is not mistaken for one that has just left the exclusive part.
    float previousFraction = 1.0f;
    {
        const eng::Vector3 p = RigPointer()->transform()->position();
        exclusivePoint = fromHV(horizontalOf(p), verticalOf(p));
    }
    while (isInside) {
        Lensrig2D& rig = *RigPointer();
        fullEffectFraction = exclusiveInfluencePercentage;
        // Extends the targets' last movement by one step: a centre that went from 3 to 4 is taken
        // as 5. The fraction below uses the actual centre.
        const eng::Vector3 predicted = 2.0f * rig.TargetsCenter() - rig.PreviousTargetsCenter();
        const eng::Vector2 c{horizontalOf(predicted), verticalOf(predicted)};
        const eng::Vector3 center = rig.TargetsCenter();
        const float fraction = GetDistanceToCenterFraction({horizontalOf(center), verticalOf(center)});
        const eng::Vector3 focus = focusPoint->position();
        const eng::Vector2 d = c - eng::Vector2(horizontalOf(focus), verticalOf(focus));
        const eng::Vector3 parent = rig.ParentPosition();
        const eng::Vector2 parentHV{horizontalOf(parent), verticalOf(parent)};
        if (fraction == 0.0f) {
            exclusivePoint =
                eng::Vector3::SmoothDamp(exclusivePoint, fromHV(horizontalOf(focus), verticalOf(focus)),
                                         exclusivePointVelocity, influenceSmoothness);
            rig.SetForcedTargetPosition(exclusivePoint);
            // Adding -d to the predicted centre gives exactly the focus point.
            influence = -d;
        } else {
            // Just out of the exclusive part: start from where the forced point held the camera.
            if (previousFraction == 0.0f) influence = rig.SmoothedPosition() - c + parentHV;
            // The pull weakens with distance: for d = (4, 0), a fraction of 0.25 aims at (-3, 0)
            // and a fraction of 1 at no influence.
            influence = eng::Vector2::SmoothDamp(influence, -d * (1.0f - fraction), influenceVelocity,
                                                 influenceSmoothness, eng::Mathf::Infinity);
            const eng::Vector3 desired = rig.DesiredPosition();
            // Keeps the forced point on the rig's desired position, so entering the exclusive part
            // eases from there and not from an old point.
            exclusivePoint =
                fromHV(horizontalOf(desired), verticalOf(desired)) + fromHV(parentHV.x, parentHV.y);
        }
        // The cleared component is stored too, so the next damping starts from 0 on that axis.
        if (axesToInfluence == InfluenceAxes::Horizontal) influence.y = 0.0f;
        if (axesToInfluence == InfluenceAxes::Vertical) influence.x = 0.0f;
        rig.AddInfluence(influence);
        previousFraction = fraction;
        co_yield rig.GetStepWait();
    }
}

eng::Routine TriggerInfluence::OutsideTriggerRoutine() {
    co_yield RigPointer()->GetStepWait();
    // Ends when the influence has reached zero or the targets are back inside.
    while (!isInside && influence != eng::Vector2::zero()) {
        influence = eng::Vector2::SmoothDamp(influence, eng::Vector2::zero(), influenceVelocity,
                                             influenceSmoothness, eng::Mathf::Infinity);
        Lensrig2D& rig = *RigPointer();
        rig.AddInfluence(influence);
        co_yield rig.GetStepWait();
    }
}

}  // namespace camera
