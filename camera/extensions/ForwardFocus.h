#pragma once

#include "camera/ExtensionBase.h"
#include "camera/IPreMoveStep.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"

namespace camera {

/// Look-ahead: pushes the camera ahead of the rig's targets in their direction of travel by handing a
/// smoothed offset to the rig's AddInfluence. Direction mode aims at the full focus distance on the
/// side the targets move toward; speed mode at their speed times speedFactor, within the focus
/// distances. With holdFocusWhenStopped the offset stays when they stop (and, in speed mode, only
/// grows while they keep going the same way). A pre-move step, order 2000.
///
/// Idle until the end of the first frame after Awake and after every rig reset, so the first
/// displacement it measures lies between two real moves.
class ForwardFocus : public ExtensionBase, public IPreMoveStep {
    ENG_COMPONENT(ForwardFocus, ExtensionBase)
public:
    static const char* DisplayName();

    bool speedBased = true;
    /// Speed mode: offset per world unit a second of the targets' speed.
    float speedFactor = 1.0f;
    /// Smoothing time of the offset in seconds.
    float smoothTime = 0.5f;
    bool holdFocusWhenStopped = true;
    /// Displacements per move below these (horizontal, vertical) count as no movement.
    eng::Vector2 moveThreshold;
    /// Largest offsets as fractions (0.001-0.5) of the view's width (left, right) or height (up, down).
    float focusLeft = 0.25f;
    float focusRight = 0.25f;
    float focusUp = 0.25f;
    float focusDown = 0.25f;
    ENG_FIELDS(speedBased, speedFactor, smoothTime, holdFocusWhenStopped, moveThreshold, focusLeft,
               focusRight, focusUp, focusDown)

    /// The offset handed to the rig at the last step (H, V).
    eng::Vector2 CurrentOffset() const { return {_offsetH, _offsetV}; }
    bool IsReady() const { return _ready; }

    void PreMove(float deltaTime) override;
    int PreMoveOrder() const override { return _preMoveOrder; }
    void SetPreMoveOrder(int order) { _preMoveOrder = order; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnRigReset() override;

private:
    eng::Routine ReadyAtEndOfFrame();
    float HeldSpeedGoal(float goal, float current) const;
    static float DirectionGoal(float speed, float back, float ahead);

    float _offsetH = 0.0f;
    float _velocityH = 0.0f;
    float _offsetV = 0.0f;
    float _velocityV = 0.0f;
    float _lastGoalH = 0.0f;
    float _lastGoalV = 0.0f;
    bool _startedH = false;
    bool _startedV = false;
    bool _ready = false;
    eng::Coroutine _readyRoutine;
    int _preMoveOrder = 2000;
};

}  // namespace camera
