#pragma once

#include <memory>

#include "character/ControllerParameters.h"
#include "character/IControllerPhysicsVolume2D.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector2.h"

namespace combat {

/// A trigger volume whose parameter record a controller uses while inside it, with optional force
/// changes on entry. The controller's own trigger handlers read it; the volume has no behaviour.
class ControllerPhysicsVolume2D : public eng::MonoBehaviour, public character::IControllerPhysicsVolume2D {
    ENG_COMPONENT(ControllerPhysicsVolume2D, eng::MonoBehaviour)
public:
    /// Parameters a controller uses while inside.
    character::ControllerParameters ControllerParameters;
    // Force modification on entry. (The interface's accessors carry the plain names.)
    /// The entering controller's speed is set to (0, 0).
    bool ResetsForcesOnEntry = false;
    /// The entering controller's speed is multiplied component-wise by ForceMultiplierOnEntry.
    bool MultipliesForcesOnEntry = false;
    eng::Vector2 ForceMultiplierOnEntry = eng::Vector2::zero();
    ENG_FIELDS(ControllerParameters, ResetsForcesOnEntry, MultipliesForcesOnEntry, ForceMultiplierOnEntry)

    /// A shared record holding the current settings; a controller keeps it valid after the volume is gone.
    std::shared_ptr<character::ControllerParameters> ControllerParametersRecord() const override;
    bool ResetForcesOnEntry() const override { return ResetsForcesOnEntry; }
    bool MultiplyForcesOnEntry() const override { return MultipliesForcesOnEntry; }
    eng::Vector2 ForceMultiplier() const override { return ForceMultiplierOnEntry; }

private:
    mutable std::shared_ptr<character::ControllerParameters> _record;
};

}  // namespace combat
