#pragma once

// The fixed names and texts of the camera's screen effects: shader and property names, object names,
// display names and log texts. Shaders are registered by RegisterCameraShaders().
namespace camera::names {

inline constexpr const char* kContentFitterDisplayName = "Content Fitter";
inline constexpr const char* kParallaxDisplayName = "Parallax";
inline constexpr const char* kBackgroundCameraName = "ContentFitterBackground";
inline constexpr const char* kInvalidFitMode =
    "ContentFitter: the fit mode is not one of FitAspect, FitWidth, FitHeight";

// Screen transitions: one shader per kind, named kTransitionShaderPrefix + the kind's name.
inline constexpr const char* kTransitionShaderPrefix = "Camera/Transition/";
inline constexpr const char* kTransitionKindNames[] = {"Fade", "Iris", "Wipe", "Blinds", "Shutters", "Mask"};
inline constexpr int kTransitionKindCount = 6;
inline constexpr const char* kStepProperty = "_Step";
inline constexpr const char* kBackgroundColorProperty = "_BackgroundColor";
inline constexpr const char* kDirectionProperty = "_Direction";
inline constexpr const char* kBlindsProperty = "_Blinds";
inline constexpr const char* kMaskTextureProperty = "_MaskTex";
inline constexpr const char* kSmoothingProperty = "_Smoothing";
inline constexpr const char* kTransitionsDisplayName = "Transitions";
inline constexpr const char* kTransitionsNotSetUp =
    "TransitionsFX: the enter transition's shader was not found; the transition does nothing";
inline constexpr const char* kTransitionExitMissing =
    "TransitionsFX: the exit transition's shader was not found; the screen stays uncovered";
inline constexpr const char* kNoTransitionsOnRig =
    "TransitionsFX: the camera rig's object has no transitions";

// The letterbox: bars of the colour over the bottom and top `amount` of the view.
inline constexpr const char* kLetterboxShader = "Camera/Letterbox";
inline constexpr const char* kLetterboxOpenProperty = "_LetterboxOpen";
inline constexpr const char* kLetterboxAmountProperty = "_LetterboxAmount";
inline constexpr const char* kLetterboxColorProperty = "_LetterboxColor";

inline constexpr const char* kCinematicsDisplayName = "Cinematics";
inline constexpr const char* kCinematicWithoutPoints =
    "Cinematics: the cinematic has no points; nothing to play";

}  // namespace camera::names
