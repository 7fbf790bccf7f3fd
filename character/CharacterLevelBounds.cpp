/*
 * Compares a character's collider edges with a copy of the level rectangle on each update and
 * reacts to a side that was crossed. Start fetches the components and the rectangle; Update tests
 * the sides in turn and passes the side's setting, with a corrected position, to
 * ApplyBoundsBehavior, which moves the character or has it killed. Once the character's condition
 * is Dead the checks stop, so a finished kill is not repeated on the next frame.
 */
#include "character/CharacterLevelBounds.h"

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "character/services/ILevelManager.h"
#include "character/services/SceneManagerServices.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"

namespace character {

void CharacterLevelBounds::Start() {
    _character = GetComponent<Character>();
    _controller = GetComponent<TalonfieldController>();
    _boxCollider = GetComponent<eng::BoxCollider2D>();
    // With no level manager at this moment _bounds keeps its default value; one that appears later
    // is not asked.
    if (const ILevelManager* level = SceneManagerServices::ExistingLevelManager().Get()) {
        _bounds = level->GetLevelBounds();
    }
}

void CharacterLevelBounds::Update() {
    // The condition is read first: a configuration without a character reports it here.
    if (_character->ConditionState->CurrentState() == CharacterStates::CharacterConditions::Dead) return;
    if (SceneManagerServices::ExistingLevelManager() == nullptr) return;
    // A rectangle without size means no limits; comparing against it would pull the character to a
    // single point or kill it.
    if (_bounds.size() == eng::Vector3::zero()) return;
    const TalonfieldController& controller = *_controller;
    const eng::Vector3 scale = transform()->localScale();
    const eng::Vector3 collider = controller.ColliderSize();
    const eng::Vector2 size(collider.x * scale.x, collider.y * scale.y);
    const eng::Vector3 position = transform()->position();
    const eng::Vector3 min = _bounds.min();
    const eng::Vector3 max = _bounds.max();
    if (Top != BoundsBehavior::Nothing && controller.ColliderTopPosition().y > max.y) {
        // The position is treated as the collider's centre, so half the height comes off: with
        // max.y 10 and height 2 the character goes to y 9, its top on the edge.
        ApplyBoundsBehavior(Top, eng::Vector2(position.x, max.y - 0.5f * size.y));
    }
    if (Bottom != BoundsBehavior::Nothing && controller.ColliderBottomPosition().y < min.y) {
        ApplyBoundsBehavior(Bottom, eng::Vector2(position.x, min.y + 0.5f * size.y));
    }
    if (Right != BoundsBehavior::Nothing && controller.ColliderRightPosition().x > max.x) {
        ApplyBoundsBehavior(Right, eng::Vector2(max.x - 0.5f * size.x, position.y));
    }
    if (Left != BoundsBehavior::Nothing && controller.ColliderLeftPosition().x < min.x) {
        ApplyBoundsBehavior(Left, eng::Vector2(min.x + 0.5f * size.x, position.y));
    }
}

void CharacterLevelBounds::ApplyBoundsBehavior(BoundsBehavior behavior, eng::Vector2 constrainedPosition) {
    Character* owner = _character.Get();
    if (owner == nullptr) return;
    const eng::Ref<ILevelManager> level = SceneManagerServices::ExistingLevelManager();
    if (level == nullptr) return;
    if (behavior == BoundsBehavior::Constrain) {
        transform()->SetPosition(eng::Vector3(constrainedPosition.x, constrainedPosition.y, 0.0f));
    }
    if (behavior == BoundsBehavior::Kill) {
        // A non-player dies through its own Health, and one without that component is left as it
        // is.
        if (owner->CharacterType != CharacterTypes::Player) {
            if (Health* health = owner->GetComponent<Health>().Get()) health->Kill();
        } else {
            level->KillPlayer(eng::Ref<Character>(owner));
        }
    }
}

}  // namespace character
