/*
 * Keeps the screen's size, safe area, orientation and full-screen flag in resettable static state,
 * and reports facts about the host machine. SetSize only stages a new size: the getters return the
 * old one until ApplyPending makes it current and raises the change counter. Orientation and full
 * screen take effect at once.
 */
#include "engine/core/Screen.h"

#include <sys/utsname.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"

namespace eng {

namespace detail {
std::uint64_t g_screenSizeChanges = 0;
}  // namespace detail

namespace {

struct ScreenSize {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    Rect safeArea{0.0f, 0.0f, static_cast<float>(Screen::kDefaultWidth),
                  static_cast<float>(Screen::kDefaultHeight)};
};

struct ScreenState {
    ScreenSize current;
    std::optional<ScreenSize> pending;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool fullScreen = false;
};

// The state with a reset that also counts as a size change (the size returns to the default).
struct ScreenStatics {
    StaticState<ScreenState> state;
    ScreenStatics() {
        OnStaticReset([] { ++detail::g_screenSizeChanges; });
    }
};

ScreenState& State() {
    // Built on first use, so the reset callback is registered once, when something first touches
    // the screen state.
    static ScreenStatics statics;
    return *statics.state;
}

std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has no first character to keep; without this exit substr would get npos as its
    // start and throw std::out_of_range.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

int Screen::width() { return State().current.width; }
int Screen::height() { return State().current.height; }
Rect Screen::safeArea() { return State().current.safeArea; }
ScreenOrientation Screen::orientation() { return State().orientation; }
float Screen::dpi() { return kDefaultDpi; }
bool Screen::fullScreen() { return State().fullScreen; }

void Screen::SetSize(int width, int height) {
    SetSize(width, height, Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

void Screen::SetSize(int width, int height, const Rect& safeArea) {
    if (width <= 0 || height <= 0) {
        Debug::LogError("Screen size must be positive, got " + std::to_string(width) + "x" +
                        std::to_string(height));
        return;
    }
    // Replaces a size that is still pending, so only the last call before ApplyPending counts:
    // 800x600 followed by 1024x768 gives a single change, to 1024x768.
    State().pending = ScreenSize{width, height, safeArea};
}

void Screen::SetFullScreen(bool fullScreen) { State().fullScreen = fullScreen; }

void Screen::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }

void Screen::ApplyPending() {
    ScreenState& state = State();
    if (!state.pending) return;
    state.current = *state.pending;
    state.pending.reset();
    // Counts applied requests, not differences: applying the size already in use raises it too.
    ++detail::g_screenSizeChanges;
}

namespace {
// Set by tests to run the paths of a machine without image effects.
StaticState<bool> gNoImageEffects;
}  // namespace

bool SystemInfo::supportsImageEffects() { return !gNoImageEffects.get(); }
void SystemInfo::SetSupportsImageEffects(bool supported) { gNoImageEffects.get() = !supported; }

std::string SystemInfo::deviceModel() {
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string name;
    // A file that can't be read, or whose first line is blank, falls through to the machine field
    // of uname, which names the hardware type, such as x86_64.
    if (in && std::getline(in, name)) {
        name = Trimmed(name);
        if (!name.empty()) return name;
    }
    utsname info{};
    if (uname(&info) == 0) return info.machine;
    return "unknown";
}

std::string SystemInfo::operatingSystem() {
    utsname info{};
    if (uname(&info) != 0) return "unknown";
    return std::string(info.sysname) + " " + info.release + " " + info.machine;
}

}  // namespace eng
