#pragma once

namespace game {

/// Applies the stored camera-effect setting to the main camera's retro camera.
class CameraEffectsApplier {
public:
    CameraEffectsApplier() = delete;

    /// Enables the retro camera when the setting is above 0, disables it otherwise.
    static void Apply();
};

}  // namespace game
