#include "combat/damage/Stompable.h"

#include <span>
#include <vector>

#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterJump.h"
#include "character/services/UpgradeValues.h"
#include "combat/services/ComboCounter.h"
#include "combat/services/IComboCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/Instantiate.h"
#include "foundation/debug/DebugHelpers.h"

namespace combat {

void Stompable::Start() {
    _boxCollider = GetComponent<eng::BoxCollider2D>();
    _health = GetComponent<character::Health>();
    _hitsStorage.assign(static_cast<size_t>(NumberOfRays > 0 ? NumberOfRays : 0), eng::RaycastHit2D{});
}

void Stompable::Update() { CastRaysAbove(); }

void Stompable::CastRaysAbove() {
    if (const character::Health* health = _health.Get(); health != nullptr && health->CurrentHealth < 1)
        return;
    const eng::Bounds bounds = _boxCollider->bounds();
    _boundsTopLeftCorner = eng::Vector2(bounds.min().x, bounds.max().y);
    _boundsTopRightCorner = eng::Vector2(bounds.max().x, bounds.max().y);

    // The rays all leave the top edge upwards: one row gathers what they can reach, and each answers as
    // a plain ray would. The row and the origins serve every stompable of the thread, so they stay in
    // cache and grow only for a larger count.
    thread_local eng::RaycastRow2D row;
    thread_local std::vector<eng::Vector2> origins;
    const eng::Vector2 up(0.0f, 1.0f);
    const std::size_t rays = _hitsStorage.size();
    if (origins.size() < rays) origins.resize(rays);
    for (std::size_t i = 0; i < rays; ++i) {
        const float fraction = rays > 1 ? static_cast<float>(i) / static_cast<float>(rays - 1) : 0.0f;
        origins[i] = eng::Vector2::Lerp(_boundsTopLeftCorner, _boundsTopRightCorner, fraction);
        foundation::DebugHelpers::DrawRayCast(origins[i], up, RaycastLength, eng::Color::gray(), true);
    }
    row.Begin(_boundsTopLeftCorner, _boundsTopRightCorner, up, RaycastLength, PlayerMask.value);
    row.RaycastEach(std::span<const eng::Vector2>(origins.data(), rays), PlayerMask.value, _hitsStorage);
    // The first ray in index order that hits, not the nearest hit.
    const eng::RaycastHit2D* hit = nullptr;
    for (const eng::RaycastHit2D& candidate : _hitsStorage) {
        if (candidate) {
            hit = &candidate;
            break;
        }
    }
    if (hit == nullptr) return;
    if (bounds.max().y > hit->collider->bounds().min().y) return;
    const auto controller = hit->collider->gameObject()->GetComponent<character::TalonfieldController>();
    if (controller == nullptr) return;
    PerformStomp(controller);
    // Read unchecked: a scene without a combo counter reports the missing object.
    ComboCounter::Instance()->ShowTextPopup(StompText);
}

void Stompable::PerformStomp(eng::Ref<character::TalonfieldController> stomper) {
    if (KnockbackStyle == KnockbackStyles::SetForce) stomper->SetForce(KnockbackForce);
    if (KnockbackStyle == KnockbackStyles::AddForce) stomper->AddForce(KnockbackForce);
    if (StompEffect != nullptr) {
        const eng::Ref<eng::GameObject> effect =
            eng::Instantiate(StompEffect, transform()->position(), transform()->rotation());
        effect->transform()->SetLocalScale(transform()->localScale());
    }
    if (character::Health* health = _health.Get()) {
        health->Damage(DamagePerStomp + character::UpgradeValues::ExtraStompDamage(), stomper->gameObject(),
                       StompInvincibilityDuration, StompInvincibilityDuration);
    }
    if (const auto jump = stomper->GetComponent<character::CharacterJump>()) {
        jump->ResetJumpButtonReleased();
        if (ResetNumberOfJumpsOnStomp) jump->ResetNumberOfJumps();
    }
}

}  // namespace combat
