#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "flow/zones/ButtonActivatedZone.h"

namespace eng {
class Collider2D;
}

namespace combat {

/// A zone that runs KeyAction (a door opening, for instance) when its user carries the key item in its
/// main inventory, using one key up. Only a player character becomes the user, and it stops being one
/// when it leaves.
class KeyOperatedZone : public flow::ButtonActivatedZone {
    ENG_COMPONENT(KeyOperatedZone, flow::ButtonActivatedZone)
public:
    bool RequiresKey = true;
    /// The item id of the key.
    std::string KeyID;
    eng::Event<> KeyAction;
    ENG_FIELDS(RequiresKey, KeyID, KeyAction)

    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;
    /// Checks the uses and the key, uses one key up, runs KeyAction and spends a use. Without a key
    /// nothing runs and no use is spent.
    void TriggerButtonAction() override;

    void Awake() override;
    virtual void TriggerKeyAction();

protected:
    eng::Ref<eng::Collider2D> _collidingObject;
    std::vector<int> _idsList;
};

}  // namespace combat
