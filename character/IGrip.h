#pragma once

#include "engine/math/Vector3.h"

namespace character {

/// A level object a character can hang on to, as the grip ability sees it. The grip itself lives in a
/// higher layer and implements this; it asks the character's grip ability to start gripping when the
/// character touches it.
class IGrip {
public:
    virtual ~IGrip() = default;
    /// Where a gripping character is held: the grip's world position plus its offset.
    virtual eng::Vector3 GripPoint() const = 0;
};

}  // namespace character
