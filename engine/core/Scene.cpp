/*
 * Answers questions about a scene by looking its handle up in the current engine on every call, so
 * nothing is cached here. When the lookup fails, callers get neutral values (empty name, index -1,
 * zero roots) instead of an error.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {

const SceneData* Data(int handle) {
    Engine* engine = Engine::currentOrNull();
    return engine == nullptr || handle == 0 ? nullptr : detail::EngineAccess::FindScene(*engine, handle);
}

// Gives name() an object that outlives the call when the lookup fails, since it returns a
// reference.
const std::string kNoName;

}  // namespace

bool Scene::IsValid() const { return Data(_handle) != nullptr; }

const std::string& Scene::name() const {
    const SceneData* data = Data(_handle);
    return data != nullptr ? data->name : kNoName;
}

int Scene::buildIndex() const {
    const SceneData* data = Data(_handle);
    return data != nullptr ? data->buildIndex : -1;
}

bool Scene::isLoaded() const {
    const SceneData* data = Data(_handle);
    return data != nullptr && data->loaded;
}

int Scene::rootCount() const {
    const SceneData* data = Data(_handle);
    return data != nullptr ? static_cast<int>(data->roots.size()) : 0;
}

void Scene::GetRootGameObjects(std::vector<Ref<GameObject>>& roots) const {
    // Cleared before the lookup, so an unresolved handle leaves the caller's vector empty instead
    // of holding old roots.
    roots.clear();
    if (const SceneData* data = Data(_handle)) {
        for (GameObject* root : data->roots) roots.emplace_back(root);
    }
}

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const {
    std::vector<Ref<GameObject>> roots;
    GetRootGameObjects(roots);
    return roots;
}

}  // namespace eng
