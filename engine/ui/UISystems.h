#pragma once

#include "engine/core/EngineModule.h"

namespace eng {

class Engine;

/// Registers the interface's per-frame work with an engine, as a module (Engine::Install<UISystems>()):
/// the event system at the start of the update phase (before every Update), the layout
/// pass in the render phase before drawing, the OnGUI passes in the GUI phase, and the end of the input
/// frame.
class UISystems final : public EngineModule {
public:
    explicit UISystems(Engine& engine);

private:
    /// The layout and geometry part.
    static void AddLayoutSystems(Engine& engine);
};

}  // namespace eng
