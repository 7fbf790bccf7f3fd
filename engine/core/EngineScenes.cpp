/*
 * Holds scenes as records found by handle, where 0 stands for no scene. Membership is kept on both
 * sides, in the scene's list of roots and in each root's _scene, so code that moves a root must
 * change both. BeginSceneBuild and EndSceneBuild bracket the making of a scene, and UnloadScene
 * runs the callbacks for its contents before taking them out of the object table.
 */
#include <algorithm>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

// The scene list: scenes as containers of roots, the kept scene, building a scene as one wake batch, and
// unloading.

int Engine::CreateScene(std::string name, int buildIndex) {
    SceneData scene;
    scene.handle = _internals->nextSceneHandle++;
    scene.name = std::move(name);
    scene.buildIndex = buildIndex;
    _internals->scenes.push_back(std::move(scene));
    return _internals->scenes.back().handle;
}

SceneData& Engine::SceneFor(int handle) {
    for (SceneData& scene : _internals->scenes) {
        if (scene.handle == handle) return scene;
    }
    throw ArgumentError("Unknown scene");
}

SceneData* Engine::FindScene(int handle) {
    for (SceneData& scene : _internals->scenes) {
        if (scene.handle == handle) return &scene;
    }
    return nullptr;
}

void Engine::SetActiveScene(int handle) {
    if (FindScene(handle) != nullptr) _activeScene = handle;
}

// Made on first use; later calls return the stored handle.
int Engine::keptScene() {
    if (_internals->keptScene == 0) _internals->keptScene = CreateScene("DontDestroyOnLoad", -1);
    return _internals->keptScene;
}

void Engine::MoveToScene(GameObject& root, int handle) {
    // Scene lists hold roots only, so a child is left alone. A root already in the scene returns
    // too, which keeps its place among its siblings.
    if (root._transform->_parent != nullptr || root._scene == handle) return;
    if (root._scene != 0) std::erase(SceneFor(root._scene).roots, &root);
    root._scene = handle;
    SceneFor(handle).roots.push_back(&root);
}

void Engine::BeginSceneBuild(int handle) {
    SceneFor(handle);  // must exist
    _internals->buildingScene = handle;
}

void Engine::EndSceneBuild() {
    const int handle = _internals->buildingScene;
    // Cleared before waking, so no build is open when WakeTrees starts.
    _internals->buildingScene = 0;
    if (handle == 0) return;
    // A copy, so changes to the scene's list during the wake cannot disturb the one being walked.
    const std::vector<GameObject*> roots = SceneFor(handle).roots;
    WakeTrees(roots);
}

void Engine::UnloadScene(int handle) {
    SceneData* scene = FindScene(handle);
    if (scene == nullptr) return;
    std::vector<GameObject*> objects;
    for (GameObject* root : scene->roots) detail::CollectPreOrder(*root, objects);
    std::vector<Component*> components;
    for (GameObject* object : objects) {
        // Everything is marked before the first callback, so none of them finds part of the scene
        // still unmarked.
        object->_state = Object::State::PendingDestroy;
        for (Component* component : object->_components) {
            component->_state = Object::State::PendingDestroy;
            components.push_back(component);
        }
    }
    // Each pass in creation order: OnDisable, the notifications, then OnDestroy.
    std::sort(components.begin(), components.end(),
              [](const Component* a, const Component* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    // Ids rise with creation, so they give the order. Roots 5 and 7, with 9 a child of 5, are
    // collected as 5, 9, 7 and sorted to 5, 7, 9.
    std::sort(objects.begin(), objects.end(), [](const GameObject* a, const GameObject* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    auto& destroying = _internals->destroying;
    // Remembers the old length so that only this call's entries go at the end: with 2 present and
    // 3 added, the list returns to 2.
    const std::size_t mark = destroying.size();
    destroying.insert(destroying.end(), objects.begin(), objects.end());
    destroying.insert(destroying.end(), components.begin(), components.end());
    for (Component* component : components) DisableIfNotified(*component);
    for (EngineObserver* observer : detail::ObserverPass(*_internals)) {
        for (Component* component : components) observer->OnObjectDestroying(*component);
        for (GameObject* object : objects) observer->OnObjectDestroying(*object);
    }
    for (Component* component : components) {
        SendOnDestroy(*component);
    }
    destroying.resize(mark);
    // Destroy requests for what goes with the scene are void; those elsewhere stay.
    std::unordered_set<const Object*> gone(objects.begin(), objects.end());
    gone.insert(components.begin(), components.end());
    std::erase_if(_internals->pendingDestroy, [&](const Object* o) { return gone.count(o) > 0; });
    // Unregister leaves the memory to the graveyard, so the pointers gathered above stay valid
    // through both loops.
    for (Component* component : components) {
        Forget(*component);
        Unregister(*component);
    }
    for (GameObject* object : objects) Unregister(*object);
    // Found again by handle, as `scene` was taken before the callbacks and they may have changed
    // the list.
    std::erase_if(_internals->scenes, [handle](const SceneData& s) { return s.handle == handle; });
    if (_activeScene == handle) _activeScene = 0;
}

std::vector<int> Engine::loadedScenes() const {
    std::vector<int> handles;
    for (const SceneData& scene : _internals->scenes) {
        if (scene.handle != _internals->keptScene) handles.push_back(scene.handle);
    }
    return handles;
}

void Engine::SetRootSiblingIndex(GameObject& root, int index) {
    if (root._scene == 0) return;
    auto& roots = SceneFor(root._scene).roots;
    std::erase(roots, &root);
    // The root is already out of the list, so the index counts the others: of 3 roots, index 10
    // becomes 2, the last place, and -1 becomes 0.
    const int clamped = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + clamped, &root);
}

void Engine::DontDestroyOnLoad(Object& target) {
    GameObject* object = dynamic_cast<GameObject*>(&target);
    if (object == nullptr) {
        if (auto* component = dynamic_cast<Component*>(&target)) object = component->_gameObject;
    }
    if (object == nullptr) return;  // data assets live in no scene
    if (object->_transform->_parent != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root game objects", object->GetInstanceID());
        return;
    }
    if (object->_asset) return;
    MoveToScene(*object, keptScene());
}

}  // namespace eng
