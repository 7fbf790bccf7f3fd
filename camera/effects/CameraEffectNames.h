/*
 * Gives the effects and the shader descriptions one shared spelling of each name and message.
 * CameraShaders.cpp registers the transition and letterbox shaders under these names and turns the
 * property names into the ids it reads values by, while a pass such as CrtColorAdjustSettings
 * makes ids from the same constants to set its values. The string is all that joins a setter to
 * its reader, so a name changed here moves every user of the constant, while a literal typed
 * elsewhere would then name a different property.
 */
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
// The index is the kind number that TransitionShader and Coverage switch on, so the order matters:
// entry 3 registers "Camera/Transition/Blinds", and case 3 closes each strip from one side.
// Swapping two entries would register each shader under the other's name.
inline constexpr const char* kTransitionKindNames[] = {"Fade", "Iris", "Wipe", "Blinds", "Shutters", "Mask"};
// Bounds the registration loop and must match the array above: a larger count reads past its end,
// a smaller one leaves the last kinds unregistered.
inline constexpr int kTransitionKindCount = 6;
// Clamped to 0..1 when read. At 1 the span program fills the row with the background colour
// without sampling the image.
inline constexpr const char* kStepProperty = "_Step";
// Alpha is mixed like the other three channels and does not act as an opacity, unlike the
// letterbox colour's.
inline constexpr const char* kBackgroundColorProperty = "_BackgroundColor";
// Declared for kinds 2 to 4 only. Values 2 and 3 advance along v instead of u, and 1 and 3 flip
// the coordinate, so u = 0.25 counts as 0.75 under direction 1.
inline constexpr const char* kDirectionProperty = "_Direction";
// Number of strips for kinds 3 and 4, read as 1 when below 1. With 16 strips, u = 0.1 gives 1.6,
// whose fraction 0.6 means kind 3 covers that pixel once the step exceeds 0.6.
inline constexpr const char* kBlindsProperty = "_Blinds";
inline constexpr const char* kMaskTextureProperty = "_MaskTex";
// Width of the mask's soft edge. With step 0.5 and smoothing 0.2 the coverage is (0.6 - mask) /
// 0.2: full up to mask 0.4, half at 0.5, none from 0.6. Zero or less skips the division and gives
// a hard edge.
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
// The v above which the top bar begins, not the bar's height: a bar over the top tenth needs 0.9.
// The default of 1 draws none.
inline constexpr const char* kLetterboxOpenProperty = "_LetterboxOpen";
// The v below which the bottom bar lies; a pixel exactly on the limit keeps the image.
inline constexpr const char* kLetterboxAmountProperty = "_LetterboxAmount";
// Alpha sets how strongly the bar covers the image; the pixel's own alpha is kept.
inline constexpr const char* kLetterboxColorProperty = "_LetterboxColor";

inline constexpr const char* kCinematicsDisplayName = "Cinematics";
inline constexpr const char* kCinematicWithoutPoints =
    "Cinematics: the cinematic has no points; nothing to play";

// The image effects: their shaders and the properties they fill. Names shared with the retro
// camera's passes are the kCrt* ones below.
inline constexpr const char* kScreenEffectShader = "Camera/Effects/Screen";
inline constexpr const char* kTwoTextureEffectShader = "Camera/Effects/TwoTexture";
inline constexpr const char* kThreeTextureEffectShader = "Camera/Effects/ThreeTexture";
inline constexpr const char* kScreenNoiseEffectShader = "Camera/Effects/ScreenNoise";
inline constexpr const char* kScanlineEffectShader = "Camera/Effects/Scanline";
inline constexpr const char* kEffectStrengthProperty = "_EffectStrength";
inline constexpr const char* kSourceWidthProperty = "_SourceWidth";
inline constexpr const char* kSourceHeightProperty = "_SourceHeight";
inline constexpr const char* kFirstTextureProperty = "_FirstTex";
inline constexpr const char* kPatternTextureProperty = "_PatternTex";
inline constexpr const char* kPatternTilesXProperty = "_PatternTilesX";
inline constexpr const char* kPatternTilesYProperty = "_PatternTilesY";
inline constexpr const char* kExtraTextureProperty = "_ExtraTex";
inline constexpr const char* kNoiseTexture1Property = "_NoiseTex1";
inline constexpr const char* kNoiseAmount1Property = "_NoiseAmount1";
inline constexpr const char* kNoiseTexture2Property = "_NoiseTex2";
inline constexpr const char* kRandomXProperty = "_RandomX";
inline constexpr const char* kRandomYProperty = "_RandomY";
inline constexpr const char* kNoiseAmount2Property = "_NoiseAmount2";
inline constexpr const char* kNoiseTexture4Property = "_NoiseTex4";
inline constexpr const char* kNoiseAmount3Property = "_NoiseAmount3";
inline constexpr const char* kNoiseAmount4Property = "_NoiseAmount4";
inline constexpr const char* kLineTextureProperty = "_LineTex";
inline constexpr const char* kHalfLinesProperty = "_HalfLines";
inline constexpr const char* kLineWeightProperty = "_LineWeight";
inline constexpr const char* kLineBrightnessProperty = "_LineBrightness";
inline constexpr const char* kOverlayMixProperty = "_OverlayMix";

// The retro camera's passes: each pass's shader is kCrtShaderPrefix + its class name without
// kCrtShaderNameRemoved ("CrtNoiseSettings" -> "Camera/Retro/CrtNoise").
inline constexpr const char* kCrtShaderPrefix = "Camera/Retro/";
inline constexpr const char* kCrtShaderNameRemoved = "Settings";
inline constexpr const char* kCrtScanlineSecondShader = "Camera/Retro/CrtScanlineSecond";
inline constexpr const char* kCrtMainTextureProperty = "_CrtMainTex";
inline constexpr const char* kCrtSecondTextureProperty = "_CrtSecondTex";
inline constexpr const char* kCrtFirstWeightProperty = "_CrtFirstWeight";
inline constexpr const char* kCrtStrengthProperty = "_CrtStrength";
inline constexpr const char* kCrtTexelXProperty = "_CrtTexelX";
inline constexpr const char* kCrtTexelYProperty = "_CrtTexelY";
inline constexpr const char* kCrtGrainTextureProperty = "_CrtGrainTex";
inline constexpr const char* kCrtRandomAProperty = "_CrtRandomA";
inline constexpr const char* kCrtRandomBProperty = "_CrtRandomB";
inline constexpr const char* kCrtScaleXProperty = "_CrtScaleX";
inline constexpr const char* kCrtScaleYProperty = "_CrtScaleY";
inline constexpr const char* kCrtInterferenceTextureProperty = "_CrtInterferenceTex";
// Carries a value that is already doubled: the colour adjustment sets toneB * 2, so 0.25 arrives
// as 0.5.
inline constexpr const char* kCrtDoubledToneProperty = "_CrtDoubledTone";
inline constexpr const char* kCrtLineAmountProperty = "_CrtLineAmount";
inline constexpr const char* kCrtLineFloorProperty = "_CrtLineFloor";
inline constexpr const char* kCrtFlickerValuesProperty = "_CrtFlickerValues";
inline constexpr const char* kCrtFirstAmountProperty = "_CrtFirstAmount";
inline constexpr const char* kCrtBandTextureProperty = "_CrtBandTex";
inline constexpr const char* kCrtBandAmountProperty = "_CrtBandAmount";
// Set as a vector, with the shift in x and y and zeros in z and w.
inline constexpr const char* kCrtShiftProperty = "_CrtShift";
inline constexpr const char* kCrtToneAProperty = "_CrtToneA";
inline constexpr const char* kCrtContrastFactorProperty = "_CrtContrastFactor";
inline constexpr const char* kCrtToneCProperty = "_CrtToneC";
inline constexpr const char* kCrtOverlaySecondWeightProperty = "_CrtOverlaySecondWeight";

}  // namespace camera::names
