#pragma once

// The fixed names and texts of the camera's screen effects: shader and property names, object names,
// display names and log texts. Shaders are registered by RegisterCameraShaders().
namespace camera::names {

inline constexpr const char* kContentFitterDisplayName = "Content Fitter";
inline constexpr const char* kParallaxDisplayName = "Parallax";
inline constexpr const char* kBackgroundCameraName = "ContentFitterBackground";
inline constexpr const char* kInvalidFitMode =
    "ContentFitter: the fit mode is not one of FitAspect, FitWidth, FitHeight";

}  // namespace camera::names
