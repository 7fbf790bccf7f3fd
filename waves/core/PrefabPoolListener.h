#pragma once

#include <string>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace waves {

/// Hears every draw and refill of the PrefabPool on its own object. The hooks are empty; game code
/// overrides what it needs.
class PrefabPoolListener : public eng::MonoBehaviour {
    ENG_COMPONENT(PrefabPoolListener, eng::MonoBehaviour)
public:
    /// Object name of the pool listened to.
    std::string sourcePrefabPoolName;
    ENG_FIELDS(sourcePrefabPoolName);

    /// Links this listener to the PrefabPool on the same object (nothing without one). Builders call
    /// it when they add the listener, so the link exists before the pool's first draw.
    void LinkToPool();

    /// Each draw, with the prefab drawn (after any refill the draw caused).
    virtual void ItemChosen(eng::Ref<eng::Transform> /*prefab*/) {}
    /// When a draw empties the bag, before it is filled again.
    virtual void BagRefilling() {}
};

/// On the prefab-pool holder: checks at start that every child is a pool with a name of its own.
class PrefabPoolContainer : public eng::MonoBehaviour {
    ENG_COMPONENT(PrefabPoolContainer, eng::MonoBehaviour)
public:
    bool reservedFlag = true;
    /// A note for the editing tools; not read at run time.
    std::string note = "Prefab pools";
    ENG_FIELDS(reservedFlag, note);

protected:
    void Start() override;
};

}  // namespace waves
