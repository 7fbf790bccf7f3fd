/*
 * Looks up the first player and its health once, at start; with no players both references are
 * left empty, and later changes to the player list are not followed.
 */
#include "game/health/PlayerHealer.h"

#include <vector>

#include "flow/level/LevelManager.h"

namespace game {

void PlayerHealer::Start() {
    const std::vector<eng::Ref<character::Character>>& players = flow::LevelManager::Instance()->Players();
    player = players.empty() ? eng::Ref<character::Character>() : players.front();
    playerHealth = player != nullptr ? player->GetComponent<GameHealth>() : eng::Ref<GameHealth>();
}

void PlayerHealer::Heal() { playerHealth->GetHealth(amount, gameObject()); }

}  // namespace game
