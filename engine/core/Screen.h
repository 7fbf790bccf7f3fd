#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Rect.h"

namespace eng {

namespace detail {
extern std::uint64_t g_screenSizeChanges;  // process-wide and only rising, so no reset is needed
}  // namespace detail

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// The back buffer as the game sees it. A size set between frames (by a backend or a test) takes
/// effect at the next frame's clock phase, so every callback of one frame sees the same size. Static
/// state: ResetStaticState() returns to the headless default of 640×360.
class Screen {
public:
    static int width();
    static int height();
    /// The part of the screen free of notches and rounded corners; the whole screen unless set.
    static Rect safeArea();
    static ScreenOrientation orientation();
    static float dpi();
    static bool fullScreen();

    /// A new size from the next frame on, with the whole screen as the safe area. A size that is not
    /// positive is refused with an error.
    static void SetSize(int width, int height);
    static void SetSize(int width, int height, const Rect& safeArea);
    static void SetFullScreen(bool fullScreen);
    static void SetOrientation(ScreenOrientation orientation);

    /// Makes a pending size current; the engine calls it at the start of each frame.
    static void ApplyPending();
    /// Bumped whenever the current size may have changed (a pending size made current, a static reset).
    /// Process-wide and only rising, so a cache of something made from the size can tell in O(1) that
    /// the size stayed.
    static std::uint64_t sizeChangeCount() { return detail::g_screenSizeChanges; }

    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 360;
    static constexpr float kDefaultDpi = 96.0f;
};

/// What the machine offers.
class SystemInfo {
public:
    static bool supportsImageEffects();
    /// Tests: pretend the machine has no image effects (reset with the static state).
    static void SetSupportsImageEffects(bool supported);
    /// The machine's product name when the firmware tells it, else its architecture.
    static std::string deviceModel();
    /// Kernel name, release and architecture ("Linux 6.1.0 x86_64").
    static std::string operatingSystem();
};

}  // namespace eng
