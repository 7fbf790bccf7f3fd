#pragma once

namespace eng {

/// The interface's work before drawing, once a frame: canvas scalers, root canvas placement from the
/// screen or camera, rect placement, queued layout rebuilds, then the geometry of the canvases that
/// changed.
class UILayoutPass {
public:
    static void Run();
};

}  // namespace eng
