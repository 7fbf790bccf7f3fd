/*
 * Finds a character's inventories by object name, binds them to the character and turns the switch
 * button into equip requests. A switch rebuilds the sorted id list, picks the id after the
 * equipped one and raises an event that the main inventory carries out. When the weapon inventory
 * reports that it was loaded, the links are rebuilt and its first item is equipped again.
 */
#include "combat/inventory/CharacterInventory.h"

#include <algorithm>

#include "character/IInputManager.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Comparers.h"
#include "foundation/EventManager.h"

namespace combat {

namespace {

// The inventory on the object of that name, when the slot is still empty.
void Grab(eng::Ref<Inventory>& slot, const std::string& objectName) {
    // A slot set earlier, for instance through SetMainInventory, is kept, so running Setup again
    // does not replace it.
    if (slot != nullptr) return;
    if (const eng::Ref<eng::GameObject> found = eng::GameObject::Find(objectName)) {
        slot = found->GetComponent<Inventory>();
    }
}

bool HoldsItem(const Inventory& inventory) {
    return !inventory.Content.empty() && !InventoryItem::IsNull(inventory.Content.front());
}

}  // namespace

void CharacterInventory::Initialization() {
    CharacterAbility::Initialization();
    Setup();
}

void CharacterInventory::Setup() {
    // The inventories and the weapon handler must be found first, as the list is built from them.
    GrabInventories();
    _characterHandleWeapon = GetComponent<CharacterHandleWeapon>();
    FillAvailableWeaponsLists();
}

void CharacterInventory::GrabInventories() {
    Grab(_mainInventory, MainInventoryName);
    Grab(_weaponInventory, WeaponInventoryName);
    Grab(_hotbarInventory, HotbarInventoryName);
    for (Inventory* inventory : {_mainInventory.Get(), _weaponInventory.Get(), _hotbarInventory.Get()}) {
        if (inventory == nullptr) continue;
        inventory->SetOwner(gameObject());
        inventory->TargetTransform = transform();
    }
}

void CharacterInventory::FillAvailableWeaponsLists() {
    _availableWeaponsIDs.clear();
    Inventory* main = _mainInventory.Get();
    Inventory* weapons = _weaponInventory.Get();
    if (_characterHandleWeapon == nullptr || weapons == nullptr) return;
    if (main != nullptr) {
        _availableWeapons = main->IndexesOfClass(ItemClass::Weapon);
        for (const int index : _availableWeapons) {
            _availableWeaponsIDs.push_back(main->Content[static_cast<std::size_t>(index)]->ItemID);
        }
    }
    // The equipped weapon has left the main inventory, so it is added here to keep its place in
    // the cycle.
    if (HoldsItem(*weapons)) _availableWeaponsIDs.push_back(weapons->Content.front()->ItemID);
    std::sort(_availableWeaponsIDs.begin(), _availableWeaponsIDs.end(), eng::DefaultStringLess{});
}

void CharacterInventory::DetermineNextWeaponName() {
    Inventory& weapons = *_weaponInventory;
    if (!HoldsItem(weapons)) {
        _nextWeaponID = _availableWeaponsIDs.front();
        return;
    }
    const std::string& equipped = weapons.Content.front()->ItemID;
    // The loop runs on past a match because an id held in two slots is listed twice: for A, B, B,
    // C with B equipped the last match picks C, where the first would pick B again.
    for (std::size_t i = 0; i < _availableWeaponsIDs.size(); ++i) {
        if (_availableWeaponsIDs[i] != equipped) continue;
        _nextWeaponID =
            i + 1 < _availableWeaponsIDs.size() ? _availableWeaponsIDs[i + 1] : _availableWeaponsIDs.front();
    }
}

void CharacterInventory::EquipWeapon(const std::string& weaponID) {
    Inventory* main = _mainInventory.Get();
    if (main == nullptr) return;
    for (std::size_t i = 0; i < main->Content.size(); ++i) {
        // Held by value, since handling the request can empty or replace this slot.
        const eng::Ref<InventoryItem> item = main->Content[i];
        if (InventoryItem::IsNull(item) || item->ItemID != weaponID) continue;
        foundation::EventManager::TriggerEvent(SWInventoryEvent(InventoryEventType::EquipRequest, nullptr,
                                                                main->name(), item, 0, static_cast<int>(i)));
    }
}

void CharacterInventory::SwitchWeapon() {
    if (_characterHandleWeapon == nullptr || _weaponInventory == nullptr) return;
    FillAvailableWeaponsLists();
    // DetermineNextWeaponName takes the front of the list, so the list must not be empty.
    if (_availableWeaponsIDs.empty()) return;
    DetermineNextWeaponName();
    EquipWeapon(_nextWeaponID);
    PlayAbilityStartSfx();
}

void CharacterInventory::HandleInput() {
    if (_inputManager->SwitchWeaponButtonState() == character::ButtonStates::ButtonDown) SwitchWeapon();
}

void CharacterInventory::OnEnable() { foundation::EventManager::AddListener<SWInventoryEvent>(*this); }

void CharacterInventory::OnDisable() {
    CharacterAbility::OnDisable();
    foundation::EventManager::RemoveListener<SWInventoryEvent>(*this);
}

void CharacterInventory::OnEvent(SWInventoryEvent record) {
    if (record.InventoryEventType != InventoryEventType::InventoryLoaded ||
        record.TargetInventoryName != WeaponInventoryName) {
        return;
    }
    // Loading may have replaced the items in Content, so the id list made earlier can be out of
    // date.
    Setup();
    Inventory* weapons = _weaponInventory.Get();
    if (weapons == nullptr || !HoldsItem(*weapons)) return;
    // The weapon handler is set up again before the loaded item is equipped.
    if (CharacterHandleWeapon* handle = _characterHandleWeapon.Get()) handle->Setup();
    weapons->Content.front()->Equip();
}

}  // namespace combat
