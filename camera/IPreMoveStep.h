#pragma once

namespace camera {

/// A rig step run at the start of every effective Move, before the targets' centre is taken.
class IPreMoveStep {
public:
    virtual ~IPreMoveStep() = default;
    virtual void PreMove(float deltaTime) = 0;
    /// Lower runs earlier; equal orders keep registration order.
    virtual int PreMoveOrder() const = 0;
};

}  // namespace camera
