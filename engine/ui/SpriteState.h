#pragma once

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace eng {

/// The sprites of a sprite-swap transition; a state without one shows the image's own sprite.
struct SpriteState {
    Ref<Sprite> highlightedSprite;
    Ref<Sprite> pressedSprite;
    Ref<Sprite> selectedSprite;
    Ref<Sprite> disabledSprite;
    ENG_RECORD_FIELDS(highlightedSprite, pressedSprite, selectedSprite, disabledSprite)
};

}  // namespace eng
