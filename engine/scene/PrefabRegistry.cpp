/*
 * Maps names to builder functions and runs a builder on the first Get of its name. Add only stores
 * the builder, so nothing is created at registration. Later calls to Get return the same asset for
 * as long as its handle stays alive.
 */
#include "engine/scene/PrefabRegistry.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/scene/Prefab.h"

namespace eng {

namespace {

struct Entry {
    PrefabRegistry::Builder builder;
    Ref<GameObject> built;  // reads null again under a new engine, which then builds its own
};

OrderedMap<std::string, Entry, Ordinal>& Entries() {
    static StaticState<OrderedMap<std::string, Entry, Ordinal>> entries;
    return entries.get();
}

}  // namespace

// The first registration of a name stands; a later one does not replace its builder.
bool PrefabRegistry::Add(std::string name, Builder builder) {
    if (name.empty() || Entries().Contains(name)) {
        Debug::LogError("A prefab named '" + name + "' cannot be registered twice or without a name");
        return false;
    }
    Entries().Add(std::move(name), Entry{std::move(builder), {}});
    return true;
}

bool PrefabRegistry::Contains(std::string_view name) { return Entries().Contains(std::string(name)); }

Ref<GameObject> PrefabRegistry::Get(std::string_view name) {
    Entry* entry = Entries().Find(std::string(name));
    if (entry == nullptr) {
        Debug::LogError("No prefab named '" + std::string(name) + "' is registered");
        return {};
    }
    if (!entry->built) {
        // Stored before the builder runs, so a builder that asks for its own name gets the
        // unfinished root instead of recursing.
        entry->built = CreatePrefabAsset(std::string(name));
        try {
            entry->builder(*entry->built);
        } catch (const ScriptError& error) {
            // The root stays cached as far as it was filled, and the builder is not retried on the
            // next Get.
            Debug::LogException(error);
        }
    }
    return entry->built;
}

}  // namespace eng
