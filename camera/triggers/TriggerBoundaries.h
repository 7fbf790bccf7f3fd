#pragma once

#include <memory>

#include "camera/CameraUtils.h"
#include "camera/IPositionOverrideStep.h"
#include "camera/TriggerBase.h"
#include "camera/extensions/NumericBoundaries.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace camera {

class BoundariesAnimator;
class Lensrig2D;

/// A trigger zone that hands its four limits to the rig's numeric boundaries when the targets enter
/// it, easing them there with a boundaries animator. When more than one side moves it also eases the
/// camera itself toward the rig's followed point (a position-override step, order 1000), so the view
/// does not jump when the old limits let go; it can change the camera size as the transition starts.
///
/// Leaving the zone does nothing: the limits stay until another boundaries trigger is entered, and
/// entering the current trigger again starts no transition. Without a rig the trigger is inert.
class TriggerBoundaries : public TriggerBase, public IPositionOverrideStep {
    ENG_COMPONENT(TriggerBoundaries, TriggerBase)
public:
    static const char* DisplayName();

    /// Found (or added to the rig's object) in Start when unset.
    eng::Ref<NumericBoundaries> numericBoundaries;
    /// The four values are offsets from the trigger's position rather than rig-plane coordinates.
    bool areBoundariesRelative = true;
    bool useTopBoundary = true;
    float topBoundary = 10.0f;
    bool useBottomBoundary = true;
    float bottomBoundary = -10.0f;
    bool useLeftBoundary = true;
    float leftBoundary = -10.0f;
    bool useRightBoundary = true;
    float rightBoundary = 10.0f;
    /// Seconds of the limits' animation and of the camera move.
    float transitionDuration = 1.0f;
    EaseType transitionEaseType = EaseType::EaseInOut;
    /// Also change the camera size as the transition starts, to initialCameraSize / targetZoom.
    bool changeZoom = false;
    float targetZoom = 1.5f;
    float zoomDuration = 1.0f;

private:
    bool setAsStartingBoundaries = false;

public:
    ENG_FIELDS(numericBoundaries, areBoundariesRelative, useTopBoundary, topBoundary, useBottomBoundary,
               bottomBoundary, useLeftBoundary, leftBoundary, useRightBoundary, rightBoundary,
               transitionDuration, transitionEaseType, changeZoom, targetZoom, zoomDuration,
               setAsStartingBoundaries)

    /// Half the view height, taken at the end of Start.
    float initialCameraSize = 0.0f;
    std::shared_ptr<BoundariesAnimator> boundariesAnimator;
    /// The limits this trigger applies, from ComputeTargetBoundaries.
    float targetTop = 0.0f;
    float targetBottom = 0.0f;
    float targetLeft = 0.0f;
    float targetRight = 0.0f;
    /// While set (and enabled), OverridePosition answers overridePosition.
    bool overridingPosition = false;
    eng::Vector3 overridePosition;

    /// Apply this trigger's limits at once in Start. Setting it clears it on every other trigger.
    bool SetAsStartingBoundaries() const { return setAsStartingBoundaries; }
    void SetSetAsStartingBoundaries(bool value);
    /// This trigger is the one whose limits the numeric boundaries hold.
    bool IsCurrentTrigger() const;

    void ComputeTargetBoundaries();
    /// Copies the target limits into the numeric boundaries at once and makes this the current trigger.
    void ApplyBoundaries();
    /// Moves a camera position (h, v) so the view lies inside the numeric boundaries' limits; left wins
    /// over right and bottom over top.
    void LimitToNumericBoundaries(float& h, float& v);

    eng::Vector3 OverridePosition(float deltaTime, eng::Vector3 position) override;
    int PositionOverrideOrder() const override { return _positionOverrideOrder; }
    void SetPositionOverrideOrder(int order) { _positionOverrideOrder = order; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void EnteredTrigger() override;

private:
    eng::Routine TransitionRoutine();
    static eng::Routine MoveCameraRoutine(eng::Ref<TriggerBoundaries> trigger,
                                          eng::Ref<NumericBoundaries> boundaries, eng::Ref<Lensrig2D> rig);
    static eng::Routine ReleaseOverrideRoutine(eng::Ref<TriggerBoundaries> trigger);

    int _positionOverrideOrder = 1000;
};

}  // namespace camera
