#pragma once

#include <string>

#include "combat/weapons/Bomb.h"
#include "engine/core/Declare.h"

namespace game {

/// The kit's bomb with its explosion played as a sound group at the bomb.
class GameBomb : public combat::Bomb {
    ENG_COMPONENT(GameBomb, combat::Bomb)
public:
    /// Empty plays nothing.
    std::string explosionSoundGroup;
    ENG_FIELDS(explosionSoundGroup)

    void PlayExplosionSound() override;
};

}  // namespace game
