#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "foundation/pools/ObjectPooler.h"

namespace foundation {

/// One prefab of a MultipleObjectPooler and its settings.
struct MultipleObjectPoolerObject {
    eng::Ref<eng::GameObject> GameObjectToPool;
    int PoolSize = 0;
    bool PoolCanExpand = true;
    bool Enabled = true;
    ENG_RECORD_FIELDS(GameObjectToPool, PoolSize, PoolCanExpand, Enabled)
};

/// How a MultipleObjectPooler chooses the next object.
enum class PoolingMethods : int {
    OriginalOrder = 0,
    OriginalOrderSequential = 1,
    RandomBetweenObjects = 2,
    PoolSizeBased = 3,
};

/// A reserve of copies of several prefabs, chosen by a pooling method. Copies carry exactly their
/// prefab's name, which is how lookups match a copy to its entry. Every chooser answers null when
/// the list it draws from is empty (no entries, or every PoolSize 0).
///
/// An entry whose prefab is missing fails at fill with the engine's instantiation error.
class MultipleObjectPooler : public ObjectPooler {
    ENG_COMPONENT(MultipleObjectPooler, ObjectPooler)
public:
    static constexpr std::string_view kWaitingPoolPrefix = "[MultipleObjectPooler] ";

    std::vector<MultipleObjectPoolerObject> Pool;
    PoolingMethods PoolingMethod = PoolingMethods::PoolSizeBased;
    /// When false, the random methods try not to hand out two objects of one prefab in a row.
    bool CanPoolSameObjectTwice = true;
    ENG_FIELDS(Pool, PoolingMethod, CanPoolSameObjectTwice)

    eng::Ref<eng::GameObject> GetPooledGameObject() override;
    /// A new inactive copy of the entry's prefab, named exactly after it, appended to the reserve.
    virtual eng::Ref<eng::GameObject> AddOneObjectToThePool(const eng::Ref<eng::GameObject>& typeOfObject);

    virtual eng::Ref<eng::GameObject> GetPooledGameObjectOriginalOrder();
    virtual eng::Ref<eng::GameObject> GetPooledGameObjectPoolSizeBased();
    virtual eng::Ref<eng::GameObject> GetPooledGameObjectRandomBetweenObjects();
    /// An inactive copy of that name; when all are active and the entry may grow, a new copy made like
    /// the fill's (inactive, nested, exactly named), so later lookups find it.
    virtual eng::Ref<eng::GameObject> GetPooledGameObjectOfType(std::string_view searchedName);

    static eng::Ref<eng::GameObject> FindInactiveObject(std::string_view searchedName,
                                                        const std::vector<eng::Ref<eng::GameObject>>& list);
    static eng::Ref<eng::GameObject> FindAnyInactiveObject(
        const std::vector<eng::Ref<eng::GameObject>>& list);
    static eng::Ref<eng::GameObject> FindObject(std::string_view searchedName,
                                                const std::vector<eng::Ref<eng::GameObject>>& list);
    /// The first entry whose prefab has the object's name; null for a null object or no match.
    MultipleObjectPoolerObject* GetPoolObject(const eng::Ref<eng::GameObject>& testedObject);
    /// That entry's Enabled; false when there is none.
    bool PoolObjectEnabled(const eng::Ref<eng::GameObject>& testedObject);
    /// Sets Enabled on every entry whose prefab has that name.
    void EnableObjects(std::string_view name, bool newStatus);
    void ResetCurrentIndex() { _currentIndex = 0; }

    const std::vector<eng::Ref<eng::GameObject>>& pooledGameObjects() const { return _pooledGameObjects; }
    int currentIndex() const { return _currentIndex; }

protected:
    std::string DetermineObjectPoolName() override;
    void FillObjectPool() override;

private:
    MultipleObjectPoolerObject* EntryNamed(std::string_view name);
    // An inactive copy of the entry's prefab, else a new one when it may grow, else null.
    eng::Ref<eng::GameObject> FreeOrNewCopy(const MultipleObjectPoolerObject& entry);

    std::vector<eng::Ref<eng::GameObject>> _pooledGameObjects;
    std::vector<eng::Ref<eng::GameObject>> _pooledGameObjectsOriginalOrder;
    std::string _lastPooledObjectName;
    int _currentIndex = 0;
};

}  // namespace foundation
