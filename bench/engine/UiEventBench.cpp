/*
 * Times two per-frame jobs of the user interface on their own: the event system handling a moving
 * mouse, and the GUI passes over a panel of controls. Both benchmarks clear the static state
 * before they make an Engine, install a scripted input source, build their scene and take one
 * Step, which keeps first-frame work out of the timing. The timed loops then call the job directly
 * instead of stepping the engine.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/StaticState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UIInputSource.h"
#include "engine/ui/UISystems.h"

namespace {

using namespace eng;

// One event-system frame with the mouse moving over an overlay canvas of 1,000 raycast-target graphics
// (a 40 × 25 grid of 16 × 14 px boxes over the 640 × 360 screen): raycast, hover changes and drag checks.
void BM_EventSystemFrame_1000Graphics(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    auto input = std::make_shared<ScriptedUIInputSource>();
    UIInputSource::SetCurrent(input);
    const Ref<EventSystem> system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    const Ref<GameObject> canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    const Ref<Canvas> canvas = canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<GraphicRaycaster>();
    canvas->UpdateRootPlacement();
    for (int i = 0; i < 1000; ++i) {
        const Ref<GameObject> go = GameObject::Create("G" + std::to_string(i));
        const Ref<RectTransform> rt = go->AddComponent<RectTransform>();
        rt->SetParent(canvasObject->transform(), false);
        rt->SetAnchorMin(Vector2::zero());
        rt->SetAnchorMax(Vector2::zero());
        rt->SetPivot(Vector2::zero());
        rt->SetSizeDelta({16.0f, 14.0f});
        // Box 41 is in column 1 of row 1, at (16, 14.4). Rows are 14.4 apart so that 25 of them
        // fill 360, which leaves a gap of 0.4 between the 14-high boxes.
        rt->SetAnchoredPosition({static_cast<float>(i % 40) * 16.0f, static_cast<float>(i / 40) * 14.4f});
        go->AddComponent<Graphic>();
    }
    engine.Step();
    float x = 0.0f;
    for (auto _ : state) {
        // x climbs by 7 up to 630 and then restarts at 0. With y fixed at 180 the pointer stays
        // inside row 12 (172.8 to 186.8), and while climbing it enters a new box every two or
        // three moves.
        x = x >= 630.0f ? 0.0f : x + 7.0f;
        input->MoveMouse({x, 180.0f});
        system->Process();
        input->EndFrame();
    }
}
BENCHMARK(BM_EventSystemFrame_1000Graphics)->Unit(benchmark::kMicrosecond);

// Draws 25 rows of a label and a button, the last at y = 336. ClobberMemory runs only when a
// button reports a click.
class GuiPanel : public MonoBehaviour {
    ENG_COMPONENT(GuiPanel, MonoBehaviour)
public:
    void OnGUI() override {
        for (int i = 0; i < 25; ++i) {
            const float y = static_cast<float>(i) * 14.0f;
            GUI::Label(Rect(10.0f, y, 200.0f, 14.0f), "Score: 12345");
            if (GUI::Button(Rect(220.0f, y, 80.0f, 14.0f), "Go")) benchmark::ClobberMemory();
        }
    }
};

// The GUI passes of a frame without input (layout and repaint) over 25 labels and 25 buttons.
void BM_GuiRepaint_50Controls(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    UIInputSource::SetCurrent(std::make_shared<ScriptedUIInputSource>());
    GameObject::Create("Gui")->AddComponent<GuiPanel>();
    engine.Step();
    for (auto _ : state) GUI::RunPasses(engine);
}
BENCHMARK(BM_GuiRepaint_50Controls)->Unit(benchmark::kMicrosecond);

}  // namespace
