#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

namespace eng {
class GameObject;
}

namespace demo {

/// The second level's objects by prefab name, and their settings that differ from the components'
/// defaults. Each prefab's origin is the centre of the cell it stands in (for the falling platform, the
/// key door and the waterfall: its left, bottom and top cell). Pickers, teleporters and zones are static
/// triggers on the Default layer; the blocks, platforms and the door stand on the platform layer.
struct Level2ObjectLayout {
    static constexpr const char* kBlasterPicker = "BlasterPicker";
    static constexpr const char* kAmmoPicker = "AmmoPicker";
    static constexpr const char* kKeyPicker = "KeyPicker";
    static constexpr const char* kGemPicker = "GemPicker";
    static constexpr const char* kBonusBlock = "BonusBlock";
    static constexpr const char* kFallingPlatform = "FallingPlatform";
    static constexpr const char* kKeyDoor = "KeyDoor";
    static constexpr const char* kTeleporter = "Teleporter";
    static constexpr const char* kTorch = "Torch";
    static constexpr const char* kWaterfall = "Waterfall";
    /// The key door's moving part, a child of the prefab's root (which is the key zone).
    static constexpr const char* kDoorPanel = "DoorPanel";
    /// The torch's flame, a child holding the particle system.
    static constexpr const char* kFlame = "Flame";

    static constexpr int kAmmoRounds = 12;
    /// What a bonus block releases, once.
    static constexpr const char* kBonusBlockPrize = "Coin";
    static constexpr int kBonusBlockHits = 1;
    static constexpr int kFallingPlatformCells = 2;
    static constexpr float kFallingPlatformDelay = 2.0f;
    static constexpr float kFallingPlatformSpeed = 2.0f;
    /// The door is this many cells high and rises by as many, once.
    static constexpr int kDoorCells = 3;
    static constexpr float kDoorSpeed = 2.0f;
    /// The key zone's width in cells, centred on the door.
    static constexpr int kKeyZoneCells = 3;
    /// Cells the waterfall falls from its top cell.
    static constexpr int kWaterfallCells = 6;
    static constexpr float kGravityZoneAngle = 180.0f;
    /// The water's low-pass cutoff under water.
    static constexpr float kUnderwaterCutoff = 500.0f;

    // Sound groups (made by the scene from the generated clips).
    static constexpr const char* kDoorSound = "Door";
    static constexpr const char* kWaterfallSound = "Waterfall";
};

/// Registers every prefab of the second level: the enemies (RegisterEnemyPrefabs), the weapons and
/// items (RegisterLevel2Items) and the Level2ObjectLayout objects. Once; later calls do nothing.
void RegisterLevel2Prefabs();

/// Points a teleporter copy at another one: using `teleporter` puts its user exactly on
/// `destination`'s position. Either may be placed first; call it before the player arrives.
void SetTeleporterDestination(const eng::Ref<eng::GameObject>& teleporter,
                              const eng::Ref<eng::GameObject>& destination);

/// Hands a copy whose AutoRespawn brings it back (the falling platform) to a checkpoint: when the
/// player respawns there, the copy is revived and put back.
void AssignToCheckpoint(const eng::Ref<eng::GameObject>& respawning,
                        const eng::Ref<eng::GameObject>& checkpoint);

// Area builders: each turns `object` into the area covering `worldRect` (it moves the object to the
// rectangle's centre and sizes its trigger to it). Register them with the level's area registry.

/// A swim zone: characters swim inside; while the player is in, the game mixer's water cutoff moves to
/// kUnderwaterCutoff over 0.3 s, and back to 22000 Hz after leaving.
void BuildWaterArea(eng::GameObject& object, const eng::Rect& worldRect);
/// A ladder of the rectangle's height with a one-way platform at its top; its rungs are drawn per cell.
void BuildLadderArea(eng::GameObject& object, const eng::Rect& worldRect);
/// A gravity zone turning a character's gravity to kGravityZoneAngle (up) while inside.
void BuildGravityZoneArea(eng::GameObject& object, const eng::Rect& worldRect);

}  // namespace demo
