#pragma once

#include "foundation/Singleton.h"

namespace flow {

/// The scene's interface manager: heads-up display, pause and level-end screens. Only the members the
/// game manager calls exist so far.
class GUIManager : public foundation::Singleton<GUIManager> {
    ENG_COMPONENT(GUIManager, foundation::Singleton<GUIManager>)
public:
    /// Shows the current run's points.
    virtual void RefreshPoints() {}
    /// Shows or hides the pause screen.
    virtual void SetPause(bool /*state*/) {}
};

}  // namespace flow
