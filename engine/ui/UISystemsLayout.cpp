#include "engine/core/Engine.h"
#include "engine/ui/UILayoutPass.h"
#include "engine/ui/UISystems.h"

namespace eng {

// ---- layout pass registration (owned by the layout side) ----
void UISystems::AddLayoutSystems(Engine& engine) {
    // Before the cameras draw, so they see this frame's layout and geometry.
    engine.AddSystem(
        Phase::Render, "ui.layout", [] { UILayoutPass::Run(); }, Engine::SystemOrder::Before);
}
// ---- end of layout pass registration ----

}  // namespace eng
