#pragma once

#include "combat/services/IComboCounter.h"
#include "engine/core/Ref.h"

namespace combat {

/// The scene's combo counter: the slot the game layer's combo manager fills as it wakes (the newest
/// one wins). Nothing is looked up or created; once the registered counter is destroyed with its scene
/// the slot reads null. Per-run state, emptied by the static-state reset.
class ComboCounter {
public:
    /// Makes `counter` the scene's counter (null empties the slot).
    static void Register(eng::Ref<IComboCounter> counter);
    /// The registered counter while it lives, else null.
    static eng::Ref<IComboCounter> Instance();
};

}  // namespace combat
