/*
 * Tells a touching character's CharacterLadder ability which ladder it is on, and can line up a
 * platform with the ladder's top at start. Enter and stay both go through Touch, so the link is
 * written again on every physics step of contact, and exit clears it. The platform's colliders
 * must be found before it is placed, because placing reads their bounds.
 */
#include "character/Ladder.h"

#include <string>

#include "character/abilities/CharacterLadder.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"

namespace character {

void Ladder::Start() { Initialization(); }

void Ladder::Initialization() {
    // Without a platform even _boxCollider stays null; touching still works, since Touch does not
    // use it.
    if (LadderPlatform == nullptr) return;
    _boxCollider = GetComponent<eng::BoxCollider2D>();
    _platformCollider = LadderPlatform->GetComponent<eng::BoxCollider2D>();
    _platformAltCollider = LadderPlatform->GetComponent<eng::EdgeCollider2D>();
    if (_platformCollider == nullptr && _platformAltCollider == nullptr) {
        eng::Debug::LogWarning(gameObject()->name() + std::string(kMissingPlatformColliderWarning), this);
    }
    if (AdjustLadderPlatformPosition) SetLadderPlatformPosition();
}

void Ladder::SetLadderPlatformPosition() {
    if (_boxCollider == nullptr) return;
    if (_platformCollider == nullptr && _platformAltCollider == nullptr) return;
    const float ladderHalfHeight = _boxCollider->bounds().extents().y;
    auto place = [&](const eng::Collider2D& platform) {
        const eng::Ref<eng::Transform> moved = platform.transform();
        _newLadderPlatformPosition = moved->localPosition();
        // A ladder 6 high and a platform 0.5 high give 3 - 0.25 = 2.75, so the platform's top is
        // at local y 3.
        _newLadderPlatformPosition.y = ladderHalfHeight - platform.bounds().extents().y;
        _newLadderPlatformPosition.z = transform()->position().z;
        moved->SetLocalPosition(_newLadderPlatformPosition);
    };
    if (const eng::BoxCollider2D* box = _platformCollider.Get()) place(*box);
    // Both colliders sit on the same object, so with both present the edge's height wins.
    if (const eng::EdgeCollider2D* edge = _platformAltCollider.Get()) place(*edge);
}

void Ladder::Touch(const eng::Ref<eng::Collider2D>& collider) {
    if (CharacterLadder* ability = collider->gameObject()->GetComponent<CharacterLadder>().Get()) {
        ability->SetLadderColliding(true);
        ability->SetCurrentLadder(eng::Ref<Ladder>(this));
    }
}

void Ladder::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) { Touch(collider); }

void Ladder::OnTriggerStay2D(eng::Ref<eng::Collider2D> collider) { Touch(collider); }

void Ladder::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    if (CharacterLadder* ability = collider->gameObject()->GetComponent<CharacterLadder>().Get()) {
        ability->SetLadderColliding(false);
        // Clears the link whichever ladder it names; a second ladder still touched writes itself
        // back on its next stay.
        ability->SetCurrentLadder(nullptr);
    }
}

}  // namespace character
