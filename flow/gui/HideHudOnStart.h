#pragma once

#include "engine/core/MonoBehaviour.h"

namespace flow {

/// Hides the heads-up display's object when the scene starts.
class HideHudOnStart : public eng::MonoBehaviour {
    ENG_COMPONENT(HideHudOnStart, eng::MonoBehaviour)
protected:
    void Start() override;
};

}  // namespace flow
