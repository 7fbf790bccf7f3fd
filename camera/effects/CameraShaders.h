#pragma once

namespace camera {

/// Registers the screen-transition shaders (one per kind) and the letterbox shader by name. Called
/// by the game's set-up and by tests; calling it again re-registers the same descriptions.
void RegisterCameraShaders();

/// Registers the image effects' shaders and the retro camera's pass shaders by name (part of
/// RegisterCameraShaders).
void RegisterImageEffectShaders();

}  // namespace camera
