#pragma once

#include <span>

#include "demo/assets/PixelArt.h"
#include "engine/core/Ref.h"

namespace eng {
class Sprite;
}  // namespace eng

namespace demo::assets {

/// The second level's pictures: the inventory slot's frame when empty, filled and highlighted (12 x 12
/// texels, drawn stretched to the slot's size), and the hero crouching (16 x 11, the player's colours).
enum class HeroArtId { SlotEmpty, SlotFilled, SlotHighlighted, HeroCrouch, Count };

inline constexpr int kHeroArtCount = static_cast<int>(HeroArtId::Count);

/// The grid of one picture (named as its id).
const PixelGrid& HeroArt(HeroArtId id);
/// Every picture, in id order.
std::span<const PixelGrid> AllHeroArt();

struct InventorySprites {
    eng::Ref<eng::Sprite> slotEmpty;
    eng::Ref<eng::Sprite> slotFilled;
    eng::Ref<eng::Sprite> slotHighlighted;
};

/// The inventory slot sprites, made from their grids.
InventorySprites MakeInventorySprites();

/// The crouching hero, its pivot 8 texels above its feet: where the standing sprite's centre is, so
/// the model keeps its place and the feet stay on the ground.
eng::Ref<eng::Sprite> MakeHeroCrouchSprite();

}  // namespace demo::assets
