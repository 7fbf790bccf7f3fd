#pragma once

#include "engine/core/MonoBehaviour.h"

namespace flow {

/// The interface's pause button. Losing the application's focus pauses a running game as well.
class GUIPauseButton : public eng::MonoBehaviour {
    ENG_COMPONENT(GUIPauseButton, eng::MonoBehaviour)
public:
    ENG_MESSAGES(PauseButtonAction)

    /// Raises EngineEvent Pause (a toggle); meant to be bound to an interface button.
    virtual void PauseButtonAction();

protected:
    /// Losing focus pauses only a game that is not paused already, since Pause toggles; regaining it
    /// changes nothing.
    void OnApplicationFocus(bool focused) override;
};

}  // namespace flow
