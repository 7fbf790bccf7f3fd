/*
 * Times the input phase together with queries by name, and one named query on its own. The first
 * benchmark registers the names, installs BusyDevice as the backend and connects four controllers;
 * each iteration then runs a phase, which takes in the device's events, and reads the buttons and
 * axes. No Engine is created: everything goes through static calls, so each benchmark resets
 * static state before it starts and after it ends.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/StaticState.h"
#include "engine/input/Input.h"
#include "engine/input/InputAxisTable.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSystem.h"

namespace {

using namespace eng;

// A device that presses and releases a few keys and moves every stick each frame.
class BusyDevice final : public InputBackend {
public:
    void Poll(InputFrame& frame, InputAxisTable& /*axes*/) override {
        ++_frame;
        // The counter goes up first, so the first poll is frame 1 and sends presses; even frames
        // send releases.
        const bool down = (_frame & 1) != 0;
        frame.Apply(InputEvent::KeyEvent(KeyCode::Space, down));
        frame.Apply(InputEvent::KeyEvent(KeyCode::RightArrow, down));
        for (int c = 1; c <= 4; ++c) {
            // The button index moves on every frame. As 15 is odd, a given button gets the
            // opposite event each time round: button 1 is pressed on frame 1, released on 16 and
            // pressed again on 31.
            frame.Apply(InputEvent::PadButton(c, _frame % 15, down));
            frame.Apply(InputEvent::PadAxis(c, 0, static_cast<float>(_frame % 100) / 100.0f));
        }
        frame.Apply(InputEvent::MouseMove(static_cast<float>(_frame % 640), 100.0f));
    }

private:
    int _frame = 0;
};

// The input phase of one frame with 4 players x 20 names (keyboard and controller entries) and four
// controllers, then 80 button queries and 24 axis queries by name.
void BM_InputFrame_4Players(benchmark::State& state) {
    ResetStaticState();
    std::vector<std::string> buttons;
    std::vector<std::string> axes;
    // Holds one key for each of the 14 buttons; the loop below indexes it without a check, so the
    // two sizes must match.
    const char* keys[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"};
    for (int p = 1; p <= 4; ++p) {
        const std::string player = "Player" + std::to_string(p) + "_";
        for (int i = 0; i < 14; ++i) {
            const std::string name = player + "Button" + std::to_string(i);
            Input::AddAxis(InputAxis::Button(
                name, keys[i], "joystick " + std::to_string(p) + " button " + std::to_string(i)));
            buttons.push_back(name);
        }
        for (const char* axis : {"Horizontal", "Vertical", "AimX", "AimY", "Zoom", "Turn"}) {
            const std::string name = player + axis;
            // Two entries share one name, but the name is stored once, giving 6 x 4 = 24 axis
            // queries.
            Input::AddAxis(InputAxis::Keys(name, "left", "right"));
            Input::AddAxis(InputAxis::Controller(name, 0, p));
            axes.push_back(name);
        }
    }
    buttons.resize(80, buttons.front());
    // Setup yields 4 x 14 = 56 names. The 24 added slots repeat names 0 to 23, replacing the
    // filler copies of the first name, so slot 56 is name 0 and slot 79 is name 23.
    for (std::size_t i = 56; i < 80; ++i) buttons[i] = buttons[i - 56];
    InputSystem::SetDeviceBackend(std::make_shared<BusyDevice>());
    InputFrame& frame = InputSystem::frame();
    for (int c = 1; c <= 4; ++c) frame.Apply(InputEvent::Connect(c, true));
    // An untimed phase first, so the work of the first one stays out of the figures.
    InputSystem::RunInputPhase(1.0f / 64);

    const std::size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        InputSystem::RunInputPhase(1.0f / 64);
        int pressed = 0;
        for (const std::string& name : buttons) pressed += Input::GetButton(name) ? 1 : 0;
        float sum = 0.0f;
        for (const std::string& name : axes) sum += Input::GetAxis(name);
        benchmark::DoNotOptimize(pressed);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocationsBefore) /
                           static_cast<double>(state.iterations()));
    ResetStaticState();
}
BENCHMARK(BM_InputFrame_4Players)->Unit(benchmark::kMicrosecond);

// One named query on its own.
void BM_InputNamedQuery(benchmark::State& state) {
    ResetStaticState();
    Input::AddAxis(InputAxis::Button("Player1_Jump", "space", "joystick 1 button 0"));
    const std::string name = "Player1_Jump";
    // Runs once, before the loop, so every query reads the same frame.
    InputSystem::RunInputPhase(1.0f / 64);
    for (auto _ : state) benchmark::DoNotOptimize(Input::GetButtonDown(name));
    ResetStaticState();
}
BENCHMARK(BM_InputNamedQuery);

}  // namespace
