#include "engine/ui/UISystems.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UIInputSource.h"

namespace eng {

namespace {

constexpr const char* kEventSystemName = "ui.events";

bool Installed(Engine& engine) {
    const auto& systems = engine.internals().systems[static_cast<std::size_t>(Phase::Update)][0];
    return std::any_of(systems.begin(), systems.end(),
                       [](const Engine::Internals::System& s) { return s.name == kEventSystemName; });
}

}  // namespace

void UISystems::Install(Engine& engine) {
    // Once per engine: the host and a test may both ask.
    if (Installed(engine)) return;
    engine.AddSystem(
        Phase::Update, kEventSystemName,
        [] {
            if (EventSystem* system = EventSystem::current().Get()) system->Process();
        },
        Engine::SystemOrder::Before);
    InstallLayout(engine);
    // The render phase draws the root canvases after the layout pass has rebuilt them.
    RenderSystem::SetCanvasSource(
        [](std::vector<const CanvasDrawList*>& out) { Canvas::GetRootDrawLists(out); });
    engine.AddSystem(Phase::Gui, "ui.gui", [&engine] { GUI::RunPasses(engine); });
    // After the GUI has read this frame's presses too.
    engine.AddSystem(
        Phase::EndOfFrame, "ui.input", [] { UIInputSource::current().EndFrame(); },
        Engine::SystemOrder::Before);
}

}  // namespace eng
