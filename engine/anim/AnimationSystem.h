#pragma once

namespace eng {

class Engine;

/// The animation phase: every enabled animator on an active object, in creation order, runs its state
/// machines, samples its clips and runs its IK pass once per frame on scaled time.
class Animation {
public:
    /// Registers the animation phase work with the engine (once per engine; later calls do nothing).
    static void Install(Engine& engine);
    static bool IsInstalled(const Engine& engine);
};

}  // namespace eng
