// Find.h comes in at the end of GameObject.h, where the types its templates use are complete.
#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"

namespace eng::detail {

const std::vector<Object*>& CreationOrder() { return EngineAccess::CreationOrder(Engine::current()); }

void FindComponents(const TypeInfo& type, std::vector<Component*>& found, bool firstOnly) {
    EngineAccess::FindComponents(Engine::current(), type, found, firstOnly);
}

std::vector<Component*>& FindScratch() {
    thread_local std::vector<Component*> scratch;
    return scratch;
}

}  // namespace eng::detail
