/*
 * Holds two tables of factories keyed by string, one for registered paths and one for built-ins,
 * and makes an object when its key is first loaded. Both kinds of load go through LoadFrom, which
 * runs the factory, names the result and caches it. Asynchronous loads are queued with their frame
 * number and finished by a system that the constructor adds to the engine. The tables and the
 * queue live in one static state reached through S().
 */
#include "engine/resources/Resources.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"

namespace eng {

namespace {

// An empty handle means the object was not made yet or was unloaded; the next load then runs the
// factory.
struct Entry {
    Resources::Factory factory;
    Ref<Object> cached;
};

struct State {
    OrderedMap<std::string, Entry, Ordinal> entries;
    OrderedMap<std::string, Entry, Ordinal> builtins;
    struct Pending {
        std::string path;
        int frame;  // requested in this frame; done in phase 6 of a later one
        std::shared_ptr<ResourceRequest> request;
    };
    std::vector<Pending> requests;
};

State& S() {
    static StaticState<State> state;
    return state.get();
}

// "Items/Sword" gives "Sword"; a path without a slash comes back whole. The view points into the
// caller's text.
std::string_view LastSegment(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

Ref<Object> LoadFrom(OrderedMap<std::string, Entry, Ordinal>& table, std::string_view path) {
    const std::string key(path);
    Entry* entry = table.Find(key);
    if (entry == nullptr) return {};
    if (!entry->cached) {
        Ref<Object> made;
        try {
            // A copy: a factory may register (or load) other resources, which can move the table's
            // entries while it runs.
            const Resources::Factory factory = entry->factory;
            made = factory();
        } catch (const ScriptError& error) {
            Debug::LogException(error);
            return {};
        }
        // A null result fails the cast and is simply not named.
        if (auto* asset = dynamic_cast<ScriptableObject*>(made.Get())) {
            asset->SetName(std::string(LastSegment(path)));
        }
        // Looked up again because the pointer from before the factory call may be stale. If the
        // key is gone, the caller still gets the object, uncached.
        entry = table.Find(key);
        if (entry == nullptr) return made;
        // A nested load of this path while the factory ran cached its own copy: keep the first.
        if (!entry->cached) entry->cached = made;
    }
    return entry->cached;
}

}  // namespace

void ResourceRequest::Complete(Ref<Object> asset) {
    // Both fields are set before the handlers run, so a handler sees a finished request.
    _asset = asset;
    _done = true;
    try {
        completed.Invoke(*this);
    } catch (const ScriptError& error) {
        Debug::LogException(error);
    }
}

Resources::Resources(Engine& engine) {
    engine.AddSystem(
        Phase::Routines, "resource requests",
        [] {
            State& state = S();
            const int frame = Time::frameCount();
            // Due requests leave the queue before any is completed, because a factory or handler
            // may call LoadAsync and grow the queue. A request made in frame 10 is kept in frame
            // 10 and taken in frame 11.
            std::vector<State::Pending> due;
            std::erase_if(state.requests, [&](State::Pending& pending) {
                if (pending.frame >= frame) return false;
                due.push_back(std::move(pending));
                return true;
            });
            for (State::Pending& pending : due) pending.request->Complete(Load(pending.path));
        },
        Engine::SystemOrder::Before);
}

void Resources::Register(std::string path, Factory factory) {
    S().entries.Set(std::move(path), {std::move(factory), {}});
}

void Resources::RegisterBuiltin(std::string name, Factory factory) {
    S().builtins.Set(std::move(name), {std::move(factory), {}});
}

Ref<Object> Resources::Load(std::string_view path) { return LoadFrom(S().entries, path); }

Ref<Object> Resources::LoadBuiltin(std::string_view name) { return LoadFrom(S().builtins, name); }

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest>();
    // The queue shares ownership, so the load completes even if the caller drops the request. A
    // missing path is not reported here; it completes with a null asset.
    S().requests.push_back({std::string(path), Time::frameCount(), request});
    return request;
}

void Resources::UnloadAsset(Ref<Object> asset) {
    for (auto& table : {&S().entries, &S().builtins}) {
        for (auto& [path, entry] : *table) {
            // The liveness test keeps entries that were never loaded from matching a null
            // argument.
            if (entry.cached.IsAlive() && entry.cached == asset) {
                if (Object* object = entry.cached.Get()) Engine::current().DestroyImmediate(*object);
                entry.cached = {};
            }
        }
    }
}

std::vector<std::string> Resources::PathsUnder(std::string_view folder) {
    std::string prefix(folder);
    // "Items" becomes "Items/", so "ItemsOld/Axe" does not match. An empty folder keeps an empty
    // prefix, which matches every path.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::string> paths;
    for (const auto& [path, entry] : S().entries) {
        if (path.compare(0, prefix.size(), prefix) == 0) paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

void Resources::ThrowWrongType(std::string_view path) {
    throw InvalidCastError("The resource '" + std::string(path) + "' is not of the requested type");
}

}  // namespace eng
