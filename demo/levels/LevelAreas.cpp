/*
 * Keeps a table from area name to builder for the current run. Registering goes through the same
 * lookup callers use, so a name keeps its first builder and an empty function is turned away
 * before it is stored.
 */
#include "demo/levels/LevelAreas.h"

#include <functional>
#include <map>
#include <utility>

#include "engine/core/StaticState.h"

namespace demo::levels {

namespace {

using BuilderMap = std::map<std::string, AreaBuilder, std::less<>>;

BuilderMap& Builders() {
    static eng::StaticState<BuilderMap> builders;
    return builders.get();
}

}  // namespace

void RegisterAreaBuilder(const std::string& name, AreaBuilder builder) {
    if (HasAreaBuilder(name) || !builder) return;
    Builders().emplace(name, std::move(builder));
}

bool HasAreaBuilder(std::string_view name) { return FindAreaBuilder(name) != nullptr; }

const AreaBuilder* FindAreaBuilder(std::string_view name) {
    const BuilderMap& builders = Builders();
    const auto found = builders.find(name);
    // Points into the map's node, which later registrations do not move.
    return found == builders.end() ? nullptr : &found->second;
}

}  // namespace demo::levels
