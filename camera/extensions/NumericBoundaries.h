#pragma once

#include "camera/ExtensionBase.h"
#include "camera/IPositionDeltaStep.h"
#include "camera/ISizeOverrideStep.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Vector3.h"

namespace camera {

class TriggerBoundaries;

/// The limits and their switches, as rooms and triggers copy them in and out.
struct NumericBoundariesSettings {
    bool useNumericBoundaries = true;
    bool useTopBoundary = false;
    float topBoundary = 10.0f;
    bool useBottomBoundary = true;
    float bottomBoundary = -10.0f;
    bool useLeftBoundary = false;
    float leftBoundary = -10.0f;
    bool useRightBoundary = false;
    float rightBoundary = 10.0f;
    ENG_RECORD_FIELDS(useNumericBoundaries, useTopBoundary, topBoundary, useBottomBoundary, bottomBoundary,
                      useLeftBoundary, leftBoundary, useRightBoundary, rightBoundary)
};

/// Keeps the edges of the view (not its centre) inside up to four limits on the rig's plane, with a
/// hard stop or an elastic slow-down near each limit, and shrinks the view when two opposite limits
/// are closer together than it is wide or high.
///
/// A position-delta step (order 4000) and a size-override step (order 2000); disabled, or with
/// useNumericBoundaries off, both pass their input through and leave the bounded flags as they were.
/// Also the shared store of the current limits that the boundaries triggers, the boundaries animator,
/// rooms and cinematics read and write.
class NumericBoundaries : public ExtensionBase, public IPositionDeltaStep, public ISizeOverrideStep {
    ENG_COMPONENT(NumericBoundaries, ExtensionBase)
public:
    /// Raised by the boundaries trigger when an animated change of the limits starts and ends.
    eng::Delegate<> TransitionStarted;
    eng::Delegate<> TransitionFinished;

    bool useNumericBoundaries = true;
    bool useTopBoundary = false;
    float topBoundary = 10.0f;
    float targetTopBoundary = 0.0f;
    bool useBottomBoundary = true;
    float bottomBoundary = -10.0f;
    float targetBottomBoundary = 0.0f;
    bool useLeftBoundary = false;
    float leftBoundary = -10.0f;
    float targetLeftBoundary = 0.0f;
    bool useRightBoundary = false;
    float rightBoundary = 10.0f;
    float targetRightBoundary = 0.0f;
    /// Slow the camera down near a limit instead of stopping it hard.
    bool useElasticBoundaries = true;
    /// Smoothing time (seconds, 0-4) of the slow-down where the view's edge touches the limit.
    float elasticityDuration = 0.5f;
    /// Depth of the elastic margin as a fraction (0-0.5) of the view's width or height. 0 gives hard
    /// limits.
    float elasticitySize = 0.1f;
    ENG_FIELDS(useNumericBoundaries, useTopBoundary, topBoundary, targetTopBoundary, useBottomBoundary,
               bottomBoundary, targetBottomBoundary, useLeftBoundary, leftBoundary, targetLeftBoundary,
               useRightBoundary, rightBoundary, targetRightBoundary, useElasticBoundaries, elasticityDuration,
               elasticitySize)

    /// Set when the last position step held the camera on that axis.
    bool horizontallyBounded = false;
    bool verticallyBounded = false;

    // Written by the boundaries animator and the boundaries triggers.
    eng::Coroutine topBoundaryRoutine;
    eng::Coroutine bottomBoundaryRoutine;
    eng::Coroutine leftBoundaryRoutine;
    eng::Coroutine rightBoundaryRoutine;
    eng::Ref<TriggerBoundaries> currentBoundariesTrigger;
    /// One camera move of the boundaries triggers at a time.
    eng::Coroutine moveCameraRoutine;
    bool transitionStartedFired = false;
    bool transitionFinishedFired = false;

    NumericBoundariesSettings Settings() const;
    /// Copies the nine values in; targets, flags and routines are not touched.
    void SetSettings(const NumericBoundariesSettings& settings);

    eng::Vector3 AdjustPositionDelta(float deltaTime, eng::Vector3 delta) override;
    int PositionDeltaOrder() const override { return _positionDeltaOrder; }
    void SetPositionDeltaOrder(int order) { _positionDeltaOrder = order; }
    float OverrideSize(float deltaTime, float size) override;
    int SizeOverrideOrder() const override { return _sizeOverrideOrder; }
    void SetSizeOverrideOrder(int order) { _sizeOverrideOrder = order; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float _horizontalVelocity = 0.0f;
    float _verticalVelocity = 0.0f;
    int _positionDeltaOrder = 4000;
    int _sizeOverrideOrder = 2000;
};

}  // namespace camera
