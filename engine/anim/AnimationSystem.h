#pragma once

#include <memory>

#include "engine/core/EngineModule.h"

namespace eng {

class Engine;
namespace detail {
class AnimatorRegistry;
}

/// The animation phase, as a module (Engine::Install<Animation>()): every enabled animator on an active
/// object, in creation order, runs its state machines, samples its clips and runs its IK pass once per
/// frame on scaled time.
class Animation final : public EngineModule {
public:
    /// Takes in the animators already enabled.
    explicit Animation(Engine& engine);
    ~Animation() override;

private:
    std::unique_ptr<detail::AnimatorRegistry> _registry;
};

}  // namespace eng
