/*
 * Filters trigger contacts down to characters of type Player and passes them to
 * LevelManager::KillPlayer, which ignores one that is already dead.
 */
#include "flow/level/KillPlayerOnTouch.h"

#include "character/Character.h"
#include "engine/physics2d/Collider2D.h"
#include "flow/level/LevelManager.h"

namespace flow {

void KillPlayerOnTouch::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const eng::Ref<character::Character> character = collider->GetComponent<character::Character>();
    if (character == nullptr || character->CharacterType != character::CharacterTypes::Player) return;
    LevelManager::Instance()->KillPlayer(character);
}

}  // namespace flow
