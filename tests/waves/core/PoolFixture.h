#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/PoolItem.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PoolManagerListener.h"

namespace waves::test {

/// Records the pool notices it hears, with whether its object was active at the time.
class NoticeRecorder : public eng::MonoBehaviour {
    ENG_COMPONENT(NoticeRecorder, eng::MonoBehaviour)
public:
    ENG_MESSAGES(OnSpawned, OnDespawned);
    void OnSpawned() { heard.push_back(gameObject()->activeInHierarchy() ? "spawned" : "spawned(inactive)"); }
    void OnDespawned() {
        heard.push_back(gameObject()->activeInHierarchy() ? "despawned" : "despawned(inactive)");
    }

    std::vector<std::string> heard;  // run-time state: copies start empty
};

/// Records the manager's notices in order: "progress 30", "initialized", "spawned X", "despawned X".
class RecordingListener : public PoolManagerListener {
    ENG_COMPONENT(RecordingListener, PoolManagerListener)
public:
    std::vector<std::string> notices;
    std::vector<float> progress;

    void PreloadProgress(float percent) override {
        progress.push_back(percent);
        notices.push_back("progress");
    }
    void PoolsInitialized() override { notices.push_back("initialized"); }
    void InstanceSpawned(eng::Ref<eng::Transform> instance) override {
        notices.push_back("spawned " + instance->gameObject()->name());
    }
    void InstanceDespawned(eng::Ref<eng::Transform> instance) override {
        notices.push_back("despawned " + instance->gameObject()->name());
    }
};

/// A prefab asset: a root without PooledItemInfo and one child, each with a NoticeRecorder.
inline eng::Ref<eng::Transform> MakePrefab(const std::string& name) {
    const eng::Ref<eng::GameObject> root = eng::CreatePrefabAsset(name);
    const eng::Ref<eng::GameObject> child = eng::GameObject::Create("Child");
    child->transform()->SetParent(root->transform(), false);
    root->AddComponent<NoticeRecorder>();
    child->AddComponent<NoticeRecorder>();
    return root->transform();
}

inline PoolItem Item(eng::Ref<eng::Transform> prefab, int preloadCount = 1) {
    PoolItem item;
    item.prefab = prefab;
    item.preloadCount = preloadCount;
    return item;
}

/// What pooled copy `number` of a prefab is called.
inline std::string InstanceName(const std::string& prefab, int number) {
    return prefab + texts::kInstanceSeparator + std::to_string(number) + texts::kInstanceClosing;
}

inline const std::vector<std::string>& RootHeard(eng::Ref<eng::Transform> instance) {
    return instance->gameObject()->GetComponent<NoticeRecorder>()->heard;
}
inline const std::vector<std::string>& ChildHeard(eng::Ref<eng::Transform> instance) {
    return instance->GetChild(0)->gameObject()->GetComponent<NoticeRecorder>()->heard;
}

/// Where the fixture's pool manager stands, so instance poses show whether they moved.
inline eng::Vector3 PoolPosition() { return eng::Vector3(100.0f, 0.0f, 0.0f); }

/// Builds the pool manager object (with a linked recording listener) as a scene builder would; the
/// manager wakes when the object is activated.
inline eng::Ref<PoolManager> BuildManager(std::vector<PoolItem> items,
                                          const std::function<void(PoolManager&)>& configure = {}) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Pools");
    object->SetActive(false);
    object->transform()->SetPosition(PoolPosition());
    const eng::Ref<PoolManager> manager = object->AddComponent<PoolManager>();
    manager->poolItems = std::move(items);
    if (configure) configure(*manager);
    object->AddComponent<RecordingListener>()->LinkToManager();
    object->SetActive(true);
    return manager;
}

inline RecordingListener& ListenerOf(eng::Ref<PoolManager> manager) {
    return *manager->gameObject()->GetComponent<RecordingListener>();
}

inline std::vector<eng::Ref<eng::Transform>> Spawned(std::string_view item) {
    return PoolManager::GetItemState(item)->spawned;
}
inline std::vector<eng::Ref<eng::Transform>> Despawned(std::string_view item) {
    return PoolManager::GetItemState(item)->despawned;
}

}  // namespace waves::test
