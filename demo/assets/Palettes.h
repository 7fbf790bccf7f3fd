#pragma once

#include "demo/assets/PixelArt.h"
#include "engine/math/Color32.h"

namespace demo::assets {

// The colours of the game's art. Each picture draws from one palette; the player's colours appear in
// no other palette, so a screenshot pixel of one of them is the player.

inline constexpr PaletteEntry kPlayerColors[] = {
    {'k', {38, 22, 42, 255}},  {'s', {247, 196, 160, 255}}, {'r', {220, 52, 60, 255}},
    {'R', {150, 30, 44, 255}}, {'b', {52, 120, 230, 255}},  {'B', {30, 72, 160, 255}},
    {'p', {72, 60, 140, 255}}, {'e', {120, 64, 40, 255}},
};
inline constexpr Palette kPlayerPalette{"Player", kPlayerColors};

inline constexpr PaletteEntry kWalkerColors[] = {
    {'k', {40, 24, 48, 255}},    {'d', {118, 52, 140, 255}}, {'g', {170, 100, 190, 255}},
    {'w', {250, 250, 250, 255}}, {'f', {240, 140, 40, 255}},
};
inline constexpr Palette kWalkerPalette{"Walker", kWalkerColors};

inline constexpr PaletteEntry kCoinColors[] = {
    {'k', {120, 72, 12, 255}},
    {'y', {255, 205, 64, 255}},
    {'o', {214, 150, 30, 255}},
    {'l', {255, 245, 170, 255}},
};
inline constexpr Palette kCoinPalette{"Coin", kCoinColors};

inline constexpr PaletteEntry kStimpackColors[] = {
    {'k', {60, 20, 30, 255}},
    {'w', {244, 244, 248, 255}},
    {'r', {230, 40, 50, 255}},
    {'g', {150, 150, 160, 255}},
};
inline constexpr Palette kStimpackPalette{"Stimpack", kStimpackColors};

inline constexpr PaletteEntry kSpikesColors[] = {
    {'k', {40, 40, 56, 255}},
    {'m', {200, 200, 215, 255}},
    {'M', {120, 120, 140, 255}},
};
inline constexpr Palette kSpikesPalette{"Spikes", kSpikesColors};

// One flag grid, two palettes: grey while the checkpoint waits, green once it is reached.
inline constexpr PaletteEntry kCheckpointInactiveColors[] = {
    {'y', {250, 210, 80, 255}},  {'p', {220, 220, 220, 255}}, {'P', {150, 150, 150, 255}},
    {'f', {150, 150, 160, 255}}, {'F', {100, 100, 112, 255}}, {'s', {130, 124, 118, 255}},
    {'S', {90, 84, 80, 255}},
};
inline constexpr Palette kCheckpointInactivePalette{"CheckpointInactive", kCheckpointInactiveColors};
inline constexpr PaletteEntry kCheckpointActiveColors[] = {
    {'y', {250, 210, 80, 255}}, {'p', {220, 220, 220, 255}}, {'P', {150, 150, 150, 255}},
    {'f', {80, 220, 100, 255}}, {'F', {40, 150, 70, 255}},   {'s', {130, 124, 118, 255}},
    {'S', {90, 84, 80, 255}},
};
inline constexpr Palette kCheckpointActivePalette{"CheckpointActive", kCheckpointActiveColors};

inline constexpr PaletteEntry kLevelExitColors[] = {
    {'s', {170, 160, 150, 255}},
    {'S', {110, 100, 96, 255}},
    {'v', {40, 24, 70, 255}},
    {'y', {255, 240, 120, 255}},
};
inline constexpr Palette kLevelExitPalette{"LevelExit", kLevelExitColors};

inline constexpr PaletteEntry kPlatformColors[] = {
    {'k', {36, 36, 48, 255}},   {'l', {190, 200, 214, 255}}, {'m', {140, 150, 170, 255}},
    {'M', {96, 104, 124, 255}}, {'y', {255, 205, 64, 255}},
};
inline constexpr Palette kPlatformPalette{"Platform", kPlatformColors};

inline constexpr PaletteEntry kHeartColors[] = {
    {'k', {50, 16, 24, 255}},
    {'r', {226, 40, 56, 255}},
    {'l', {255, 170, 170, 255}},
    {'e', {80, 70, 80, 255}},
};
inline constexpr Palette kHeartPalette{"Heart", kHeartColors};

// Ground, slopes, one-way slabs, water and the background share the tile atlas, so they share a palette.
// The water is dithered (every other texel clear), so what swims in it shows through.
inline constexpr PaletteEntry kTileColors[] = {
    {'G', {106, 190, 48, 255}},  {'g', {55, 148, 54, 255}},   {'D', {143, 86, 59, 255}},
    {'d', {102, 57, 49, 255}},   {'l', {180, 120, 80, 255}},  {'W', {217, 160, 102, 255}},
    {'w', {143, 96, 52, 255}},   {'n', {69, 40, 30, 255}},    {'c', {255, 255, 255, 255}},
    {'b', {203, 219, 252, 255}}, {'H', {120, 180, 200, 255}}, {'h', {160, 205, 220, 255}},
    {'A', {52, 116, 206, 255}},  {'a', {140, 196, 246, 255}}, {'r', {84, 80, 100, 255}},
    {'R', {62, 58, 76, 255}},    {'x', {104, 100, 124, 255}},
};
inline constexpr Palette kTilePalette{"Tiles", kTileColors};

}  // namespace demo::assets
