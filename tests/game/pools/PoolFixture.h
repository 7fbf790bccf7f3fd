#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "game/pools/ObjectPool.h"
#include "game/pools/PoolItem.h"
#include "game/pools/PoolTexts.h"

namespace gametest {

/// Records the pool notices it hears: whether its object was active, where it stood and whether the
/// pool already counted it as spawned. A hook may act from inside the notice.
class PoolNoticeLog : public eng::MonoBehaviour {
    ENG_COMPONENT(PoolNoticeLog, eng::MonoBehaviour)
public:
    ENG_MESSAGES(OnSpawned, OnDespawned)

    void OnSpawned() {
        Record("spawn");
        if (onSpawned) onSpawned(*this);
    }
    void OnDespawned() { Record("despawn"); }

    struct Notice {
        std::string what;
        bool active = false;
        bool listedAsSpawned = false;
        eng::Vector3 position;
    };
    std::vector<Notice> heard;                      // run-time state: copies start empty
    std::function<void(PoolNoticeLog&)> onSpawned;  // run-time state

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Notice& n : heard) names.push_back(n.what);
        return names;
    }

private:
    void Record(const char* what) {
        const auto pool = game::ObjectPool::FindPool(gameObject()->name());
        bool listed = false;
        if (pool != nullptr) {
            for (const auto& t : pool->spawned) listed = listed || t == transform();
        }
        heard.push_back(Notice{what, gameObject()->activeInHierarchy(), listed, transform()->position()});
    }
};

/// A prefab asset with a PoolNoticeLog on its root and on one child.
inline eng::Ref<eng::Transform> MakePrefab(const std::string& name) {
    const eng::Ref<eng::GameObject> root = eng::CreatePrefabAsset(name);
    const eng::Ref<eng::GameObject> child = eng::GameObject::Create("Child");
    child->transform()->SetParent(root->transform(), false);
    root->AddComponent<PoolNoticeLog>();
    child->AddComponent<PoolNoticeLog>();
    return root->transform();
}

inline game::PoolItem Item(eng::Ref<eng::Transform> prefab, int preloadAmount = 1,
                           std::string category = {}) {
    game::PoolItem item;
    item.prefab = prefab;
    item.preloadAmount = preloadAmount;
    if (!category.empty()) item.category = std::move(category);
    return item;
}

inline std::string InstanceName(const std::string& prefab, int number) {
    return prefab + game::pooltexts::kInstanceSeparator + std::to_string(number) +
           game::pooltexts::kInstanceClosing;
}

/// Builds a manager object as a scene builder would; its Awake runs when it is activated here.
inline eng::Ref<game::ObjectPool> BuildPool(std::vector<game::PoolItem> items,
                                            const std::function<void(game::ObjectPool&)>& configure = {}) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Pools");
    object->SetActive(false);
    const eng::Ref<game::ObjectPool> pool = object->AddComponent<game::ObjectPool>();
    pool->items = std::move(items);
    if (configure) configure(*pool);
    object->SetActive(true);
    return pool;
}

inline PoolNoticeLog& RootLog(eng::Ref<eng::Transform> instance) {
    return *instance->gameObject()->GetComponent<PoolNoticeLog>();
}

inline eng::Ref<eng::Transform> SpawnAt(eng::Ref<eng::Transform> prefab, eng::Vector3 position = {1, 2, 3}) {
    return game::ObjectPool::Spawn(prefab, position, eng::Quaternion::identity());
}

}  // namespace gametest
