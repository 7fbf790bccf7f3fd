#pragma once

#include <memory>

#include "engine/math/Vector2.h"

namespace character {

struct ControllerParameters;

/// A trigger volume that overrides the parameters of the controllers inside it. A controller entering
/// the volume's trigger takes its record (and optionally resets or scales its forces); leaving any
/// volume brings the controller back to its default record.
class IControllerPhysicsVolume2D {
public:
    virtual ~IControllerPhysicsVolume2D() = default;
    /// The record that becomes the controller's parameters while inside; shared, so that it stays
    /// valid for the controller even if the volume goes away first. Null means none.
    virtual std::shared_ptr<ControllerParameters> ControllerParametersRecord() const = 0;
    /// Zero the controller's force on entry.
    virtual bool ResetForcesOnEntry() const = 0;
    /// Scale the controller's speed component-wise by ForceMultiplier on entry.
    virtual bool MultiplyForcesOnEntry() const = 0;
    virtual eng::Vector2 ForceMultiplier() const = 0;
};

}  // namespace character
