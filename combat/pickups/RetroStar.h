#pragma once

#include "combat/pickups/Star.h"

namespace combat {

/// A star that is gone from the start when the world-map progress already has it for this scene.
class RetroStar : public Star {
    ENG_COMPONENT(RetroStar, Star)
public:
    /// Disable when the progress record of the active scene marks StarID collected.
    virtual void DisableIfAlreadyCollected();
    /// Hides the star for good: it will not expire either.
    virtual void Disable();

protected:
    void Start() override;
};

}  // namespace combat
