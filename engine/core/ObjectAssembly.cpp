/*
 * Passes the steps of building a game object on to detail::EngineAccess, using the engine given by
 * the caller instead of the current one, and returns each resulting pointer as a reference.
 */
#include "engine/core/ObjectAssembly.h"

#include <utility>

#include "engine/core/EngineInternals.h"

namespace eng {

GameObject& ObjectAssembly::CreateGameObjectIn(Engine& engine, std::string name, Transform* parent,
                                               bool activeSelf) {
    return *detail::EngineAccess::CreateGameObjectIn(engine, std::move(name), parent, activeSelf);
}

Transform& ObjectAssembly::ReplaceTransform(Engine& engine, GameObject& object, const TypeInfo& type) {
    return *detail::EngineAccess::ReplaceTransform(engine, object, type);
}

Component& ObjectAssembly::AttachComponent(Engine& engine, GameObject& object, const TypeInfo& type) {
    return *detail::EngineAccess::AttachComponent(engine, object, type);
}

}  // namespace eng
