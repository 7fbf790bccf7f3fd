#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"

namespace combat {

class Inventory;

/// Item categories. Only the two named values mean something to the code; the rest is game data.
enum class ItemClass : std::int32_t {
    Weapon = 2,
    Ammo = 3,
};

/// Where a dropped item lands relative to its inventory's drop point.
enum class DropSide : int {
    Below = 0,
    Above = 1,
};

/// The main inventory's object name: where items go, and what displays and ammunition look up, unless
/// told otherwise.
inline constexpr const char* kMainInventoryName = "MainInventory";

/// The description of one kind of item. Inventories store copies of it, each with its own quantity;
/// kinds override the hooks to give items an effect.
class InventoryItem : public eng::ScriptableObject {
    ENG_ASSET(InventoryItem, eng::ScriptableObject)
public:
    std::string ItemID;
    std::string TargetInventoryName = kMainInventoryName;
    bool Usable = false;
    bool Equippable = false;
    int Quantity = 1;
    std::string ItemName;
    std::string ShortDescription;
    std::string Description;
    bool CanMoveObject = true;
    bool CanSwapObject = true;
    eng::Ref<eng::Sprite> Icon;
    /// Spawned in the scene when the item is dropped.
    eng::Ref<eng::GameObject> Prefab;
    combat::DropSide DropSide = combat::DropSide::Above;
    /// Per-axis bounds of the drop offset's length.
    eng::Vector3 DropMinDistance{2.0f, 2.0f, 0.0f};
    eng::Vector3 DropMaxDistance{3.0f, 3.0f, 0.0f};
    /// Largest quantity one slot holds; below 1 counts as 1 (MaximumStackSize).
    int MaximumStack = 1;
    combat::ItemClass ItemClass = static_cast<combat::ItemClass>(0);
    std::string TargetEquipmentInventoryName;
    eng::Ref<eng::AudioClip> EquippedSound;
    eng::Ref<eng::AudioClip> UsedSound;
    eng::Ref<eng::AudioClip> MovedSound;
    eng::Ref<eng::AudioClip> DroppedSound;
    bool UseDefaultSoundsIfNull = true;
    ENG_FIELDS(ItemID, TargetInventoryName, Usable, Equippable, Quantity, ItemName, ShortDescription,
               Description, CanMoveObject, CanSwapObject, Icon, Prefab, DropSide, DropMinDistance,
               DropMaxDistance, MaximumStack, ItemClass, TargetEquipmentInventoryName, EquippedSound,
               UsedSound, MovedSound, DroppedSound, UseDefaultSoundsIfNull)

    /// True for no item, a destroyed one, or one whose id is empty: an empty slot.
    static bool IsNull(const InventoryItem* item);
    static bool IsNull(const eng::Ref<InventoryItem>& item) { return IsNull(item.Get()); }

    /// The inventory named TargetInventoryName (the newest of several); none without a name or a match.
    virtual eng::Ref<combat::Inventory> TargetInventory();
    /// The same for TargetEquipmentInventoryName.
    virtual eng::Ref<combat::Inventory> TargetEquipmentInventory();
    /// A clone with the asset's name and settings, carrying over the two inventory look-ups.
    virtual eng::Ref<InventoryItem> Copy();
    /// Drops the item's prefab near its target inventory's drop point, worth this copy's quantity.
    virtual void SpawnPrefab();

    virtual void Pick() {}
    virtual void Use() {}
    virtual void Equip() {}
    virtual void UnEquip() {}
    /// Called on the item pushed out of a one-slot equipment inventory.
    virtual void Swap() {}
    virtual void Drop() {}

    /// MaximumStack, at least 1.
    int MaximumStackSize() const { return MaximumStack < 1 ? 1 : MaximumStack; }
    /// The equipment inventory found so far; none before the first look-up.
    eng::Ref<combat::Inventory> CachedEquipmentInventory() const { return _targetEquipmentInventory; }

protected:
    eng::Ref<combat::Inventory> _targetInventory;
    eng::Ref<combat::Inventory> _targetEquipmentInventory;
};

}  // namespace combat
