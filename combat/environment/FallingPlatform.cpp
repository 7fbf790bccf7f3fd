/*
 * Runs a countdown that only standing characters drain, and moves the platform down once it is
 * below zero. The trigger callbacks change the timer and the shaking flag, and Update reads them
 * to animate, fall and test the level's lower bound. Reaching that bound, or the auto-respawn's
 * revive event, restores the start position, the timer and the flag.
 */
#include "combat/environment/FallingPlatform.h"

#include "character/TalonfieldController.h"
#include "engine/anim/Animator.h"
#include "engine/core/DelegateBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "flow/checkpoints/AutoRespawn.h"
#include "flow/level/LevelManager.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace combat {

void FallingPlatform::Start() { Initialization(); }

void FallingPlatform::Initialization() {
    _animator = GetComponent<eng::Animator>();
    _collider2D = GetComponent<eng::Collider2D>();
    _autoRespawn = GetComponent<flow::AutoRespawn>();
    _bounds = flow::LevelManager::Instance()->LevelBounds;
    _initialPosition = transform()->position();
    _timer = TimeBeforeFall;
}

void FallingPlatform::Update() {
    UpdateAnimator();
    // The timer is left below zero during the fall, so the platform keeps falling after the
    // character steps off.
    if (_timer >= 0.0f) return;
    _newPosition = eng::Vector2(0.0f, -FallSpeed * eng::Time::deltaTime());
    transform()->Translate(eng::Vector3(_newPosition.x, _newPosition.y, 0.0f), eng::Space::World);
    if (transform()->position().y < _bounds.min().y) DisableFallingPlatform();
}

void FallingPlatform::DisableFallingPlatform() {
    if (flow::AutoRespawn* respawn = _autoRespawn.Get()) {
        respawn->Kill();
    } else {
        gameObject()->SetActive(false);
    }
    transform()->SetPosition(_initialPosition);
    _timer = TimeBeforeFall;
    _shaking = false;
}

void FallingPlatform::UpdateAnimator() {
    if (_animator != nullptr)
        foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kShakingParameter, _shaking);
}

void FallingPlatform::OnTriggerStay2D(eng::Ref<eng::Collider2D> collider) {
    const auto controller = collider->gameObject()->GetComponent<character::TalonfieldController>();
    if (controller == nullptr) return;
    if (TimeBeforeFall <= 0.0f) {
        _shaking = false;
        return;
    }
    _platformTopY = _collider2D != nullptr ? _collider2D->bounds().max().y : transform()->position().y;
    // Contact from the side or below does not count: with the top at 3, a character whose bottom
    // is at 2.5 drains nothing.
    if (controller->ColliderBottomPosition().y >= _platformTopY) {
        _timer -= eng::Time::deltaTime();
        _shaking = true;
    }
}

void FallingPlatform::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    // Leaving stops the shaking but does not give back the time already drained.
    if (collider->gameObject()->GetComponent<character::TalonfieldController>() != nullptr) _shaking = false;
}

void FallingPlatform::ResetFallingPlatform() {
    transform()->SetPosition(_initialPosition);
    _timer = TimeBeforeFall;
    _shaking = false;
}

void FallingPlatform::OnEnable() {
    // Looked up here instead of read from _autoRespawn, which is filled only in Initialization.
    const auto respawn = GetComponent<flow::AutoRespawn>();
    if (respawn == nullptr) return;
    _reviveToken = respawn->OnRevive.Add(
        eng::Bind(eng::Ref<FallingPlatform>(this), &FallingPlatform::ResetFallingPlatform));
    _reviveHooked = respawn;
}

void FallingPlatform::OnDisable() {
    // The token belongs to the component that issued it, hence the separate _reviveHooked.
    if (flow::AutoRespawn* respawn = _reviveHooked.Get()) respawn->OnRevive.Remove(_reviveToken);
    _reviveHooked = nullptr;
    _reviveToken = {};
}

}  // namespace combat
