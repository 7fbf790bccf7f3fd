/*
 * Keeps a weapon's ammunition in step with an inventory found by object name. The weapon's state
 * changes drive it: entering Use spends rounds and ReloadStop refills the magazine, while
 * ammunition pickups only renew the count. Loaded rounds remain in the inventory until fired, so
 * CurrentAmmoAvailable includes them.
 */
#include "combat/weapons/WeaponAmmo.h"

#include <algorithm>

#include "combat/inventory/Inventory.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "foundation/EventManager.h"

namespace combat {

using WeaponStateChange = foundation::SWStateChangeEvent<Weapon::WeaponStates>;

void WeaponAmmo::OnEnable() {
    foundation::EventManager::AddListener<WeaponStateChange>(*this);
    foundation::EventManager::AddListener<SWInventoryEvent>(*this);
}

void WeaponAmmo::OnDisable() {
    foundation::EventManager::RemoveListener<WeaponStateChange>(*this);
    foundation::EventManager::RemoveListener<SWInventoryEvent>(*this);
}

// The weapon must be fetched before LoadOnStart, which fills its magazine. If no object has the
// name, an inventory set earlier is kept.
void WeaponAmmo::Start() {
    if (const eng::Ref<eng::GameObject> found = eng::GameObject::Find(AmmoInventoryName)) {
        _ammoInventory = found->GetComponent<Inventory>();
    }
    _weapon = GetComponent<Weapon>();
    LoadOnStart();
}

void WeaponAmmo::LoadOnStart() { FillWeaponWithAmmo(); }

void WeaponAmmo::RefreshCurrentAmmoAvailable() {
    if (Inventory* inventory = _ammoInventory.Get()) CurrentAmmoAvailable = inventory->CountItem(AmmoID);
}

// A magazine weapon is judged by its loaded rounds alone, yet still needs an inventory. With 2
// rounds per shot and 1 loaded, the answer is no.
bool WeaponAmmo::EnoughAmmoToFire() {
    if (_ammoInventory == nullptr) {
        eng::Debug::LogWarning(eng::Format("{0} couldn't find the ammo inventory '{1}'; it cannot fire",
                                           gameObject()->name(), AmmoInventoryName),
                               gameObject());
        return false;
    }
    RefreshCurrentAmmoAvailable();
    const Weapon* weapon = _weapon.Get();
    if (weapon == nullptr) return false;
    const int available = weapon->MagazineBased ? weapon->CurrentAmmoLoaded : CurrentAmmoAvailable;
    return available >= weapon->AmmoConsumedPerShot;
}

// A shot lowers both counts, since loaded rounds are still inventory items: 30 held with 10 loaded
// become 29 and 9 at one round per shot.
void WeaponAmmo::ConsumeAmmo() {
    Weapon* weapon = _weapon.Get();
    Inventory* inventory = _ammoInventory.Get();
    if (weapon == nullptr || inventory == nullptr) return;
    if (weapon->MagazineBased) weapon->CurrentAmmoLoaded -= weapon->AmmoConsumedPerShot;
    for (int i = 0; i < weapon->AmmoConsumedPerShot; ++i) {
        inventory->UseItem(AmmoID);
        --CurrentAmmoAvailable;
    }
    // Tests for less than a full shot, not for zero: 2 rounds left at 3 per shot also destroy the
    // weapon.
    if (CurrentAmmoAvailable < weapon->AmmoConsumedPerShot && weapon->AutoDestroyWhenEmpty) {
        weapon->StartCoroutine(weapon->WeaponDestruction());
    }
}

void WeaponAmmo::FillWeaponWithAmmo() {
    Weapon* weapon = _weapon.Get();
    if (_ammoInventory != nullptr) RefreshCurrentAmmoAvailable();
    if (weapon == nullptr || !weapon->MagazineBased) return;
    // The inventory counts the loaded rounds too: only what lies beyond them can be loaded.
    const int missing = weapon->MagazineSize - weapon->CurrentAmmoLoaded;
    // With a magazine of 12, 4 loaded and 10 held, 8 are missing but only 6 lie beyond the loaded
    // ones, so 6 are added. A zero or negative result changes nothing.
    const int loadable = std::min(missing, CurrentAmmoAvailable - weapon->CurrentAmmoLoaded);
    if (loadable > 0) weapon->CurrentAmmoLoaded += loadable;
}

// State changes of other weapons arrive here too, so those for a different object are dropped
// first.
void WeaponAmmo::OnEvent(WeaponStateChange record) {
    if (!record.Target.SameObject(gameObject())) return;
    if (record.NewState == Weapon::WeaponStates::Use) ConsumeAmmo();
    if (record.NewState == Weapon::WeaponStates::ReloadStop) FillWeaponWithAmmo();
}

void WeaponAmmo::OnEvent(SWInventoryEvent record) {
    if (record.InventoryEventType != InventoryEventType::Pick || record.EventItem == nullptr) return;
    if (record.EventItem->ItemClass == ItemClass::Ammo) RefreshCurrentAmmoAvailable();
}

}  // namespace combat
