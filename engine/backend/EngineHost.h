#pragma once

#include <functional>
#include <optional>

#include "engine/core/Engine.h"

namespace eng {

/// Owns an engine and runs its frames: in real time (dt measured with a monotonic clock, sleeping to
/// hold Application::targetFrameRate()) or in fixed steps of game time (no clock, no sleeping). A run
/// ends once the engine has quit, or at the frame or seconds limit.
class EngineHost {
public:
    /// Monotonic seconds.
    using Clock = std::function<double()>;
    /// Blocks for that many seconds.
    using Sleeper = std::function<void(double)>;

    struct RunResult {
        int frames = 0;
        double gameTime = 0.0;  // unscaled seconds stepped
        bool quit = false;      // the engine ran its quit sequence
    };

    /// Real time on the system's steady clock.
    EngineHost();
    EngineHost(Clock clock, Sleeper sleeper);
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    Engine& engine() { return _engine; }

    /// Steps of exactly dt seconds (> 0): no clock is read and nothing sleeps; the engine keeps its test
    /// clock, so real time follows unscaled time.
    void UseFixedStep(double dt);
    void UseRealTime();
    bool fixedStep() const { return _fixedStep.has_value(); }

    /// Stop after that many frames of this run; empty for no limit.
    void SetFrameLimit(std::optional<int> frames) { _frameLimit = frames; }
    /// Stop once this run has stepped that many unscaled seconds; empty for no limit.
    void SetSecondsLimit(std::optional<double> seconds) { _secondsLimit = seconds; }

    /// Runs frames until the engine has quit or a limit is reached. Without a limit and without a quit
    /// it runs forever.
    RunResult Run();

private:
    Engine _engine;
    Clock _clock;
    Sleeper _sleeper;
    std::optional<double> _fixedStep;
    std::optional<int> _frameLimit;
    std::optional<double> _secondsLimit;
};

}  // namespace eng
