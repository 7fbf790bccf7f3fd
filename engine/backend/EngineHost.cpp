#include "engine/backend/EngineHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/backend/SdlAudioDevice.h"
#include "engine/backend/SdlInputBackend.h"
#include "engine/backend/SdlWindow.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/net/WebRequest.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/NavMeshAgents.h"
#include "engine/physics3d/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/devicecamera/WebCamTexture.h"
#include "engine/services/haptics/HapticsOutput.h"
#include "engine/services/pathfinding/Pathfinding.h"
#include "engine/services/social/Social.h"
#include "engine/services/timeline/Timeline.h"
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

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// The step of the first real frame, which has no previous frame to measure from.
double NominalPeriod() {
    const int fps = Application::targetFrameRate();
    return fps > 0 ? 1.0 / fps : 1.0 / 60.0;
}

}  // namespace

EngineHost::EngineHost() : EngineHost(Settings{}) {}

EngineHost::EngineHost(const Settings& settings) : EngineHost(settings, SteadySeconds, SleepSeconds) {}

EngineHost::EngineHost(Clock clock, Sleeper sleeper)
    : EngineHost(Settings{}, std::move(clock), std::move(sleeper)) {}

EngineHost::EngineHost(const Settings& settings, Clock clock, Sleeper sleeper)
    : _settings(settings), _clock(std::move(clock)), _sleeper(std::move(sleeper)) {
    if (!_clock || !_sleeper) throw std::invalid_argument("EngineHost needs a clock and a sleeper");
    if (_settings.scale < 1) throw std::invalid_argument("EngineHost: the scale must be 1 or more");
    // The modules above the core add their per-phase work; systems of one phase run in this order.
    _engine.Install<SceneManager>();
    _engine.Install<Resources>();
    _engine.Install<Physics2D>();
    _engine.Install<Physics>();
    _engine.Install<NavMeshAgents>();
    _engine.Install<UISystems>();
    _engine.Install<InputSystem>();
    InputSystem::SetPointerPicker(PickColliderUnderPointer);
    _engine.Install<Tweens>();
    _engine.Install<Timeline>();  // before the animators
    _engine.Install<Animation>();
    _engine.Install<ParticleSystems>();
    _engine.Install<Audio>();
    _engine.Install<WebRequests>();
    _engine.Install<RenderSystem>(_settings.rendering);
    // The outside services, answering on the main thread.
    _engine.Install<Pathfinding>();
    _engine.Install<Social>();
    _engine.Install<DeviceCamera>();
    OpenWindow();
    // A player hears the game; headless runs and tests keep the virtual device.
    if (_window) SdlAudioDevice::Use(_engine);
}

EngineHost::~EngineHost() {
    if (_sdlInput) HapticsOutput::Set(nullptr);
    InputSystem::SetDeviceBackend(nullptr);
    _inputConsumer = nullptr;
    _sdlInput.reset();
}

void EngineHost::OpenWindow() {
    switch (_settings.display) {
        case DisplayMode::Headless:
            return;
        case DisplayMode::Auto:
            if (!HasDisplay()) {
                Debug::Log("Display: none found (DISPLAY and WAYLAND_DISPLAY are unset); running headless");
                return;
            }
            break;
        case DisplayMode::Windowed:
            break;
    }
    _window = SdlWindow::Open(Screen::width(), Screen::height(), _settings.scale, Application::productName());
    if (!_window) return;
    // Keyboard, mouse, controllers and touches come from the window's events.
    _sdlInput = std::make_shared<SdlInputBackend>([this] {
        const Presenter& p = _window->presenter();
        return ScreenMapping{p.scale(),        p.offsetX(),      p.offsetY(),      p.bufferWidth(),
                             p.bufferHeight(), _window->width(), _window->height()};
    });
    SetInputConsumer(_sdlInput.get());
    InputSystem::SetDeviceBackend(_sdlInput);
    // Haptic feedback and vibration are felt through the first controller's rumble, when one is open.
    HapticsOutput::Set([input = std::weak_ptr<SdlInputBackend>(_sdlInput)](float strength, int durationMs) {
        const std::shared_ptr<SdlInputBackend> backend = input.lock();
        _SDL_GameController* controller = backend ? backend->controller(1) : nullptr;
        if (controller == nullptr) return;
        const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
        SDL_GameControllerRumble(controller, level, level, static_cast<Uint32>(std::max(durationMs, 0)));
    });
    // The window's events come before the engine's own input work; the present after everything else of
    // the frame, composition included.
    _engine.AddSystem(
        Phase::Input, "window.events",
        [this] {
            if (_window) _window->PumpEvents(_engine, _inputConsumer);
        },
        Engine::SystemOrder::Before);
    _engine.AddSystem(
        Phase::EndOfFrame, "window.present",
        [this] {
            if (_window) _window->Present(RenderSystem::screen());
        },
        Engine::SystemOrder::After);
}

void EngineHost::UseFixedStep(double dt, Pacing pacing) {
    if (!(dt > 0.0)) throw std::invalid_argument("EngineHost: the fixed step must be positive");
    _fixedStep = dt;
    _pacing = pacing;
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

    if (_fixedStep && _pacing == Pacing::None) {
        do {
            _engine.Step(*_fixedStep);
            ++result.frames;
        } while (!done());
        return finish();
    }
    if (_fixedStep) {
        // Every frame steps exactly the fixed step; the clock only decides when it starts.
        double nextStart = _clock();
        while (true) {
            _engine.Step(*_fixedStep);
            ++result.frames;
            if (done()) break;
            WaitForNextStart(nextStart, *_fixedStep);
        }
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
        if (fps > 0) {
            frameStart = WaitForNextStart(nextStart, 1.0 / fps);
        } else {
            nextStart = _clock();
            frameStart = nextStart;
        }
    }
    return finish();
}

double EngineHost::WaitForNextStart(double& nextStart, double period) {
    double now = _clock();
    // Deadlines advance by whole periods so sleeping late does not slow the average rate; a loop more
    // than a period behind starts again from now instead of racing to catch up.
    nextStart += period;
    if (nextStart < now - period) nextStart = now;
    if (nextStart > now) {
        _sleeper(nextStart - now);
        now = _clock();
    }
    return now;
}

}  // namespace eng
