#pragma once

#include "combat/pickups/PickableItem.h"

namespace combat {

class IBoostReceiver;

/// Boosts a player character that carries a boost receiver.
class PickableBooster : public PickableItem {
    ENG_COMPONENT(PickableBooster, PickableItem)
public:
    /// The strength handed to the receiver.
    static constexpr float BoostStrength = 2.0f;

    /// A player character with a boost receiver.
    bool CheckIfPickable() override;
    void Pick() override;

protected:
    eng::Ref<IBoostReceiver> _boostReceiver;
};

}  // namespace combat
