#pragma once

#include "combat/pickups/PickableItem.h"
#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class GameHealth;

/// A pickup that switches on the picker's shield object; picked again while the shield runs, it
/// restarts the shield (off, then on) with its full lifetime.
class ShieldPickup : public combat::PickableItem {
    ENG_COMPONENT(ShieldPickup, combat::PickableItem)
public:
    void Pick() override;

    /// The shield of the last picker's health.
    void PickBy(const eng::Ref<eng::GameObject>& picker);

private:
    eng::Ref<GameHealth> _health;       // run-time state
    eng::Ref<eng::GameObject> _shield;  // run-time state
};

}  // namespace game
