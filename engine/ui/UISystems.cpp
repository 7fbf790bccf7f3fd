#include "engine/ui/UISystems.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UIInputSource.h"

namespace eng {

UISystems::UISystems(Engine& engine) {
    engine.AddSystem(
        Phase::Update, "ui.events",
        [] {
            if (EventSystem* system = EventSystem::current().Get()) system->Process();
        },
        Engine::SystemOrder::Before);
    AddLayoutSystems(engine);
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
