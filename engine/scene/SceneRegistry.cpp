/*
 * Keeps the build list as a vector of named scene builders, where an entry's position is its build
 * index and names are found by linear search. Entries are only appended here, so an index keeps
 * its meaning as scenes are added.
 */
#include "engine/scene/SceneRegistry.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"

namespace eng {

namespace {

struct Entry {
    std::string name;
    SceneBuilder builder;
};

std::vector<Entry>& Entries() {
    static StaticState<std::vector<Entry>> entries;
    return entries.get();
}

}  // namespace

bool SceneRegistry::Add(std::string name, SceneBuilder builder) {
    if (name.empty() || IndexOf(name) >= 0) {
        Debug::LogError("A scene named '" + name +
                        "' cannot be added to the build list twice or without a name");
        return false;
    }
    Entries().push_back({std::move(name), std::move(builder)});
    return true;
}

int SceneRegistry::Count() { return static_cast<int>(Entries().size()); }

int SceneRegistry::IndexOf(std::string_view name) {
    const auto& entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string SceneRegistry::NameAt(int index) {
    if (index < 0 || index >= Count()) return {};
    return Entries()[static_cast<std::size_t>(index)].name;
}

const SceneBuilder* SceneRegistry::BuilderAt(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    // Points into the vector's own storage, so the pointer holds only until a later Add makes the
    // vector reallocate.
    return &Entries()[static_cast<std::size_t>(index)].builder;
}

}  // namespace eng
