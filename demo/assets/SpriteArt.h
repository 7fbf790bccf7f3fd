#pragma once

#include <span>

#include "demo/assets/PixelArt.h"

namespace demo::assets {

/// The game's sprite pictures. Every frame is 16 x 16 texels but the checkpoint flags and the level
/// exit, which are 16 x 32. The player faces right; the walker is left-right symmetric, so it never
/// needs to face its way.
enum class SpriteArtId {
    PlayerIdle0,
    PlayerIdle1,
    PlayerWalk0,
    PlayerWalk1,
    PlayerWalk2,
    PlayerJump,
    PlayerFall,
    Walker0,
    Walker1,
    Coin0,
    Coin1,
    Coin2,
    Coin3,
    Stimpack,
    Spikes,
    CheckpointInactive,
    CheckpointActive,
    LevelExit,
    PlatformBlock,
    HeartFull,
    HeartEmpty,
    Count
};

inline constexpr int kSpriteArtCount = static_cast<int>(SpriteArtId::Count);

/// The grid of one picture (named as its id).
const PixelGrid& SpriteArt(SpriteArtId id);
/// Every picture, in id order.
std::span<const PixelGrid> AllSpriteArt();

}  // namespace demo::assets
