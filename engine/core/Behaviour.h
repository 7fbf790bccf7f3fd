#pragma once

#include "engine/core/Component.h"

namespace eng {

/// A component that can be enabled and disabled. Enabling or disabling one on an object active in the
/// hierarchy takes effect at once (OnEnable/OnDisable for behaviours, observers for engine components).
class Behaviour : public Component {
    ENG_OBJECT(Behaviour, Component)
public:
    bool enabled() const {
        CheckAlive();
        return _enabled;
    }
    void SetEnabled(bool value);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    Behaviour() = default;

private:
    friend class Engine;
    bool _enabled = true;
};

}  // namespace eng
