#pragma once

#include <array>

#include "demo/assets/GameSounds.h"
#include "demo/assets/HeroArt.h"
#include "demo/assets/TileAtlas.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace eng {
class AudioClip;
class Font;
class Sprite;
}  // namespace eng

namespace demo::assets {

struct PlayerSprites {
    std::array<eng::Ref<eng::Sprite>, 2> idle;
    /// One stride cycle: the passing frame comes twice.
    std::array<eng::Ref<eng::Sprite>, 4> walk;
    eng::Ref<eng::Sprite> jump;
    eng::Ref<eng::Sprite> fall;
};

/// Colours of the interface, beside the heart sprites.
struct HudColors {
    eng::Color healthFill{226 / 255.0f, 40 / 255.0f, 56 / 255.0f, 1.0f};
    /// The part of the bar that drains after a hit.
    eng::Color healthDelayed{1.0f, 205 / 255.0f, 64 / 255.0f, 1.0f};
    eng::Color healthBackground{40 / 255.0f, 30 / 255.0f, 40 / 255.0f, 1.0f};
    eng::Color text{1.0f, 1.0f, 1.0f, 1.0f};
    eng::Color comboText{1.0f, 205 / 255.0f, 64 / 255.0f, 1.0f};
    eng::Color fuelFill{80 / 255.0f, 200 / 255.0f, 240 / 255.0f, 1.0f};
    eng::Color ammoFill{1.0f, 160 / 255.0f, 40 / 255.0f, 1.0f};
    eng::Color barBackground{40 / 255.0f, 30 / 255.0f, 40 / 255.0f, 1.0f};
    eng::Color inventoryPanel{24 / 255.0f, 20 / 255.0f, 36 / 255.0f, 0.9f};
    /// The dimming layer under the open inventory.
    eng::Color inventoryOverlay{0.0f, 0.0f, 0.0f, 1.0f};
};

struct GameSoundClips {
    /// Index = SoundId.
    std::array<eng::Ref<eng::AudioClip>, kSoundCount> effects;
    /// One loop of the song (the source loops it).
    eng::Ref<eng::AudioClip> music;
    /// Index = LoopId: the waterfall and the second level's songs.
    std::array<eng::Ref<eng::AudioClip>, kLoopCount> loops;

    eng::Ref<eng::AudioClip> operator[](SoundId id) const { return effects[static_cast<int>(id)]; }
};

/// Every generated resource of the game. Sprites are point filtered at kPixelsPerUnit texels a unit
/// with their pivot at the centre; clips are mono at kSampleRate.
struct GameAssets {
    PlayerSprites player;
    std::array<eng::Ref<eng::Sprite>, 2> walker;
    /// The spin, a frame each quarter turn.
    std::array<eng::Ref<eng::Sprite>, 4> coin;
    eng::Ref<eng::Sprite> stimpack;
    eng::Ref<eng::Sprite> spikes;
    eng::Ref<eng::Sprite> checkpointInactive;
    eng::Ref<eng::Sprite> checkpointActive;
    eng::Ref<eng::Sprite> levelExit;
    /// One cell of a moving platform.
    eng::Ref<eng::Sprite> platformBlock;
    eng::Ref<eng::Sprite> heartFull;
    eng::Ref<eng::Sprite> heartEmpty;
    TileAtlas tiles;
    HudColors hud;
    /// The camera's clear colour.
    eng::Color sky{95 / 255.0f, 205 / 255.0f, 228 / 255.0f, 1.0f};
    GameSoundClips sounds;
    /// Texts use the engine's bitmap font.
    eng::Ref<eng::Font> font;
    /// The inventory panel's slots.
    InventorySprites inventory;
    /// The second level's hero crouching (standing, it wears the player's sprites).
    eng::Ref<eng::Sprite> heroCrouch;
};

/// Makes every asset in the current engine. The art is checked first: a faulty grid raises
/// ArgumentError naming it and nothing is made.
GameAssets MakeGameAssets();

/// Makes the assets once per run (again after a static-state reset or when the engine that made them
/// is gone) and registers each under a resource path: "Sprites/Player/Idle0" .. "Idle1",
/// "Sprites/Player/Walk0" .. "Walk3", "Sprites/Player/Jump", "Sprites/Player/Fall",
/// "Sprites/Walker0" .. "1", "Sprites/Coin0" .. "3", "Sprites/Stimpack", "Sprites/Spikes",
/// "Sprites/CheckpointInactive", "Sprites/CheckpointActive", "Sprites/LevelExit",
/// "Sprites/PlatformBlock", "Sprites/HeartFull", "Sprites/HeartEmpty", "Tiles/Atlas" (the texture),
/// "Tiles/<TileName>" (its sprites), "Audio/<SoundName>", "Audio/Music" and "Audio/<LoopName>". Later
/// calls return the same assets.
const GameAssets& RegisterAssets();

}  // namespace demo::assets
