#pragma once

namespace eng {

/// Rendering quality switches the game sets at run time. Only stored: nothing in the renderer reads
/// them yet. Static state: ResetStaticState() returns to the defaults.
class QualitySettings {
public:
    /// Multisample count of the back buffer: 0 (off), 2, 4 or 8. Default 0.
    static int antiAliasing();
    static void SetAntiAliasing(int samples);
};

}  // namespace eng
