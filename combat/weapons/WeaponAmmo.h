#pragma once

#include <string>

#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "foundation/IEventListener.h"
#include "foundation/SWStateChangeEvent.h"

namespace combat {

class Inventory;

/// Draws a weapon's ammunition from a named inventory instead of an endless magazine: every shot uses
/// one ammunition item per round, a reload loads what the inventory holds beyond the loaded rounds.
class WeaponAmmo : public eng::MonoBehaviour,
                   public foundation::IEventListener<foundation::SWStateChangeEvent<Weapon::WeaponStates>>,
                   public foundation::IEventListener<SWInventoryEvent> {
    ENG_COMPONENT(WeaponAmmo, eng::MonoBehaviour)
public:
    /// The item id of the ammunition.
    std::string AmmoID;
    /// The object name of the inventory holding it.
    std::string AmmoInventoryName = kMainInventoryName;
    /// The maximum the ammunition display shows.
    int MaxAmmo = 100;
    /// Read by nothing.
    bool ShouldLoadOnStart = true;
    ENG_FIELDS(AmmoID, AmmoInventoryName, MaxAmmo, ShouldLoadOnStart)

    /// The ammunition in the inventory, loaded rounds included.
    int CurrentAmmoAvailable = 0;

    eng::Ref<combat::Inventory> AmmoInventory() const { return _ammoInventory; }
    void SetAmmoInventory(eng::Ref<combat::Inventory> value) { _ammoInventory = value; }

    /// Whether the next use may fire: loaded rounds for a magazine weapon, else the inventory's. False,
    /// with a warning, without an inventory.
    virtual bool EnoughAmmoToFire();

    void OnEvent(foundation::SWStateChangeEvent<Weapon::WeaponStates> record) override;
    void OnEvent(SWInventoryEvent record) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void LoadOnStart();
    virtual void RefreshCurrentAmmoAvailable();
    virtual void ConsumeAmmo();
    virtual void FillWeaponWithAmmo();

    eng::Ref<combat::Inventory> _ammoInventory;
    eng::Ref<combat::Weapon> _weapon;
};

}  // namespace combat
