/*
 * Counts down a hit allowance as objects with a TalonfieldController strike from beneath, and
 * releases a copy of SpawnedObject for each counted hit. The trigger callback sets _hit and lowers
 * _hitsLeft; the next Update passes _hit to the animator. Initialization fills the allowance at
 * Start, and again on a respawn if that is enabled.
 */
#include "combat/level/BonusBlock.h"

#include "character/TalonfieldController.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/Instantiate.h"
#include "foundation/MathHelpers.h"

namespace combat {

namespace {

// Distance under which the rising object counts as arrived.
constexpr float kSpawnApproximation = 0.05f;

}  // namespace

void BonusBlock::Start() { Initialization(); }

void BonusBlock::Initialization() {
    _animator = GetComponent<eng::Animator>();
    _hitsLeft = NumberOfAllowedHits;
    // Written on every initialization, so a respawn that restores the hits also takes a spent
    // block out of its off state.
    SetAnimatorBool(OffParameter, _hitsLeft <= 0);
}

void BonusBlock::Update() { UpdateAnimator(); }

void BonusBlock::UpdateAnimator() {
    // The flag is sent before it is cleared, so the following update sets the parameter back to
    // false.
    SetAnimatorBool(HitParameter, _hit);
    _hit = false;
}

void BonusBlock::SetAnimatorBool(const char* name, bool value) {
    if (_animator != nullptr) _animator->SetBool(name, value);
}

void BonusBlock::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    if (collider->gameObject()->GetComponent<character::TalonfieldController>() == nullptr) return;
    if (_hitsLeft <= 0) return;
    const eng::Vector3 block = transform()->position();
    if (collider->transform()->position().y >= block.y) return;  // only a bump from below

    _hit = true;
    --_hitsLeft;
    if (SpawnedObject != nullptr) {
        const eng::Ref<eng::GameObject> spawned =
            eng::Instantiate(SpawnedObject, block, eng::Quaternion::identity());
        if (AnimateSpawn) {
            const eng::Ref<eng::BoxCollider2D> box = GetComponent<eng::BoxCollider2D>();
            const float height = box != nullptr ? box->size().y : 0.0f;
            // With the block at y 3, a box 1 high and SpawnDestination.y 0.5, the object rises to
            // 3 + 1 + 0.5 = 4.5. Without a box collider the height counts as 0.
            const eng::Vector3 destination(block.x + SpawnDestination.x,
                                           block.y + height + SpawnDestination.y, 0.0f);
            StartCoroutine(foundation::MathHelpers::MoveFromTo(spawned, block, destination, SpawnDuration,
                                                               kSpawnApproximation));
        } else {
            // Here the offset starts at the block's own position; the box height is not added.
            spawned->transform()->SetPosition(block + SpawnDestination);
        }
    }
    if (_hitsLeft <= 0) SetAnimatorBool(OffParameter, true);
}

void BonusBlock::OnPlayerRespawn(eng::Ref<flow::Checkpoint> /*checkpoint*/,
                                 eng::Ref<character::Character> /*player*/) {
    if (ResetOnRespawn) Initialization();
}

}  // namespace combat
