/*
 * Keeps messages, display names and object names in one place as inline constants, so all files
 * that include it share one definition, and the literals live as long as the program. Some entries
 * are whole sentences and others are fragments to be joined: a trailing space expects a value
 * after it, a leading semicolon expects a message before it. Keep those edge characters when
 * rewording.
 */
#pragma once

// The fixed texts of the rig's size operations, the shake, the debug zoom panel, the rails, the
// influence, rails and zoom triggers, zoom to fit and the pixel-perfect components.
namespace camera::texts {

// The text promises that nothing changed, so it fits only where the camera check comes before any
// write.
inline constexpr const char* kDollyNeedsPerspective =
    "Lensrig2D: the dolly zoom needs a perspective camera; nothing changed";

inline constexpr const char* kShakeDisplayName = "Shake";
inline constexpr const char* kShakeContainerName = "CameraShakeContainer";
inline constexpr const char* kNoShakeInScene = "Shake: the scene has no camera shake";
// Ends in "on ", so the name of the object concerned has to follow.
inline constexpr const char* kShakeWithoutRig =
    "Shake: the scene has no camera rig; the shake does nothing on ";
// This text and the three after it end in a space for the name or index that was not found: index
// 3 gives "Shake: no shake preset at index 3".
inline constexpr const char* kNoShakePresetNamed = "Shake: no shake preset named ";
inline constexpr const char* kNoShakePresetAt = "Shake: no shake preset at index ";
inline constexpr const char* kNoConstantShakePresetNamed = "Shake: no constant shake preset named ";
inline constexpr const char* kNoConstantShakePresetAt = "Shake: no constant shake preset at index ";
// A tail for another message, as in "Shake: no constant shake preset at index 3; the constant
// shake was not started".
inline constexpr const char* kConstantShakeNotStarted = "; the constant shake was not started";

inline constexpr const char* kNumericBoundariesDisplayName = "Numeric Boundaries";

inline constexpr const char* kTriggerBoundariesDisplayName = "Boundaries Trigger";
inline constexpr const char* kCameraWindowDisplayName = "Camera Window";
inline constexpr const char* kLimitSpeedDisplayName = "Limit Speed";
inline constexpr const char* kLimitDistanceDisplayName = "Limit Distance";
inline constexpr const char* kGeometryBoundariesDisplayName = "Geometry Boundaries";
inline constexpr const char* kForwardFocusDisplayName = "Forward Focus";

inline constexpr const char* kPanelFieldOfView = "Field of view";
inline constexpr const char* kPanelDuration = "Duration";
inline constexpr const char* kPanelZoomAmount = "Zoom amount";
inline constexpr const char* kPanelButton = "Dolly zoom and zoom";

inline constexpr const char* kRailsDisplayName = "Rails";
// Joined to the end of a name: "Player" becomes "Player_RailsProxy".
inline constexpr const char* kRailsProxySuffix = "_RailsProxy";
inline constexpr const char* kKdTreeDumpSeparator = "\n";
inline constexpr const char* kTriggerInfluenceDisplayName = "Influence Trigger";
inline constexpr const char* kTriggerInfluenceFocusChild = "FocusPoint";
inline constexpr const char* kTriggerRailsDisplayName = "Rails Trigger";
inline constexpr const char* kTriggerRailsWithoutRails =
    "TriggerRails: the scene has no rails extension; the trigger does nothing";
inline constexpr const char* kTriggerZoomDisplayName = "Zoom Trigger";
inline constexpr const char* kZoomToFitTargetsDisplayName = "Zoom To Fit Targets";
inline constexpr const char* kPixelPerfectDisplayName = "Pixel Perfect";
inline constexpr const char* kPixelPerfectSpriteDisplayName = "Pixel Perfect Sprite";

}  // namespace camera::texts
