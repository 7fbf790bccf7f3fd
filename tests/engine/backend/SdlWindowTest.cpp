/*
 * Runs EngineHost with an SdlWindow on SDL's dummy video driver and checks event delivery, the
 * presented picture, and when a window opens at all. Each test first sets the environment
 * variables and then builds the host, because SDL reads them when it starts. Input events travel
 * from SDL's queue through the window to a RecordingConsumer, while focus changes end up in the
 * engine, where FocusProbe writes them to a shared trace. Pictures are read back from the window
 * and compared pixel by pixel.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/EngineHost.h"
#include "engine/backend/SdlEventConsumer.h"
#include "engine/backend/SdlWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ScopedEnvironment.h"

namespace eng {
namespace {

using test::ScopedEnvironment;

// Keeps a copy of each event and counts the pumps. The host is given only its address, so the host
// must be destroyed, or its consumer set to null, before this object goes.
class RecordingConsumer final : public SdlEventConsumer {
public:
    void OnSdlEvent(const SDL_Event& event) override { events.push_back(event); }
    void OnEventsPumped() override { ++pumps; }
    std::vector<SDL_Event> events;
    int pumps = 0;
};

// Shared by the probes and the tests, since the engine creates the probe and the test holds no
// pointer to it. It outlives single tests, so the fixture clears it.
std::vector<bool>& FocusTrace() {
    static std::vector<bool> trace;
    return trace;
}

class FocusProbe : public MonoBehaviour {
    ENG_COMPONENT(FocusProbe, MonoBehaviour)
public:
    void OnApplicationFocus(bool focused) override { FocusTrace().push_back(focused); }
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Found by GoogleTest when a comparison fails, so the message shows the colours instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};

// A window read back, top row first.
struct Picture {
    // Four bytes per pixel without padding between rows.
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    // Row 360, column 640 of a 1280 wide picture starts at byte (360 * 1280 + 640) * 4 = 1845760.
    // Alpha is left out. Coordinates are not checked, so they must lie inside the picture.
    Rgb At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

class SdlWindowTest : public ::testing::Test {
protected:
    SdlWindowTest() {
        ResetStaticState();
        FocusTrace().clear();
        // Hermetic: no real display, and no D-Bus session for SDL to find, so libdbus never tries to
        // launch one through a display variable a test sets (that path leaks inside libdbus).
        env.Set("DISPLAY", std::nullopt);
        env.Set("WAYLAND_DISPLAY", std::nullopt);
        env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        // A windowed host also opens the sound device: the silent one, so no machine's sound card matters.
        env.Set("SDL_AUDIODRIVER", "dummy");
    }
    // The host goes first, while the test's environment is still in place and before the static
    // state it uses is reset.
    ~SdlWindowTest() override {
        host.reset();
        ResetStaticState();
    }
    void TearDown() override {
        for (const LogEntry& entry : log.Unexpected())
            ADD_FAILURE() << "unexpected log entry: " << entry.text;
    }

    EngineHost& NewHost(DisplayMode display) {
        host.reset();
        EngineHost::Settings settings;
        settings.display = display;
        host.emplace(settings);
        // With a fixed step and no pacing the frames run back to back, so the tests neither wait
        // nor depend on the machine's speed.
        host->UseFixedStep(1.0 / 64.0);
        return *host;
    }

    Picture Read(const SdlWindow& window) {
        Picture picture;
        // EXPECT and not ASSERT, because ASSERT returns without a value and works only in void
        // functions. On failure the caller still gets a picture and has to check its size before
        // reading pixels.
        EXPECT_TRUE(window.ReadPixels(picture.rgba, picture.width, picture.height)) << SDL_GetError();
        return picture;
    }

    ScopedEnvironment env;
    test::LogCapture log;
    std::optional<EngineHost> host;
};

// Takes the event by value because SDL wants a pointer to a non-const event; SDL copies it into
// its queue. SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a
// negative number on error.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

TEST_F(SdlWindowTest, OpensPresentsAndHandsOverEvents) {
    env.Set("SDL_VIDEODRIVER", "dummy");
    EngineHost& h = NewHost(DisplayMode::Windowed);
    ASSERT_TRUE(h.windowed());
    SdlWindow& window = *h.window();
    // Twice the 640x360 back buffer, so the picture fills the window at scale 2 with no border.
    EXPECT_EQ(window.width(), 1280);
    EXPECT_EQ(window.height(), 720);
    EXPECT_EQ(window.presenter().scale(), 2);
    EXPECT_EQ(window.presenter().offsetX(), 0);
    EXPECT_EQ(window.presenter().offsetY(), 0);

    RecordingConsumer consumer;
    h.SetInputConsumer(&consumer);
    GameObject::Create("probe")->AddComponent<FocusProbe>();
    h.SetFrameLimit(3);
    EXPECT_EQ(h.Run().frames, 3);
    EXPECT_EQ(window.framesPresented(), 3);
    EXPECT_EQ(consumer.pumps, 3) << "told once per frame, also without events";
    EXPECT_TRUE(consumer.events.empty()) << "the window keeps its own events";
    // Opening the window may already have reported focus, depending on the video driver, so later
    // changes are compared with this state and not with an empty trace.
    const std::vector<bool> focusBefore = FocusTrace();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = window.id();
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    key.key.keysym.sym = SDLK_SPACE;
    Push(key);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = window.id();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);

    // Well above what is needed, so that a result of one frame can only come from the quit
    // request.
    h.SetFrameLimit(10);
    const EngineHost::RunResult result = h.Run();
    EXPECT_TRUE(result.quit);
    EXPECT_EQ(result.frames, 1) << "the quit request ends the frame that pumped it";
    // Three events were pushed but only the key arrives: the window handles the focus and quit
    // events itself.
    ASSERT_EQ(consumer.events.size(), 1u);
    EXPECT_EQ(consumer.events[0].type, static_cast<std::uint32_t>(SDL_KEYDOWN));
    EXPECT_EQ(consumer.events[0].key.keysym.sym, SDLK_SPACE);
    EXPECT_EQ(consumer.pumps, 4);
    std::vector<bool> focusAfter = focusBefore;
    focusAfter.push_back(false);
    EXPECT_EQ(FocusTrace(), focusAfter) << "the focus loss reaches OnApplicationFocus in the same frame";

    // Destroys the window as well, so `window` must not be used from here on; the consumer is
    // still alive at this point.
    host.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "closing releases SDL";
}

// The picture is the composited back buffer (blue above, red below, rows flipped to the window's
// top-down order), at the largest whole scale that fits the window, centred with black borders.
TEST_F(SdlWindowTest, PresentsTheBackBufferScaledAndCentred) {
    env.Set("SDL_VIDEODRIVER", "dummy");
    EngineHost& h = NewHost(DisplayMode::Windowed);
    ASSERT_TRUE(h.windowed());
    SdlWindow& window = *h.window();
    Ref<Camera> sky = GameObject::Create("sky")->AddComponent<Camera>();
    sky->SetClearFlags(CameraClearFlags::SolidColor);
    sky->SetBackgroundColor(Color::blue());
    Ref<Camera> ground = GameObject::Create("ground")->AddComponent<Camera>();
    ground->SetClearFlags(CameraClearFlags::SolidColor);
    ground->SetBackgroundColor(Color::red());
    // Viewports count from the bottom, so this is the lower half. The greater depth below makes
    // this camera draw after the first one, covering the lower half of its blue.
    ground->SetRect(Rect(0.0f, 0.0f, 1.0f, 0.5f));
    ground->SetDepth(1.0f);

    const struct {
        // At 1400x800 the scale stays 2, since 3 would need a width of 1920, and the borders are
        // (1400 - 1280) / 2 = 60 and (800 - 720) / 2 = 40. At 700x400 only scale 1 fits, leaving
        // 30 and 20.
        int width, height;
        int scale, offsetX, offsetY;
    } rows[] = {
        {1280, 720, 2, 0, 0},
        {1400, 800, 2, 60, 40},
        {700, 400, 1, 30, 20},
    };
    SDL_Window* handle = SDL_GetWindowFromID(window.id());
    ASSERT_NE(handle, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        // The window is resized behind the host's back, as a user would do it; the single frame
        // below has to notice and lay the picture out again.
        SDL_SetWindowSize(handle, row.width, row.height);
        h.SetFrameLimit(1);
        h.Run();
        const Presenter& p = window.presenter();
        EXPECT_EQ(p.scale(), row.scale);
        EXPECT_EQ(p.offsetX(), row.offsetX);
        EXPECT_EQ(p.offsetY(), row.offsetY);

        const Picture picture = Read(window);
        // Must stop the test on a mismatch, because the reads below index the pixels without a
        // range check.
        ASSERT_EQ(picture.width, row.width);
        ASSERT_EQ(picture.height, row.height);
        const int centreX = row.width / 2;
        const int top = row.offsetY;
        // The last row of the picture. At 1400x800 the picture covers rows 40 to 759, and the
        // colours change after half of it: row 399 is still blue and row 400 is red.
        const int bottom = row.offsetY + 360 * row.scale - 1;
        EXPECT_EQ(picture.At(centreX, top), kBlue);
        EXPECT_EQ(picture.At(centreX, top + 180 * row.scale - 1), kBlue);
        EXPECT_EQ(picture.At(centreX, top + 180 * row.scale), kRed);
        EXPECT_EQ(picture.At(centreX, bottom), kRed);
        EXPECT_EQ(picture.At(row.offsetX, bottom), kRed) << "bottom-left of the picture";
        EXPECT_EQ(picture.At(row.offsetX + 640 * row.scale - 1, top), kBlue) << "top-right of the picture";
        // Only looked at where a border exists; with offset 0 the neighbouring column would lie
        // outside the picture.
        if (row.offsetX > 0) {
            EXPECT_EQ(picture.At(row.offsetX - 1, bottom), kBlack) << "left border";
            EXPECT_EQ(picture.At(row.offsetX + 640 * row.scale, top), kBlack) << "right border";
        }
        if (row.offsetY > 0) {
            EXPECT_EQ(picture.At(centreX, top - 1), kBlack) << "top border";
            EXPECT_EQ(picture.At(centreX, bottom + 1), kBlack) << "bottom border";
        }
    }
}

TEST_F(SdlWindowTest, OpensOnlyWhenAskedAndAble) {
    const struct {
        const char* what;
        DisplayMode display;
        // Nothing needs to listen at ":99", as the dummy driver connects to no display; the
        // variable only has to be set for Auto to choose a window. Windowed opens one without it.
        std::optional<std::string> displayVariable;
        std::string driver;
        bool windowed;
        const char* logged;  // the one information line, or null for none
    } rows[] = {
        {"auto without a display", DisplayMode::Auto, std::nullopt, "dummy", false, "none found"},
        {"auto with a display", DisplayMode::Auto, ":99", "dummy", true, nullptr},
        {"headless with a display", DisplayMode::Headless, ":99", "dummy", false, nullptr},
        {"windowed without display variables", DisplayMode::Windowed, std::nullopt, "dummy", true, nullptr},
        {"windowed without video", DisplayMode::Windowed, ":99", "nonexistent", false,
         "video could not start"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        env.Set("DISPLAY", row.displayVariable);
        env.Set("SDL_VIDEODRIVER", row.driver);
        // Each row expects an exact number of entries, so those of the row before must be gone.
        log.Clear();
        EngineHost& h = NewHost(row.display);
        EXPECT_EQ(h.windowed(), row.windowed);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO) != 0, row.windowed) << "video runs only with a window";
        // Headless by request is silent. The line appears only when the host falls back to
        // headless on its own account.
        EXPECT_EQ(log.Count(LogType::Log, "running headless"), row.logged ? 1 : 0);
        if (row.logged) {
            EXPECT_TRUE(log.Contains(LogType::Log, row.logged));
        }
        EXPECT_EQ(log.entries().size(), row.logged ? 1u : 0u) << "nothing else is logged";

        RecordingConsumer consumer;
        h.SetInputConsumer(&consumer);
        h.SetFrameLimit(3);
        EXPECT_EQ(h.Run().frames, 3);
        EXPECT_EQ(consumer.pumps, row.windowed ? 3 : 0) << "a headless run has no events to give";
        if (row.windowed) {
            EXPECT_EQ(h.window()->framesPresented(), 3);
        }
        // The consumer is about to go out of scope, so the host must let go of its address first.
        h.SetInputConsumer(nullptr);
        host.reset();
        // Checked for the failed start too: an attempt that opens no window must not leave any SDL
        // subsystem running.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    }
}

}  // namespace
}  // namespace eng
