#include "engine/backend/EngineHost.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/tween/Tweens.h"
#include "engine/ui/UISystems.h"

namespace eng {

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Sums of float steps rarely land exactly on a decimal limit (ten steps of 0.1 are just below 1).
constexpr double kLimitTolerance = 1e-9;

// The step of the first real frame, which has no previous frame to measure from.
double NominalPeriod() {
    const int fps = Application::targetFrameRate();
    return fps > 0 ? 1.0 / fps : 1.0 / 60.0;
}

}  // namespace

EngineHost::EngineHost() : EngineHost(SteadySeconds, SleepSeconds) {}

EngineHost::EngineHost(Clock clock, Sleeper sleeper)
    : _clock(std::move(clock)), _sleeper(std::move(sleeper)) {
    if (!_clock || !_sleeper) throw std::invalid_argument("EngineHost needs a clock and a sleeper");
    // The modules above the core add their per-phase work.
    SceneManager::Install(_engine);
    Resources::Install(_engine);
    Physics2D::Install(_engine);
    UISystems::Install(_engine);
    Tweens::Install(_engine);
    Animation::Install(_engine);
}

void EngineHost::UseFixedStep(double dt) {
    if (!(dt > 0.0)) throw std::invalid_argument("EngineHost: the fixed step must be positive");
    _fixedStep = dt;
    _engine.clocks().realClock = nullptr;
}

void EngineHost::UseRealTime() { _fixedStep.reset(); }

EngineHost::RunResult EngineHost::Run() {
    RunResult result;
    Clocks& clocks = _engine.clocks();
    const double startTime = clocks.unscaledTime;
    auto done = [&] {
        if (_engine.hasQuit()) return true;
        if (_frameLimit && result.frames >= *_frameLimit) return true;
        return _secondsLimit && clocks.unscaledTime - startTime >= *_secondsLimit - kLimitTolerance;
    };
    auto finish = [&] {
        result.gameTime = clocks.unscaledTime - startTime;
        result.quit = _engine.hasQuit();
        return result;
    };
    if (done()) return finish();

    if (_fixedStep) {
        do {
            _engine.Step(*_fixedStep);
            ++result.frames;
        } while (!done());
        return finish();
    }

    double frameStart = _clock();
    if (!clocks.realClock) {
        clocks.realClock = _clock;
        clocks.realStart = frameStart;
    }
    double previousStart = frameStart - NominalPeriod();
    double nextStart = frameStart;  // when the next frame is due, while a frame rate is held
    while (true) {
        const double dt = frameStart > previousStart ? frameStart - previousStart : 0.0;
        previousStart = frameStart;
        _engine.Step(dt);
        ++result.frames;
        if (done()) break;

        const int fps = Application::targetFrameRate();
        double now = _clock();
        if (fps > 0) {
            const double period = 1.0 / fps;
            // Deadlines advance by whole periods so sleeping late does not slow the average rate; a loop
            // more than a frame behind starts again from now instead of racing to catch up.
            nextStart += period;
            if (nextStart < now - period) nextStart = now;
            if (nextStart > now) {
                _sleeper(nextStart - now);
                now = _clock();
            }
        } else {
            nextStart = now;
        }
        frameStart = now;
    }
    return finish();
}

}  // namespace eng
