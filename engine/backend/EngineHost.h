#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace eng {

class SdlEventConsumer;
class SdlInputBackend;
class SdlWindow;

/// Whether a run shows a window.
enum class DisplayMode {
    /// A window when DISPLAY or WAYLAND_DISPLAY is set and one opens; headless otherwise.
    Auto,
    /// A window whenever one opens, display variables or not; headless when none does.
    Windowed,
    /// Never a window.
    Headless,
};

/// How an EngineHost runs, chosen by its caller.
struct RunSettings {
    DisplayMode display = DisplayMode::Auto;
    /// Window pixels per back-buffer pixel (≥ 1); lowered while the window is too small.
    int scale = 2;
    RenderingMode rendering = RenderingMode::Full;
};

/// Owns an engine and runs its frames: in real time (dt measured with a monotonic clock, sleeping to
/// hold Application::targetFrameRate()) or in fixed steps of game time (unpaced, or paced to the wall
/// clock). A run
/// ends once the engine has quit, or at the frame or seconds limit. With a window, its events are pumped
/// in the input phase and the back buffer is presented at the end of each frame.
class EngineHost {
public:
    using Settings = RunSettings;

    /// Monotonic seconds.
    using Clock = std::function<double()>;
    /// Blocks for that many seconds.
    using Sleeper = std::function<void(double)>;

    struct RunResult {
        int frames = 0;
        double gameTime = 0.0;  // unscaled seconds stepped
        bool quit = false;      // the engine ran its quit sequence
    };

    /// Real time on the system's steady clock; default settings (automatic display, full rendering).
    EngineHost();
    explicit EngineHost(const Settings& settings);
    EngineHost(Clock clock, Sleeper sleeper);
    /// Installs the engine's modules (Engine::Install: scenes, resources, 2D physics, interface, input,
    /// tweens, animation, audio, rendering), then opens the window the settings ask for. A scale below 1
    /// or a missing clock or sleeper is refused with std::invalid_argument.
    EngineHost(const Settings& settings, Clock clock, Sleeper sleeper);
    /// Closes the window (releasing SDL's video), then frees the engine.
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    Engine& engine() { return _engine; }
    const Settings& settings() const { return _settings; }

    /// The open window; null when the run is headless.
    SdlWindow* window() { return _window.get(); }
    bool windowed() const { return _window != nullptr; }
    /// The one receiver of the window's input events (null for none). It is not owned and must stay
    /// alive while set; a headless run has no events to give it.
    void SetInputConsumer(SdlEventConsumer* consumer) { _inputConsumer = consumer; }
    SdlEventConsumer* inputConsumer() const { return _inputConsumer; }

    /// How fixed steps meet the wall clock.
    enum class Pacing {
        /// As fast as the frames run: no clock is read and nothing sleeps.
        None,
        /// One step per dt of wall time; a frame that runs late delays the next instead of merging or
        /// skipping steps, and a run more than a step behind starts its schedule again from now.
        WallClock,
    };

    /// Steps of exactly dt seconds (> 0) of game time; the engine keeps its test clock, so real time
    /// follows unscaled time whatever the pacing.
    void UseFixedStep(double dt, Pacing pacing = Pacing::None);
    void UseRealTime();
    bool fixedStep() const { return _fixedStep.has_value(); }
    Pacing pacing() const { return _pacing; }

    /// Stop after that many frames of this run; empty for no limit.
    void SetFrameLimit(std::optional<int> frames) { _frameLimit = frames; }
    /// Stop once this run has stepped that many unscaled seconds; empty for no limit.
    void SetSecondsLimit(std::optional<double> seconds) { _secondsLimit = seconds; }

    /// Runs frames until the engine has quit or a limit is reached. Without a limit and without a quit
    /// it runs forever.
    RunResult Run();

private:
    void OpenWindow();
    /// Moves `nextStart` on by one period and sleeps until then; returns the clock after the wait.
    double WaitForNextStart(double& nextStart, double period);

    Settings _settings;
    // Declared before the window, so the window closes first.
    Engine _engine;
    std::unique_ptr<SdlWindow> _window;
    SdlEventConsumer* _inputConsumer = nullptr;
    std::shared_ptr<SdlInputBackend> _sdlInput;
    Clock _clock;
    Sleeper _sleeper;
    std::optional<double> _fixedStep;
    Pacing _pacing = Pacing::None;
    std::optional<int> _frameLimit;
    std::optional<double> _secondsLimit;
};

}  // namespace eng
