#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace foundation {

/// Base of the poolers: a reserve of inactive copies, filled at wake-up and handed out on request. A
/// copy is free while it is inactive in the hierarchy; handing it out does not mark it, so a caller
/// must activate it before asking again or it gets the same copy twice. Poolers never destroy copies.
class ObjectPooler : public eng::MonoBehaviour {
    ENG_COMPONENT(ObjectPooler, eng::MonoBehaviour)
public:
    /// Prefix of the container's name; the pooler's own object name follows.
    static constexpr std::string_view kWaitingPoolPrefix = "[ObjectPooler] ";

    /// Share an existing container object of the same name instead of making one.
    bool MutualizeWaitingPools = false;
    /// Keep the copies as children of a container object (the waiting pool).
    bool NestWaitingPool = true;
    ENG_FIELDS(MutualizeWaitingPools, NestWaitingPool)

    /// A free copy, or null when none is available (the normal answer; callers handle it).
    virtual eng::Ref<eng::GameObject> GetPooledGameObject();

    /// The container found or made at wake-up; null when nesting is off.
    eng::Ref<eng::GameObject> waitingPool() const { return _waitingPool; }

    void Awake() override;

protected:
    virtual void CreateWaitingPool();
    virtual std::string DetermineObjectPoolName();
    virtual void FillObjectPool();

    /// Deactivates a fresh copy and nests it in the waiting pool (keeping its world position).
    void Stow(const eng::Ref<eng::GameObject>& copy);

    eng::Ref<eng::GameObject> _waitingPool;
};

}  // namespace foundation
