/*
 * Ties a button zone to a key held in the user's main inventory. The enter and exit callbacks
 * maintain _collidingObject, and TriggerButtonAction starts from it to reach the inventory. The
 * checks come before the base action and UseItem, so a refused press consumes no key.
 */
#include "combat/level/KeyOperatedZone.h"

#include "character/Character.h"
#include "combat/inventory/CharacterInventory.h"
#include "combat/inventory/Inventory.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

namespace {

bool CarriesPlayer(const eng::Ref<eng::Collider2D>& collider) {
    const eng::Ref<character::Character> character =
        collider->gameObject()->GetComponent<character::Character>();
    return character != nullptr && character->CharacterType == character::CharacterTypes::Player;
}

}  // namespace

void KeyOperatedZone::Awake() { _idsList.clear(); }

void KeyOperatedZone::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    // Only a player is remembered, so a press never checks an enemy's inventory.
    if (CarriesPlayer(collider)) _collidingObject = collider;
    ButtonActivatedZone::OnTriggerEnter2D(collider);
}

void KeyOperatedZone::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    // Another collider leaving, such as an enemy's, must not make the zone forget a player who is
    // still inside.
    if (collider == _collidingObject) _collidingObject = nullptr;
    ButtonActivatedZone::OnTriggerExit2D(collider);
}

void KeyOperatedZone::TriggerButtonAction() {
    if (!CheckNumberOfUses() || _collidingObject == nullptr) return;
    if (RequiresKey) {
        const eng::Ref<CharacterInventory> link =
            _collidingObject->gameObject()->GetComponent<CharacterInventory>();
        if (link == nullptr) return;
        const eng::Ref<Inventory> main = link->MainInventory();
        if (main == nullptr) return;
        // An empty list means the key is not held. The item is looked up again by its id in
        // UseItem, so the indexes serve only for this test.
        _idsList = main->IndexesOf(KeyID);
        if (_idsList.empty()) return;
        ButtonActivatedZone::TriggerButtonAction();
        main->UseItem(KeyID);
    }
    TriggerKeyAction();
    ActivateZone();
}

void KeyOperatedZone::TriggerKeyAction() { KeyAction.Invoke(); }

}  // namespace combat
