#pragma once

#include "engine/core/Ref.h"

namespace eng {

class Sprite;

/// A component that shows a sprite: flipbook clips set it through this on the animator's object.
class ISpriteTarget {
public:
    virtual ~ISpriteTarget() = default;
    virtual void SetSprite(Ref<Sprite> sprite) = 0;
};

}  // namespace eng
