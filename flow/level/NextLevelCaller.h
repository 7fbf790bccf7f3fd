#pragma once

#include "engine/core/MonoBehaviour.h"

namespace flow {

/// Lets an interface event go to the next level.
class NextLevelCaller : public eng::MonoBehaviour {
    ENG_COMPONENT(NextLevelCaller, eng::MonoBehaviour)
public:
    ENG_MESSAGES(GotoNextLevel)

    /// The level manager's GotoNextLevel.
    virtual void GotoNextLevel();
};

}  // namespace flow
