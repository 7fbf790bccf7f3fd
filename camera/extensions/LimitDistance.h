#pragma once

#include "camera/ExtensionBase.h"
#include "camera/IPositionDeltaStep.h"
#include "engine/math/Vector3.h"

namespace camera {

/// A leash: after the move the followed point lies at most a set fraction of half the view from the
/// view's centre on each side. The rig's smoothed point is corrected by the same amount, so its
/// smoothing does not pull back in the next move. A position-delta step, order 2000.
class LimitDistance : public ExtensionBase, public IPositionDeltaStep {
    ENG_COMPONENT(LimitDistance, ExtensionBase)
public:
    static const char* DisplayName();

    /// Follow the rig's targets centre; otherwise the point the rig steers to.
    bool useTargetsMidPoint = true;
    /// Fractions (0.1-1) of half the view height (top, bottom) or width (left, right).
    bool limitTop = true;
    float maxDistanceTop = 0.8f;
    bool limitBottom = true;
    float maxDistanceBottom = 0.8f;
    bool limitLeft = true;
    float maxDistanceLeft = 0.8f;
    bool limitRight = true;
    float maxDistanceRight = 0.8f;
    ENG_FIELDS(useTargetsMidPoint, limitTop, maxDistanceTop, limitBottom, maxDistanceBottom, limitLeft,
               maxDistanceLeft, limitRight, maxDistanceRight)

    eng::Vector3 AdjustPositionDelta(float deltaTime, eng::Vector3 delta) override;
    int PositionDeltaOrder() const override { return _positionDeltaOrder; }
    void SetPositionDeltaOrder(int order) { _positionDeltaOrder = order; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int _positionDeltaOrder = 2000;
};

}  // namespace camera
