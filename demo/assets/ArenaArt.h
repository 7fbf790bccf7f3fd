#pragma once

#include <span>

#include "demo/assets/PixelArt.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace eng {
class Sprite;
}

namespace demo::assets {

/// The pictures of the arena's enemies and objects. Frames are 16 x 16 texels but the rock (8 x 8).
/// The crawler and the flyer face right.
enum class ArenaArtId { Crawler, Flyer, Mortar, Rock, ShieldPickup, Shield, Card, Count };

inline constexpr int kArenaArtCount = static_cast<int>(ArenaArtId::Count);

/// The grid of one picture (named as its id).
const PixelGrid& ArenaArt(ArenaArtId id);
/// Every picture, in id order.
std::span<const PixelGrid> AllArenaArt();

/// Colours of what is drawn without a picture.
struct ArenaColors {
    /// The poof's particles at their birth.
    eng::Color poof{0.9f, 0.9f, 0.85f, 0.9f};
    /// The upgrade panel's backing and its cards' faces.
    eng::Color panel{0.05f, 0.05f, 0.12f, 0.85f};
    eng::Color card{0.2f, 0.22f, 0.4f, 1.0f};
};

struct ArenaSprites {
    eng::Ref<eng::Sprite> crawler;
    eng::Ref<eng::Sprite> flyer;
    eng::Ref<eng::Sprite> mortar;
    eng::Ref<eng::Sprite> rock;
    eng::Ref<eng::Sprite> shieldPickup;
    eng::Ref<eng::Sprite> shield;
    eng::Ref<eng::Sprite> card;
    ArenaColors colors;
};

/// Makes every arena sprite once per engine and registers it as a resource ("Sprites/Arena/<Name>").
const ArenaSprites& RegisterArenaArt();

}  // namespace demo::assets
