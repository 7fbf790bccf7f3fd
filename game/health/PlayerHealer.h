#pragma once

#include "character/Character.h"
#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "game/health/GameHealth.h"

namespace game {

/// Heals the level's first player (taken at start) by `amount`, up to its maximum health; bound to
/// events.
class PlayerHealer : public eng::MonoBehaviour {
    ENG_COMPONENT(PlayerHealer, eng::MonoBehaviour)
public:
    eng::Ref<character::Character> player;
    eng::Ref<GameHealth> playerHealth;
    int amount = 100;
    ENG_FIELDS(player, playerHealth, amount)
    ENG_MESSAGES(Heal)

    void Heal();

protected:
    void Start() override;
};

}  // namespace game
