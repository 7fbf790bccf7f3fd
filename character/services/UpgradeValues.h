#pragma once

#include "character/services/IUpgradeValues.h"
#include "engine/core/Ref.h"

namespace character {

/// Where the level's upgrade values come from. The game layer's upgrade statistics register themselves
/// as they wake; with none registered, or once the registered one is destroyed with its scene, the
/// readers get the defaults (multipliers 1, stomp bonus 0, glide locked) and a choice changes nothing.
/// Per-run state, emptied by the static-state reset.
class UpgradeValues {
public:
    static constexpr float DefaultMultiplier = 1.0f;

    /// Makes `values` the current source (null removes it).
    static void Register(eng::Ref<IUpgradeValues> values);
    /// The registered source while it lives, else null.
    static eng::Ref<IUpgradeValues> Current();

    static float MovementSpeedMultiplier();
    static float ReloadTimeMultiplier();
    static float TimeBetweenUsesMultiplier();
    static int ExtraStompDamage();
    static bool GlideUnlocked();
    /// Hands the choice to the current source; without one nothing happens.
    static void ApplyUpgrade(const UpgradeChoice& choice);
};

}  // namespace character
