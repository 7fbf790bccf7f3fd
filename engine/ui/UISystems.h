#pragma once

namespace eng {

class Engine;

/// Registers the interface's per-frame work with an engine: the event system at the start of the
/// update phase (before every Update), the layout pass in the render phase before drawing, the OnGUI
/// passes in the GUI phase, and the end of the input frame.
class UISystems {
public:
    /// Does nothing when the engine already has them.
    static void Install(Engine& engine);
    /// The layout and geometry part (called by Install).
    static void InstallLayout(Engine& engine);
};

}  // namespace eng
