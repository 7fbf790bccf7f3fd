/*
 * Decides when the inherited path movement may run. The trigger callbacks keep a list of touching
 * controllers, and CanMove combines it with the script authorization; both conditions must hold
 * when both options are on.
 */
#include "combat/environment/MovingPlatform.h"

#include <algorithm>

#include "character/TalonfieldController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

namespace {
/// How far below the top a rider's bottom may be and still count as standing on it.
constexpr float kTopTolerance = 0.05f;
}  // namespace

// Also withdraws the script authorization, so a platform put back on respawn waits for a new
// AuthorizeMovement call when ScriptActivated is set.
void MovingPlatform::Initialization() {
    CurvePathMovement::Initialization();
    _collider2D = GetComponent<eng::Collider2D>();
    SetScriptActivatedAuthorization(false);
}

bool MovingPlatform::CanMove() const {
    if (OnlyMovesWhenPlayerIsColliding) {
        const eng::Collider2D* collider = _collider2D.Get();
        const float top = collider != nullptr ? collider->bounds().max().y : transform()->position().y;
        const bool standing = std::any_of(
            _collidingControllers.begin(), _collidingControllers.end(),
            [top](const eng::Ref<character::TalonfieldController>& rider) {
                const character::TalonfieldController* controller = rider.Get();
                // Touching the side is not enough: with the top at 2, a bottom at 1.96 counts as
                // standing and one at 1.9 does not.
                return controller != nullptr && controller->ColliderBottomPosition().y >= top - kTopTolerance;
            });
        if (!standing) return false;
    }
    return !ScriptActivated || _scriptActivatedAuthorization;
}

void MovingPlatform::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const auto controller = collider->gameObject()->GetComponent<character::TalonfieldController>();
    if (controller == nullptr) return;
    // Controllers destroyed while inside may send no exit, so their null entries are cleared here.
    std::erase_if(_collidingControllers, [](const auto& rider) { return rider == nullptr; });
    // A character with several colliders can enter more than once, but is listed once.
    if (std::find(_collidingControllers.begin(), _collidingControllers.end(), controller) ==
        _collidingControllers.end()) {
        _collidingControllers.push_back(controller);
    }
}

void MovingPlatform::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    const auto controller = collider->gameObject()->GetComponent<character::TalonfieldController>();
    if (controller == nullptr) return;
    std::erase_if(_collidingControllers,
                  [&](const auto& rider) { return rider == nullptr || rider == controller; });
}

void MovingPlatform::OnPlayerRespawn(eng::Ref<flow::Checkpoint> /*checkpoint*/,
                                     eng::Ref<character::Character> /*player*/) {
    if (ResetPositionWhenPlayerRespawns) Initialization();
}

}  // namespace combat
