#include "demo/prefabs/Level2Objects.h"

#include <cmath>
#include <string>

#include "audio/AmbientSound.h"
#include "audio/EventSoundAction.h"
#include "audio/EventSounds.h"
#include "character/Ladder.h"
#include "character/PlatformLayers.h"
#include "character/Water.h"
#include "character/abilities/CharacterSwim.h"
#include "combat/environment/FallingPlatform.h"
#include "combat/environment/GravityZone.h"
#include "combat/environment/MovingPlatform.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/ItemPicker.h"
#include "combat/level/BonusBlock.h"
#include "combat/level/KeyOperatedZone.h"
#include "combat/level/Teleporter.h"
#include "combat/pickups/PickableItem.h"
#include "demo/RegisterAll.h"
#include "demo/assets/Level2Art.h"
#include "demo/prefabs/Enemies.h"
#include "demo/prefabs/GameMixer.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/prefabs/LevelObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "flow/checkpoints/AutoRespawn.h"
#include "flow/checkpoints/Checkpoint.h"

namespace demo {

namespace {

using Layout = Level2ObjectLayout;
using character::PlatformLayers;

eng::Ref<eng::GameObject> AddChild(eng::GameObject& parent, const std::string& name, eng::Vector3 offset) {
    const eng::Ref<eng::GameObject> child = eng::GameObject::Create(name);
    child->transform()->SetParent(parent.transform(), false);
    child->transform()->SetLocalPosition(offset);
    return child;
}

void AddSprite(eng::GameObject& parent, const eng::Ref<eng::Sprite>& sprite, const char* sortingLayer,
               eng::Vector3 offset = eng::Vector3::zero()) {
    const eng::Ref<eng::GameObject> child = AddChild(parent, parent.name() + "Sprite", offset);
    const eng::Ref<eng::SpriteRenderer> renderer = child->AddComponent<eng::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSortingLayerName(sortingLayer);
}

eng::Ref<eng::BoxCollider2D> AddBox(eng::GameObject& go, eng::Vector2 size, eng::Vector2 offset,
                                    bool trigger) {
    const eng::Ref<eng::BoxCollider2D> box = go.AddComponent<eng::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    box->SetIsTrigger(trigger);
    return box;
}

// Takes the zone's prompt away: the level shows none, and the default one is no resource of the game.
void SetUpUseZone(flow::ButtonActivatedZone& zone) {
    zone.RequiresButtonActivationAbility = true;
    zone.RequiresPlayerCharacter = true;
    zone.AutoActivation = false;
    zone.AlwaysShowPrompt = false;
    zone.ShowPromptWhenColliding = false;
    zone.DelayBetweenUses = 0.0f;
}

// ---- pickers ----

// The item picker adds the item to its inventory (a Pick event) as the player enters; the pickup
// beside it hides the picker once taken and never expires.
void BuildPicker(eng::GameObject& go, const char* itemId, int quantity, const eng::Ref<eng::Sprite>& sprite) {
    AddBox(go, {0.75f, 0.75f}, eng::Vector2::zero(), true);
    const eng::Ref<combat::ItemPicker> picker = go.AddComponent<combat::ItemPicker>();
    picker->Item = Level2Item(itemId);
    picker->Quantity = quantity;
    const eng::Ref<combat::PickableItem> pickup = go.AddComponent<combat::PickableItem>();
    pickup->ExpireDelay = 0.0f;
    pickup->Points = 0;
    pickup->BoostsCombo = false;
    AddSprite(go, sprite, SortingLayerNames::kItems);
}

void BuildBlasterPicker(eng::GameObject& go) {
    BuildPicker(go, Level2ItemLayout::kBlasterItem, 1, assets::RegisterLevel2Art().blaster);
}
void BuildAmmoPicker(eng::GameObject& go) {
    BuildPicker(go, Level2ItemLayout::kRoundsItem, Layout::kAmmoRounds, assets::RegisterLevel2Art().rounds);
}
void BuildKeyPicker(eng::GameObject& go) {
    BuildPicker(go, Level2ItemLayout::kKeyItem, 1, assets::RegisterLevel2Art().key);
}
void BuildGemPicker(eng::GameObject& go) {
    BuildPicker(go, Level2ItemLayout::kGemItem, 1, assets::RegisterLevel2Art().gem);
}

// ---- blocks and platforms ----

// A solid cell the player stands on; bumped from below (a thin trigger under it), it releases a coin
// once, which rises onto its top. The solid box is a child on the platform layer; the strip stays off
// it, on the root: the controller's casts hit triggers on its platform layers too, so a strip there
// stopped the jump short of the block and was never entered.
void BuildBonusBlock(eng::GameObject& go) {
    // The block measures the coin's rise from its own box, the strip: the coin ends a cell over the top.
    constexpr float kStripHeight = 0.2f;
    AddBox(go, {0.8f, kStripHeight}, {0.0f, -0.55f}, true);
    const eng::Ref<eng::GameObject> solid = AddChild(go, go.name() + "Box", eng::Vector3::zero());
    solid->SetLayer(PlatformLayers::Platforms);
    AddBox(*solid, {1.0f, 1.0f}, eng::Vector2::zero(), false);
    const eng::Ref<combat::BonusBlock> block = go.AddComponent<combat::BonusBlock>();
    block->SpawnedObject = eng::PrefabRegistry::Get(Layout::kBonusBlockPrize);
    block->NumberOfAllowedHits = Layout::kBonusBlockHits;
    block->SpawnDestination = eng::Vector3(0.0f, 1.5f - kStripHeight, 0.0f);
    AddSprite(go, assets::RegisterLevel2Art().bonusBlock, SortingLayerNames::kGround);
}

// kFallingPlatformCells cells whose left one is the placed cell: stood on for 2 s it falls at 2 units a
// second; below the level its AutoRespawn hides it until the player respawns at its checkpoint.
void BuildFallingPlatform(eng::GameObject& go) {
    go.SetLayer(PlatformLayers::Platforms);
    const float cells = static_cast<float>(Layout::kFallingPlatformCells);
    const float middle = (cells - 1.0f) * 0.5f;
    // The solid box comes first: its top is where a rider counts.
    AddBox(go, {cells, 0.5f}, {middle, 0.25f}, false);
    // The controller's casts hit triggers too: the rider stands on this one, so it tops the solid box by
    // less than a texel, and touching it counts as standing on the platform.
    AddBox(go, {cells - 0.1f, 0.52f}, {middle, 0.26f}, true);
    eng::AddKinematicBody2D(go);
    const eng::Ref<flow::AutoRespawn> respawn = go.AddComponent<flow::AutoRespawn>();
    respawn->RespawnOnPlayerRespawn = true;
    respawn->AutoRespawnDuration = 0.0f;
    const eng::Ref<combat::FallingPlatform> platform = go.AddComponent<combat::FallingPlatform>();
    platform->TimeBeforeFall = Layout::kFallingPlatformDelay;
    platform->FallSpeed = Layout::kFallingPlatformSpeed;
    for (int cell = 0; cell < Layout::kFallingPlatformCells; ++cell) {
        AddSprite(go, assets::RegisterLevel2Art().fallingBlock, SortingLayerNames::kGround,
                  {static_cast<float>(cell), 0.0f, 0.0f});
    }
}

// ---- the key door ----

// The root is the key zone around the door (its bottom cell is the placed one); the panel, a
// script-activated moving platform, rises kDoorCells cells once the player uses the zone with the key,
// and the zone plays the "Door" group.
void BuildKeyDoor(eng::GameObject& go) {
    const float cells = static_cast<float>(Layout::kDoorCells);
    const float middle = (cells - 1.0f) * 0.5f;
    AddBox(go, {static_cast<float>(Layout::kKeyZoneCells), cells}, {0.0f, middle}, true);

    const eng::Ref<eng::GameObject> panel = AddChild(go, Layout::kDoorPanel, eng::Vector3::zero());
    panel->SetLayer(PlatformLayers::Platforms);
    AddBox(*panel, {1.0f, cells}, {0.0f, middle}, false);
    eng::AddKinematicBody2D(*panel);
    const eng::Ref<combat::MovingPlatform> door = panel->AddComponent<combat::MovingPlatform>();
    door->CycleOption = foundation::CycleOptions::OnlyOnce;
    door->MovementSpeed = Layout::kDoorSpeed;
    door->PathElements = {{eng::Vector3::zero(), 0.0f}, {eng::Vector3(0.0f, cells, 0.0f), 0.0f}};
    door->ScriptActivated = true;
    // It stops on the cell, not short of it.
    door->MinDistanceToGoal = 0.001f;
    AddSprite(*panel, assets::RegisterLevel2Art().keyDoor, SortingLayerNames::kGround, {0.0f, middle, 0.0f});

    // The zone's sound: its Submit event plays the group at the zone, called by the key action.
    const eng::Ref<audio::EventSounds> sounds = go.AddComponent<audio::EventSounds>();
    sounds->soundSpawnMode = audio::SoundSpawnMode::AtPosition;
    sounds->useSubmitSound = true;
    audio::EventSoundAction play;
    play.actionType = audio::EventActionType::PlaySound;
    play.soundGroup = Layout::kDoorSound;
    sounds->submitSound.actions = {play};

    const eng::Ref<combat::KeyOperatedZone> zone = go.AddComponent<combat::KeyOperatedZone>();
    SetUpUseZone(*zone);
    zone->UnlimitedActivations = false;
    zone->NumberOfActivations = 1;
    zone->RequiresKey = true;
    zone->KeyID = Level2ItemLayout::kKeyItem;
    zone->KeyAction.AddPersistentListener(door, &combat::MovingPlatform::AuthorizeMovement,
                                          "AuthorizeMovement");
    zone->KeyAction.AddPersistentListener(sounds, &audio::EventSounds::Submit, "Submit");
    AddSprite(go, assets::RegisterLevel2Art().keyLock, SortingLayerNames::kItems, {-1.0f, 0.0f, 0.0f});
}

// ---- teleporter ----

// Used with the interact button while standing in it; sends the user onto its destination (set by the
// scene), without a fade and without moving the camera itself.
void BuildTeleporter(eng::GameObject& go) {
    AddBox(go, {1.0f, 2.0f}, {0.0f, 0.5f}, true);
    const eng::Ref<combat::Teleporter> teleporter = go.AddComponent<combat::Teleporter>();
    SetUpUseZone(*teleporter);
    teleporter->OnlyAffectsPlayer = true;
    teleporter->TeleportCamera = false;
    teleporter->FadeToBlack = false;
    AddSprite(go, assets::RegisterLevel2Art().teleporter, SortingLayerNames::kItems);
}

// ---- torch and waterfall ----

// A looping emitter of small coloured quads leaving along the child's +x (turned up), on the game's
// scaled clock and its own generator.
eng::Ref<eng::ParticleSystem> AddEmitter(eng::GameObject& parent, const char* name, eng::Vector3 offset,
                                         float upAngle) {
    const eng::Ref<eng::GameObject> child = AddChild(parent, name, offset);
    child->transform()->SetLocalRotation(eng::Quaternion::Euler(0.0f, 0.0f, upAngle));
    const eng::Ref<eng::ParticleSystem> particles = child->AddComponent<eng::ParticleSystem>();
    const eng::Ref<eng::ParticleSystemRenderer> renderer = child->AddComponent<eng::ParticleSystemRenderer>();
    renderer->SetSortingLayerName(SortingLayerNames::kForeground);
    return particles;
}

void BuildTorch(eng::GameObject& go) {
    const assets::Level2Sprites& art = assets::RegisterLevel2Art();
    AddSprite(go, art.torch, SortingLayerNames::kItems);
    const eng::Ref<eng::ParticleSystem> flame = AddEmitter(go, Layout::kFlame, {0.0f, 0.2f, 0.0f}, 90.0f);
    eng::ParticleSystem::MainModule& main = flame->main();
    main.duration = 1.0f;
    main.loop = true;
    main.playOnAwake = true;
    main.startLifetime = 0.5f;
    main.startSpeed = 1.0f;
    main.startSize = 0.12f;
    main.startColor = art.colors.flame;
    main.simulationSpace = eng::ParticleSystemSimulationSpace::World;
    main.maxParticles = 16;
    flame->emission().rateOverTime = 16.0f;
    flame->shape().shapeType = eng::ParticleSystemShapeType::Cone;
    flame->shape().angle = 15.0f;
    flame->shape().radius = 0.08f;
}

// A column of falling water kWaterfallCells high from the placed cell down, giving off the "Waterfall"
// group from its closest point while the listener is in range, with spray at its foot.
void BuildWaterfall(eng::GameObject& go) {
    const assets::Level2Sprites& art = assets::RegisterLevel2Art();
    const float cells = static_cast<float>(Layout::kWaterfallCells);
    AddBox(go, {2.0f, cells}, {0.0f, -(cells - 1.0f) * 0.5f}, true);
    for (int cell = 0; cell < Layout::kWaterfallCells; ++cell) {
        AddSprite(go, art.waterfall, SortingLayerNames::kForeground, {0.0f, -static_cast<float>(cell), 0.0f});
    }
    const eng::Ref<audio::AmbientSound> ambient = go.AddComponent<audio::AmbientSound>();
    ambient->soundGroupName = Layout::kWaterfallSound;
    ambient->useClosestColliderPosition = true;
    ambient->useTopCollider = true;

    const eng::Ref<eng::ParticleSystem> spray = AddEmitter(go, "Spray", {0.0f, -(cells - 0.5f), 0.0f}, 90.0f);
    eng::ParticleSystem::MainModule& main = spray->main();
    main.duration = 1.0f;
    main.loop = true;
    main.playOnAwake = true;
    main.startLifetime = 0.6f;
    main.startSpeed = 2.0f;
    main.startSize = 0.1f;
    main.startColor = art.colors.spray;
    main.gravityModifier = 0.5f;
    main.simulationSpace = eng::ParticleSystemSimulationSpace::World;
    main.maxParticles = 24;
    spray->emission().rateOverTime = 24.0f;
    spray->shape().shapeType = eng::ParticleSystemShapeType::Cone;
    spray->shape().angle = 40.0f;
    spray->shape().radius = 0.8f;
}

struct PrefabEntry {
    const char* name;
    void (*build)(eng::GameObject&);
};

constexpr PrefabEntry kPrefabs[] = {
    {Layout::kBlasterPicker, BuildBlasterPicker},
    {Layout::kAmmoPicker, BuildAmmoPicker},
    {Layout::kKeyPicker, BuildKeyPicker},
    {Layout::kGemPicker, BuildGemPicker},
    {Layout::kBonusBlock, BuildBonusBlock},
    {Layout::kFallingPlatform, BuildFallingPlatform},
    {Layout::kKeyDoor, BuildKeyDoor},
    {Layout::kTeleporter, BuildTeleporter},
    {Layout::kTorch, BuildTorch},
    {Layout::kWaterfall, BuildWaterfall},
};

// The area object at the rectangle's centre with a trigger of its size.
eng::Ref<eng::BoxCollider2D> PlaceArea(eng::GameObject& object, const eng::Rect& worldRect) {
    const eng::Vector2 center = worldRect.center();
    object.transform()->SetPosition({center.x, center.y, object.transform()->position().z});
    return AddBox(object, worldRect.size(), eng::Vector2::zero(), true);
}

}  // namespace

void RegisterLevel2Prefabs() {
    // The bonus block releases the first level's coin.
    RegisterLevelObjectPrefabs();
    RegisterEnemyPrefabs();
    for (const PrefabEntry& entry : kPrefabs) {
        if (!eng::PrefabRegistry::Contains(entry.name)) eng::PrefabRegistry::Add(entry.name, entry.build);
    }
}

void SetTeleporterDestination(const eng::Ref<eng::GameObject>& teleporter,
                              const eng::Ref<eng::GameObject>& destination) {
    teleporter->GetComponent<combat::Teleporter>()->Destination =
        destination->GetComponent<combat::Teleporter>();
}

void AssignToCheckpoint(const eng::Ref<eng::GameObject>& respawning,
                        const eng::Ref<eng::GameObject>& checkpoint) {
    checkpoint->GetComponent<flow::Checkpoint>()->AssignObjectToCheckpoint(
        respawning->GetComponent<flow::AutoRespawn>());
}

void BuildWaterArea(eng::GameObject& object, const eng::Rect& worldRect) {
    PlaceArea(object, worldRect);
    const eng::Ref<character::Water> water = object.AddComponent<character::Water>();
    water->TargetMixer = GameMixer();
    water->UnderwaterMixerValue = Layout::kUnderwaterCutoff;
}

void BuildLadderArea(eng::GameObject& object, const eng::Rect& worldRect) {
    PlaceArea(object, worldRect);
    const eng::Ref<eng::GameObject> top = AddChild(object, "LadderTop", eng::Vector3::zero());
    top->SetLayer(PlatformLayers::OneWayPlatforms);
    top->AddComponent<eng::BoxCollider2D>()->SetSize({worldRect.width, 0.1f});
    const eng::Ref<character::Ladder> ladder = object.AddComponent<character::Ladder>();
    ladder->LadderType = character::LadderTypes::Simple;
    ladder->LadderPlatform = top;
    ladder->AdjustLadderPlatformPosition = true;
    const int rows = static_cast<int>(std::lround(worldRect.height));
    const int columns = static_cast<int>(std::lround(worldRect.width));
    const eng::Ref<eng::Sprite> rung = assets::RegisterLevel2Art().ladder;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            AddSprite(object, rung, SortingLayerNames::kItems,
                      {static_cast<float>(column) + 0.5f - worldRect.width * 0.5f,
                       static_cast<float>(row) + 0.5f - worldRect.height * 0.5f, 0.0f});
        }
    }
}

void BuildGravityZoneArea(eng::GameObject& object, const eng::Rect& worldRect) {
    PlaceArea(object, worldRect);
    object.AddComponent<combat::GravityZone>()->GravityDirectionAngle = Layout::kGravityZoneAngle;
}

}  // namespace demo
