/*
 * Builds the things a level map places in its cells and hands their builders to the prefab
 * registry. One table pairs each prefab name with its build function; registration and the name
 * check both read it, so the two agree. A build function receives an empty object and gives it a
 * trigger or solid box, its behaviour and its settings, with the pictures on child objects made by
 * a shared helper. The moving platform is the one prefab finished later: it is built with a path
 * that goes nowhere, and SetPlatformPath gives the placed copy its far end.
 */
#include "demo/prefabs/LevelObjects.h"

#include <string>

#include "character/PlatformLayers.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/pickups/Coin.h"
#include "combat/pickups/Stimpack.h"
#include "demo/RegisterAll.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "flow/checkpoints/Checkpoint.h"
#include "flow/zones/FinishLevel.h"
#include "foundation/movement/CurvePathMovement.h"

namespace demo {

namespace {

using Layout = LevelObjectLayout;

// A child drawing `sprite` at `offset` from its parent.
void AddSprite(eng::GameObject& parent, const eng::Ref<eng::Sprite>& sprite, const char* sortingLayer,
               eng::Vector3 offset = eng::Vector3::zero()) {
    // The offset is set after parenting, as a local position, so it counts from the parent. The
    // moving platform's block children all get the same name, so a name does not tell them apart.
    const eng::Ref<eng::GameObject> child = eng::GameObject::Create(parent.name() + "Sprite");
    child->transform()->SetParent(parent.transform(), false);
    child->transform()->SetLocalPosition(offset);
    const eng::Ref<eng::SpriteRenderer> renderer = child->AddComponent<eng::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSortingLayerName(sortingLayer);
}

// A static trigger box (no body) on the Default layer.
void AddTrigger(eng::GameObject& go, eng::Vector2 size, eng::Vector2 offset = eng::Vector2::zero()) {
    // Boxes are measured from the centre of the cell, so one stands on the cell's floor when its
    // offset less half its height is -0.5. The checkpoint's gives 0.5 - 1.0 = -0.5.
    const eng::Ref<eng::BoxCollider2D> box = go.AddComponent<eng::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    box->SetIsTrigger(true);
}

eng::Ref<combat::DamageOnTouch> AddDamage(eng::GameObject& go, int damage) {
    const eng::Ref<combat::DamageOnTouch> hurt = go.AddComponent<combat::DamageOnTouch>();
    // The mask is a set of layer bits, hence the shift; only the player's layer is in it, so other
    // layers are not targets.
    hurt->TargetLayerMask = 1 << PlayerLayout::kLayer;
    hurt->DamageCaused = damage;
    return hurt;
}

// Pickups stay until taken: the default expiry would remove them a few seconds into the level.
void SetUpPickup(combat::PickableItem& item, int points, bool boostsCombo, assets::SoundId sound) {
    item.Points = points;
    item.BoostsCombo = boostsCombo;
    item.ExpireDelay = 0.0f;
    // The sound is handed over by name, not as a clip, so it has to match the name of a sound
    // group.
    item.PickSound = std::string(assets::SoundName(sound));
}

void BuildCheckpoint(eng::GameObject& go) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    // The pole stands two cells high on the cell's floor; the player spawns at the cell's centre.
    AddTrigger(go, {1.0f, 2.0f}, {0.0f, 0.5f});
    go.AddComponent<flow::Checkpoint>();
    AddSprite(go, assets.checkpointInactive, SortingLayerNames::kItems, {0.0f, 0.5f, 0.0f});
}

void BuildSpikes(eng::GameObject& go) {
    // Covers the lower half of the cell, from -0.5 to 0, so the upper half does no damage.
    AddTrigger(go, {1.0f, 0.5f}, {0.0f, -0.25f});
    AddDamage(go, Layout::kSpikesDamage);
    AddSprite(go, assets::RegisterAssets().spikes, SortingLayerNames::kItems);
}

// A path mover going between its start and `end` (relative to it) and back, without pauses.
void AddBackAndForthPath(eng::GameObject& go, float speed, const eng::Vector3& end) {
    const eng::Ref<foundation::CurvePathMovement> path = go.AddComponent<foundation::CurvePathMovement>();
    path->CycleOption = foundation::CycleOptions::BackAndForth;
    path->MovementSpeed = speed;
    path->PathElements = {{eng::Vector3::zero(), 0.0f}, {end, 0.0f}};
}

void BuildWalker(eng::GameObject& go) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    go.SetLayer(Layout::kEnemyLayer);
    // Reaches from the floor, -0.15 - 0.35 = -0.5, up to 0.2, and is slightly narrower than a
    // cell.
    AddTrigger(go, {0.8f, 0.7f}, {0.0f, -0.15f});
    // Unlike the static spikes the walker travels, so its trigger gets a kinematic body that the
    // path moves.
    eng::AddKinematicBody2D(go);
    AddDamage(go, Layout::kWalkerDamage);
    // The end is relative to the start: a walker placed at x = 4 turns back at x = 9.
    AddBackAndForthPath(go, Layout::kWalkerSpeed, eng::Vector3(Layout::kWalkerDistance, 0.0f, 0.0f));
    AddSprite(go, assets.walker[0], SortingLayerNames::kCharacters);
}

void BuildStimpack(eng::GameObject& go) {
    AddTrigger(go, {0.75f, 0.75f});
    const eng::Ref<combat::Stimpack> stimpack = go.AddComponent<combat::Stimpack>();
    // Worth no points and leaves the combo alone; its value is the health set below.
    SetUpPickup(*stimpack, 0, false, assets::SoundId::Heal);
    stimpack->HealthToGive = Layout::kStimpackHealth;
    AddSprite(go, assets::RegisterAssets().stimpack, SortingLayerNames::kItems);
}

void BuildCoin(eng::GameObject& go) {
    AddTrigger(go, {0.6f, 0.6f});
    SetUpPickup(*go.AddComponent<combat::Coin>(), Layout::kCoinPoints, true, assets::SoundId::Coin);
    AddSprite(go, assets::RegisterAssets().coin[0], SortingLayerNames::kItems);
}

// A box of kPlatformCells cells whose left cell is the placed one.
void BuildMovingPlatform(eng::GameObject& go) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    // The player's controller looks for moving platforms by this layer through its
    // MovingPlatformMask; on another layer the platform would not count as one.
    go.SetLayer(character::PlatformLayers::MovingPlatforms);
    // The distance from the left cell's centre to the platform's centre. With three cells it is (3
    // - 1) * 0.5 = 1, so the box spans -0.5 to 2.5 and covers the blocks drawn at 0, 1 and 2.
    const float half = static_cast<float>(Layout::kPlatformCells - 1) * 0.5f;
    const eng::Ref<eng::BoxCollider2D> box = go.AddComponent<eng::BoxCollider2D>();
    box->SetSize({static_cast<float>(Layout::kPlatformCells), 1.0f});
    box->SetOffset({half, 0.0f});
    eng::AddKinematicBody2D(go);
    // Its far end comes from the level map when the platform is placed.
    AddBackAndForthPath(go, Layout::kPlatformSpeed, eng::Vector3::zero());
    for (int cell = 0; cell < Layout::kPlatformCells; ++cell) {
        AddSprite(go, assets.platformBlock, SortingLayerNames::kGround,
                  {static_cast<float>(cell), 0.0f, 0.0f});
    }
}

void BuildLevelExit(eng::GameObject& go) {
    AddTrigger(go, {1.0f, 2.0f}, {0.0f, 0.5f});
    const eng::Ref<flow::FinishLevel> exit = go.AddComponent<flow::FinishLevel>();
    exit->LevelName = Layout::kExitDestination;
    // Touching it is enough: once, at once, without a prompt.
    exit->AutoActivation = true;
    exit->RequiresButtonActivationAbility = false;
    exit->UnlimitedActivations = false;
    exit->NumberOfActivations = 1;
    exit->DelayBetweenUses = 0.0f;
    exit->AlwaysShowPrompt = false;
    exit->ShowPromptWhenColliding = false;
    AddSprite(go, assets::RegisterAssets().levelExit, SortingLayerNames::kItems, {0.0f, 0.5f, 0.0f});
}

struct PrefabEntry {
    const char* name;
    void (*build)(eng::GameObject&);
};

// A new prefab needs a row here to be both registered and accepted by IsLevelObjectPrefab.
// kPlatformEnd has no row, as it is a marker and not something to build.
constexpr PrefabEntry kPrefabs[] = {
    {Layout::kCheckpoint, BuildCheckpoint},
    {Layout::kSpikes, BuildSpikes},
    {Layout::kWalker, BuildWalker},
    {Layout::kStimpack, BuildStimpack},
    {Layout::kCoin, BuildCoin},
    {Layout::kMovingPlatform, BuildMovingPlatform},
    {Layout::kLevelExit, BuildLevelExit},
};

}  // namespace

void RegisterLevelObjectPrefabs() {
    for (const PrefabEntry& entry : kPrefabs) {
        // Checked per entry, so a name that is already registered keeps its builder and the
        // remaining ones are still added.
        if (!eng::PrefabRegistry::Contains(entry.name)) eng::PrefabRegistry::Add(entry.name, entry.build);
    }
}

bool IsLevelObjectPrefab(std::string_view name) {
    for (const PrefabEntry& entry : kPrefabs) {
        // Compares the characters, not the pointers, so a name read from a map matches too; case
        // counts.
        if (name == entry.name) return true;
    }
    return false;
}

void SetPlatformPath(const eng::Ref<eng::GameObject>& platform, const eng::Vector3& offset) {
    const eng::Ref<foundation::CurvePathMovement> path =
        platform->GetComponent<foundation::CurvePathMovement>();
    // Replaces both points, so a repeated call overwrites the earlier path. The object must carry
    // the path component that BuildMovingPlatform adds, since the result is used without a check.
    path->PathElements = {{eng::Vector3::zero(), 0.0f}, {offset, 0.0f}};
}

}  // namespace demo
