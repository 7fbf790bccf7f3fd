#pragma once

#include "engine/core/EngineModule.h"

namespace eng {

class Engine;

/// The module that advances the playing directors: in phase 7, before the animators, in the order the
/// directors woke.
class Timeline final : public EngineModule {
public:
    explicit Timeline(Engine& engine);
};

}  // namespace eng
