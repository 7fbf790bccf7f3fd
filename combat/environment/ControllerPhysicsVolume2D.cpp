#include "combat/environment/ControllerPhysicsVolume2D.h"

namespace combat {

std::shared_ptr<character::ControllerParameters> ControllerPhysicsVolume2D::ControllerParametersRecord()
    const {
    // One record per volume, refreshed with the current settings on every entry.
    if (_record == nullptr) _record = std::make_shared<character::ControllerParameters>();
    *_record = ControllerParameters;
    return _record;
}

}  // namespace combat
