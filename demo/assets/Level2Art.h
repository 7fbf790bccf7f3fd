#pragma once

#include <array>
#include <span>

#include "demo/assets/PixelArt.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace eng {
class Sprite;
}

namespace demo::assets {

/// The pictures of the second level's enemies, items and objects. Frames are 16 x 16 texels but the
/// shots (8 x 4), the key door (16 x 48) and the waterfall (32 x 16, tiled down its height). Enemies
/// and the blaster face right.
enum class Level2ArtId {
    Guard0,
    Guard1,
    Hopper0,
    Hopper1,
    Bat0,
    Bat1,
    Blaster,
    GuardGun,
    BlasterShot,
    GuardShot,
    Rounds,
    Key,
    Gem,
    BonusBlock,
    BonusBlockSpent,
    FallingBlock,
    KeyDoor,
    KeyLock,
    Teleporter,
    Torch,
    Waterfall,
    Ladder,
    Count
};

inline constexpr int kLevel2ArtCount = static_cast<int>(Level2ArtId::Count);

/// The grid of one picture (named as its id).
const PixelGrid& Level2Art(Level2ArtId id);
/// Every picture, in id order.
std::span<const PixelGrid> AllLevel2Art();

/// Colours of effects drawn without a picture.
struct Level2Colors {
    /// The torch's flame particles, from their birth colour.
    eng::Color flame{1.0f, 170 / 255.0f, 40 / 255.0f, 1.0f};
    /// The waterfall's spray particles.
    eng::Color spray{200 / 255.0f, 235 / 255.0f, 1.0f, 0.8f};
    /// The gravity zone's tint over its cells.
    eng::Color gravityZone{150 / 255.0f, 90 / 255.0f, 230 / 255.0f, 0.25f};
    /// The water area's tint (the water tiles themselves are the map's).
    eng::Color water{60 / 255.0f, 120 / 255.0f, 220 / 255.0f, 0.35f};
};

/// The sprites made from the grids, kPixelsPerUnit texels a unit, pivot at the centre.
struct Level2Sprites {
    std::array<eng::Ref<eng::Sprite>, 2> guard;
    std::array<eng::Ref<eng::Sprite>, 2> hopper;
    std::array<eng::Ref<eng::Sprite>, 2> bat;
    eng::Ref<eng::Sprite> blaster;
    eng::Ref<eng::Sprite> guardGun;
    eng::Ref<eng::Sprite> blasterShot;
    eng::Ref<eng::Sprite> guardShot;
    eng::Ref<eng::Sprite> rounds;
    eng::Ref<eng::Sprite> key;
    eng::Ref<eng::Sprite> gem;
    eng::Ref<eng::Sprite> bonusBlock;
    eng::Ref<eng::Sprite> bonusBlockSpent;
    eng::Ref<eng::Sprite> fallingBlock;
    eng::Ref<eng::Sprite> keyDoor;
    eng::Ref<eng::Sprite> keyLock;
    eng::Ref<eng::Sprite> teleporter;
    eng::Ref<eng::Sprite> torch;
    eng::Ref<eng::Sprite> waterfall;
    eng::Ref<eng::Sprite> ladder;
    Level2Colors colors;
};

/// Makes the sprites once per run (again after a static-state reset or when the engine that made them
/// is gone) and registers each under "Sprites/Level2/<GridName>". The grids are checked first: a
/// faulty one raises ArgumentError naming it and nothing is made. Later calls return the same sprites.
const Level2Sprites& RegisterLevel2Art();

}  // namespace demo::assets
