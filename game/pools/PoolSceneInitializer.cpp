/*
 * Offers a list of prefabs as ObjectPool pools for as long as this component is enabled. OnEnable
 * defers RegisterPools to the end of the frame, and OnDisable withdraws the pools through
 * UnregisterPools. The first registration creates the pools and keeps their entries in _ownPools;
 * later ones put those same entries back. Instances are grouped under category objects, children
 * of this transform that are looked up by name in _categoryParents.
 */
#include "game/pools/PoolSceneInitializer.h"

#include <string_view>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "game/pools/ObjectPool.h"
#include "game/pools/PoolTexts.h"

namespace game {

namespace {

namespace text {
constexpr char kNoItems[] = "PoolSceneInitializer: '{0}' has no pool items.";
constexpr char kNoPrefab[] =
    "PoolSceneInitializer: an item of category '{0}' of '{1}' has no prefab; skipped.";
constexpr char kAlreadyPooled[] = "PoolSceneInitializer: '{0}' of '{1}' is already pooled; skipped.";
}  // namespace text

// Only the ends are trimmed: " Big Fx\t" becomes "Big Fx". Text made of blanks alone counts as
// empty and yields the default category.
std::string TrimmedCategory(std::string_view text) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text.empty() ? std::string(pooltexts::kDefaultCategory) : std::string(text);
}

}  // namespace

void PoolSceneInitializer::Awake() { RebuildCategories(); }

void PoolSceneInitializer::OnEnable() { StartCoroutine(RegisterAtEndOfFrame()); }

void PoolSceneInitializer::OnDisable() { UnregisterPools(); }

eng::Routine PoolSceneInitializer::RegisterAtEndOfFrame() {
    co_yield eng::WaitForEndOfFrame{};
    // Disabling only the component leaves the routine running; it must not register then.
    if (isActiveAndEnabled()) RegisterPools();
}

// A cached name whose transform is null counts as missing and gets a new object; the stale entry
// is removed before the new one is added.
eng::Ref<eng::Transform> PoolSceneInitializer::CategoryObject(const std::string& name) {
    if (const eng::Ref<eng::Transform>* found = _categoryParents.Find(name);
        found != nullptr && *found != nullptr)
        return *found;
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(name);
    object->transform()->SetParent(transform(), false);
    _categoryParents.Remove(name);
    _categoryParents.Add(name, object->transform());
    return object->transform();
}

// The trimmed name is written back to the item, so the pool made from it carries the same category
// name as its parent object.
eng::Ref<eng::Transform> PoolSceneInitializer::GetCategoryParent(PoolItem& item) {
    item.category = TrimmedCategory(item.category);
    return CategoryObject(item.category);
}

// Points stored entries at this transform and its category objects again; with no entries it does
// nothing.
void PoolSceneInitializer::RebuildCategories() {
    for (auto& [key, entry] : _ownPools) {
        if (entry == nullptr) continue;
        entry->category = TrimmedCategory(entry->category);
        entry->categoryParent = CategoryObject(entry->category);
        entry->ownerRoot = transform();
    }
}

void PoolSceneInitializer::RegisterPools() {
    if (_isRegistered) return;
    if (items.empty()) {
        eng::Debug::LogWarning(eng::Format(text::kNoItems, gameObject()->name()), this);
        // Leaves _isRegistered unset, so the next enable checks the list again.
        return;
    }
    for (PoolItem& item : items) {
        if (item.prefab == nullptr) {
            eng::Debug::Log(eng::Format(text::kNoPrefab, item.category, gameObject()->name()), this);
            continue;
        }
        const std::string name = item.prefab->gameObject()->name();
        // The prefab's object name is the key, so a pool already registered under that name wins,
        // whoever made it.
        if (ObjectPool::FindPool(name) != nullptr) {
            eng::Debug::Log(eng::Format(text::kAlreadyPooled, name, gameObject()->name()), this);
            continue;
        }
        // After the first pass, the stored entry is put back as it is and no new preload starts;
        // an item without a stored entry is passed over.
        if (_poolsCreated) {
            if (const std::shared_ptr<PoolEntry>* stored = _ownPools.Find(name); stored != nullptr)
                ObjectPool::AddPool(name, *stored);
            continue;
        }
        const eng::Ref<eng::Transform> category = GetCategoryParent(item);
        // The callback holds its own copy of name, because the local ends with this loop pass.
        const eng::Coroutine preload = ObjectPool::PreloadFor(item, transform(), category,
                                                              [this, name](std::shared_ptr<PoolEntry> entry) {
                                                                  _ownPools.Remove(name);
                                                                  _ownPools.Add(name, std::move(entry));
                                                              });
        // Only preloads still in progress are kept, for UnregisterPools to stop.
        if (preload.IsRunning()) _preloads.push_back(preload);
    }
    _isRegistered = true;
    // Unlike _isRegistered, this stays set through a disable, which is what sends the next
    // registration to the stored entries.
    _poolsCreated = true;
}

// A disable that comes before the end-of-frame registration finds nothing to undo.
void PoolSceneInitializer::UnregisterPools() {
    if (!_isRegistered) return;
    // The preloads are stopped through the manager, and before the pools are withdrawn, so none
    // goes on filling a removed pool.
    if (const eng::Ref<ObjectPool> manager = ObjectPool::Instance(); manager != nullptr) {
        for (const eng::Coroutine& preload : _preloads)
            if (preload.IsRunning()) manager->StopCoroutine(preload);
    }
    _preloads.clear();
    if (_ownPools.Count() != 0) {
        // Live instances are despawned while their pools are still registered; only then are the
        // keys removed. _ownPools keeps the entries for the next enable.
        ObjectPool::DespawnInitializerPools(transform());
        for (const auto& [key, entry] : _ownPools) ObjectPool::RemovePool(key);
    }
    _isRegistered = false;
}

}  // namespace game
