#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"

namespace waves {

/// Hears every change of the world variable whose `listener` it is.
///
/// The hooks only for now; the package "Variable-backed numbers, world-variable modifiers and
/// ranges, level settings" adds the on-screen display.
class WorldVariableListener : public eng::MonoBehaviour {
    ENG_COMPONENT(WorldVariableListener, eng::MonoBehaviour)
public:
    virtual void UpdateValue(int newValue, int oldValue);
    virtual void UpdateFloatValue(float newValue, float oldValue);
};

}  // namespace waves
