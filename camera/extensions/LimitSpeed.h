#pragma once

#include "camera/ExtensionBase.h"
#include "camera/IPositionDeltaStep.h"
#include "engine/math/Vector3.h"

namespace camera {

/// Caps the camera's speed on each axis, keeping the direction of each. A position-delta step, order
/// 1000.
class LimitSpeed : public ExtensionBase, public IPositionDeltaStep {
    ENG_COMPONENT(LimitSpeed, ExtensionBase)
public:
    static const char* DisplayName();

    bool limitHorizontalSpeed = true;
    /// World units a second.
    float maxHorizontalSpeed = 2.0f;
    bool limitVerticalSpeed = true;
    float maxVerticalSpeed = 2.0f;
    ENG_FIELDS(limitHorizontalSpeed, maxHorizontalSpeed, limitVerticalSpeed, maxVerticalSpeed)

    eng::Vector3 AdjustPositionDelta(float deltaTime, eng::Vector3 delta) override;
    int PositionDeltaOrder() const override { return _positionDeltaOrder; }
    void SetPositionDeltaOrder(int order) { _positionDeltaOrder = order; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int _positionDeltaOrder = 1000;
};

}  // namespace camera
