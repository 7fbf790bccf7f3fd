/*
 * Builds the player prefab and registers it once under its name. The builder assembles everything
 * on a single object, the sprite included, from the collision box up to the abilities and the
 * camera hook. The platform layer masks are set by a separate public function, so another
 * controller can be given the same ones.
 */
#include "demo/prefabs/Player.h"

#include <string>

#include "character/Character.h"
#include "character/Health.h"
#include "character/PlatformLayers.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJump.h"
#include "demo/RegisterAll.h"
#include "demo/assets/GameAssets.h"
#include "demo/standins/CameraTargetOnStart.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"

namespace demo {

namespace {

using character::PlatformLayers;

void BuildPlayer(eng::GameObject& go) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    // The spikes and the walker target exactly this layer, so the player would take no damage from
    // them on another one.
    go.SetLayer(PlayerLayout::kLayer);
    go.AddComponent<eng::BoxCollider2D>()->SetSize({PlayerLayout::kWidth, PlayerLayout::kHeight});
    eng::AddKinematicBody2D(go);

    const eng::Ref<character::TalonfieldController> controller =
        go.AddComponent<character::TalonfieldController>();
    SetPlatformLayerMasks(*controller);

    const eng::Ref<character::Health> health = go.AddComponent<character::Health>();
    // Both values are the same, so the player starts at full health.
    health->InitialHealth = PlayerLayout::kHealth;
    health->MaximumHealth = PlayerLayout::kHealth;
    health->DamageSfx = assets.sounds[assets::SoundId::Hurt];

    const eng::Ref<character::Character> player = go.AddComponent<character::Character>();
    player->CharacterType = character::CharacterTypes::Player;
    player->PlayerID = PlayerLayout::kPlayerID;

    go.AddComponent<character::CharacterHorizontalMovement>()->LandingSfx =
        assets.sounds[assets::SoundId::Landing];
    // The jump takes a sound name where landing and hurt take clips; the name belongs to a group
    // listed in ManagerSettings::kGroupSounds.
    go.AddComponent<character::CharacterJump>()->AbilityStartSfx =
        std::string(assets::SoundName(assets::SoundId::Jump));

    const eng::Ref<eng::SpriteRenderer> sprite = go.AddComponent<eng::SpriteRenderer>();
    sprite->SetSprite(assets.player.idle[0]);
    sprite->SetSortingLayerName(SortingLayerNames::kCharacters);

    go.AddComponent<CameraTargetOnStart>();
}

}  // namespace

void SetPlatformLayerMasks(character::TalonfieldController& controller) {
    // Each mask is the bit of one layer, not the layer's number: layer 3 would give 1 << 3 = 8.
    controller.PlatformMask = 1 << PlatformLayers::Platforms;
    controller.OneWayPlatformMask = 1 << PlatformLayers::OneWayPlatforms;
    controller.MovingPlatformMask = 1 << PlatformLayers::MovingPlatforms;
    controller.MovingOneWayPlatformMask = 1 << PlatformLayers::MovingOneWayPlatforms;
    controller.MidHeightOneWayPlatformMask = 1 << PlatformLayers::MidHeightOneWayPlatforms;
}

void RegisterPlayerPrefab() {
    if (eng::PrefabRegistry::Contains(PlayerLayout::kPrefabName)) return;
    eng::PrefabRegistry::Add(PlayerLayout::kPrefabName, BuildPlayer);
}

}  // namespace demo
