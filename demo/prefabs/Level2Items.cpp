/*
 * Builds the second level's two guns, their pooled shots and its four inventory items, and
 * registers them all by name. RegisterLevel2Items is the way in: it adds the prefab builders to
 * the prefab registry, then the item factories to the resources. The parts find each other by
 * these names: a gun's pool fetches its shot from the registry, the blaster item fetches the
 * blaster, and the blaster's ammo refers to the rounds by item id. Level2Item loads a finished
 * item, so registration has to come first.
 */
#include "demo/prefabs/Level2Items.h"

#include <functional>
#include <string>

#include "character/Health.h"
#include "character/PlatformLayers.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/items/StockholdKey.h"
#include "combat/inventory/items/StockholdPoints.h"
#include "combat/inventory/items/StockholdWeapon.h"
#include "combat/weapons/Projectile.h"
#include "combat/weapons/ProjectileWeapon.h"
#include "combat/weapons/WeaponAim.h"
#include "combat/weapons/WeaponAmmo.h"
#include "demo/RegisterAll.h"
#include "demo/assets/Level2Art.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/prefabs/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PrefabRegistry.h"
#include "foundation/pools/SimpleObjectPooler.h"
#include "game/weapons/ShakingProjectileWeapon.h"

namespace demo {

namespace {

using Layout = Level2ItemLayout;

// A pooled shot: a small trigger on a kinematic body flying straight, hurting what is on `targets`
// by 1 and going back to its pool on its first contact (a wall included) or when its time is up.
void BuildShot(eng::GameObject& go, int targetLayer, const eng::Ref<eng::Sprite>& sprite) {
    const eng::Ref<eng::BoxCollider2D> box = go.AddComponent<eng::BoxCollider2D>();
    box->SetSize({0.5f, 0.25f});
    box->SetIsTrigger(true);
    eng::AddKinematicBody2D(go);
    const eng::Ref<eng::SpriteRenderer> renderer = go.AddComponent<eng::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSortingLayerName(SortingLayerNames::kForeground);

    // The shot has 1 point of health of its own so that a contact can end it: the touch damage
    // below also costs the shot 1, which takes it from 1 to 0.
    const eng::Ref<character::Health> health = go.AddComponent<character::Health>();
    health->InitialHealth = 1;
    health->MaximumHealth = 1;
    health->FlickerSpriteOnHit = false;
    health->DeathForce = eng::Vector2::zero();
    // The pool enables it again as it was: keep its trigger on.
    health->CollisionsOffOnDeath = false;

    const eng::Ref<combat::DamageOnTouch> damage = go.AddComponent<combat::DamageOnTouch>();
    // Layer numbers become bits of one mask: a target layer of 9, say, gives 512. The platform
    // layer's bit is joined to it so that walls count as contacts too.
    damage->TargetLayerMask = (1 << targetLayer) | (1 << character::PlatformLayers::Platforms);
    damage->DamageCaused = Layout::kShotDamage;
    damage->DamageTakenEveryTime = 1;
    damage->DamageTakenInvincibilityDuration = 0.0f;

    const eng::Ref<combat::Projectile> projectile = go.AddComponent<combat::Projectile>();
    // Reset comes before the two settings below, so nothing it writes to them can replace them.
    projectile->Reset();
    // 120 tenths of a unit a second is 12 units a second, so over its 1.5 s of life a shot reaches
    // about 18 units.
    projectile->Speed = Layout::kShotSpeed;
    projectile->LifeTime = Layout::kShotLifeTime;
}

void BuildBlasterShot(eng::GameObject& go) {
    BuildShot(go, LevelObjectLayout::kEnemyLayer, assets::RegisterLevel2Art().blasterShot);
}

void BuildGuardShot(eng::GameObject& go) {
    BuildShot(go, PlayerLayout::kLayer, assets::RegisterLevel2Art().guardShot);
}

// Gives a gun the pool its shots come from. The shot has to be registered under that name before
// the gun is built; the size is only a starting count, as the pool may grow.
void AddPool(eng::GameObject& go, const char* shotPrefab, int size) {
    const eng::Ref<foundation::SimpleObjectPooler> pool = go.AddComponent<foundation::SimpleObjectPooler>();
    pool->GameObjectToPool = eng::PrefabRegistry::Get(shotPrefab);
    pool->PoolSize = size;
    pool->PoolCanExpand = true;
}

void AddWeaponSprite(eng::GameObject& go, const eng::Ref<eng::Sprite>& sprite) {
    const eng::Ref<eng::SpriteRenderer> renderer = go.AddComponent<eng::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSortingLayerName(SortingLayerNames::kCharacters);
    // Drawn over sprites of order 0 in the characters' layer.
    renderer->SetSortingOrder(1);
}

// The Hero's gun: one shot a press from a magazine of 6 filled from the main inventory's rounds,
// reloaded only on request, aimed with the movement in 8 directions, shaking the camera on each shot.
void BuildBlaster(eng::GameObject& go) {
    // A fast burst can outgrow four: at 0.25 s apart the six rounds of a magazine leave within
    // 1.25 s, less than a shot's 1.5 s of life, so all six can be in flight.
    AddPool(go, Layout::kBlasterShot, 4);
    const eng::Ref<game::ShakingProjectileWeapon> blaster = go.AddComponent<game::ShakingProjectileWeapon>();
    blaster->shakePreset = Layout::kRecoilPreset;
    blaster->TriggerMode = combat::Weapon::TriggerModes::SemiAuto;
    blaster->TimeBetweenUses = Layout::kBlasterTimeBetweenUses;
    blaster->MagazineBased = true;
    blaster->MagazineSize = Layout::kBlasterMagazine;
    blaster->AutoReload = false;
    blaster->ReloadTime = Layout::kBlasterReloadTime;
    blaster->ProjectileSpawnOffset = eng::Vector3(0.5f, 0.0f, 0.0f);
    blaster->RandomSpread = false;
    blaster->WeaponUsedSound = Layout::kShotSound;
    blaster->WeaponReloadSound = Layout::kReloadSound;

    const eng::Ref<combat::WeaponAim> aim = go.AddComponent<combat::WeaponAim>();
    aim->AimControl = combat::WeaponAim::AimControls::PrimaryMovement;
    aim->RotationMode = combat::WeaponAim::RotationModes::Strict8Directions;
    aim->WeaponRotationSpeed = 0.0f;
    aim->DisplayReticle = false;
    aim->ReplaceMousePointer = false;

    const eng::Ref<combat::WeaponAmmo> ammo = go.AddComponent<combat::WeaponAmmo>();
    // Must equal the ItemID the rounds are registered with, or the gun and the picked-up rounds no
    // longer belong together.
    ammo->AmmoID = Layout::kRoundsItem;
    ammo->AmmoInventoryName = Layout::kMainInventory;
    ammo->MaxAmmo = Layout::kRoundsStack;

    AddWeaponSprite(go, assets::RegisterLevel2Art().blaster);
}

// The guard's gun: no magazine, one shot a second while the guard holds its trigger.
void BuildGuardGun(eng::GameObject& go) {
    // Three covers steady fire: one shot a second, each living 1.5 s, leaves at most two in
    // flight.
    AddPool(go, Layout::kGuardShot, 3);
    const eng::Ref<combat::ProjectileWeapon> gun = go.AddComponent<combat::ProjectileWeapon>();
    gun->TriggerMode = combat::Weapon::TriggerModes::Auto;
    gun->TimeBetweenUses = Layout::kGuardGunTimeBetweenUses;
    gun->TimeBetweenUsesReleaseInterruption = false;
    gun->ProjectileSpawnOffset = eng::Vector3(0.5f, 0.0f, 0.0f);
    gun->RandomSpread = false;
    gun->WeaponUsedSound = Layout::kShotSound;
    AddWeaponSprite(go, assets::RegisterLevel2Art().guardGun);
}

struct PrefabEntry {
    const char* name;
    void (*build)(eng::GameObject&);
};

// Shots first: the weapons' pools name them.
constexpr PrefabEntry kPrefabs[] = {
    {Layout::kBlasterShot, BuildBlasterShot},
    {Layout::kGuardShot, BuildGuardShot},
    {Layout::kBlaster, BuildBlaster},
    {Layout::kGuardGun, BuildGuardGun},
};

// Registers a factory for one item. The id doubles as object name, item id and display name;
// configure runs last, so it can replace any of them. The factory keeps the id pointer, not a copy
// of the text, so pass a string that lives as long as the program, such as a literal.
template <class T>
void RegisterItem(const char* id, std::function<void(T&)> configure) {
    eng::Resources::Register(std::string(combat::Inventory::kItemResourcesPrefix) + id, [id, configure] {
        const eng::Ref<T> item = eng::ScriptableObject::CreateInstance<T>();
        item->SetName(id);
        item->ItemID = id;
        item->ItemName = id;
        configure(*item);
        return eng::Ref<eng::Object>(item);
    });
}

void RegisterItems() {
    RegisterItem<combat::StockholdWeapon>(Layout::kBlasterItem, [](combat::StockholdWeapon& item) {
        item.ItemName = "Blaster";
        // The text repeats kBlasterMagazine in words; change the two together.
        item.ShortDescription = "Six shots a magazine.";
        item.Icon = assets::RegisterLevel2Art().blaster;
        item.Equippable = true;
        item.ItemClass = combat::ItemClass::Weapon;
        item.TargetEquipmentInventoryName = Layout::kWeaponInventory;
        // Asks for the base Weapon type, which the blaster's shaking weapon satisfies. The blaster
        // prefab must be registered by the time this runs.
        item.WeaponToEquip = eng::PrefabRegistry::Get(Layout::kBlaster)->GetComponent<combat::Weapon>();
    });
    // Each shot uses one round up, so rounds are usable.
    RegisterItem<combat::InventoryItem>(Layout::kRoundsItem, [](combat::InventoryItem& item) {
        item.ShortDescription = "Blaster rounds.";
        item.Icon = assets::RegisterLevel2Art().rounds;
        item.Usable = true;
        item.ItemClass = combat::ItemClass::Ammo;
        item.MaximumStack = Layout::kRoundsStack;
    });
    // The door's key zone asks for this same id.
    RegisterItem<combat::StockholdKey>(Layout::kKeyItem, [](combat::StockholdKey& item) {
        item.ShortDescription = "Opens the cave's door.";
        item.Icon = assets::RegisterLevel2Art().key;
        // The key zone uses one up: only a usable item leaves the inventory.
        item.Usable = true;
    });
    RegisterItem<combat::StockholdPoints>(Layout::kGemItem, [](combat::StockholdPoints& item) {
        // Repeats kGemPoints as text; change both together.
        item.ShortDescription = "Worth 10 points.";
        item.Icon = assets::RegisterLevel2Art().gem;
        item.Points = Layout::kGemPoints;
    });
}

}  // namespace

void RegisterLevel2Items() {
    static eng::StaticState<bool> registered;
    // Runs on every call, with the registry itself as the guard: a name already there is skipped,
    // a missing one is added again.
    for (const PrefabEntry& entry : kPrefabs) {
        if (!eng::PrefabRegistry::Contains(entry.name)) eng::PrefabRegistry::Add(entry.name, entry.build);
    }
    // Items have no such lookup here, so a flag guards them; once the static state is reset, the
    // next call registers them again.
    if (*registered) return;
    *registered = true;
    RegisterItems();
}

eng::Ref<combat::InventoryItem> Level2Item(std::string_view itemId) {
    // A new item has to be added to this list as well as to RegisterItems, or it is treated as
    // unknown. Ids are compared by their text, and an unlisted one never reaches the resources.
    for (const char* id : {Layout::kBlasterItem, Layout::kRoundsItem, Layout::kKeyItem, Layout::kGemItem}) {
        if (itemId == id) {
            return eng::Resources::Load<combat::InventoryItem>(
                std::string(combat::Inventory::kItemResourcesPrefix) + id);
        }
    }
    return {};
}

}  // namespace demo
