/*
 * Passes collision, trigger and visibility messages received by one object on to the handlers of a
 * Killable that may sit on its parent. Each message first asks Target for the receiver, which
 * Resolve looks up on demand, and is dropped when there is none. The outcome is held in the
 * killable and isValid members, so a successful parent search is reused and a failed one is not
 * repeated.
 */
#include "waves/core/KillableChildCollision.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Format.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Physics.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"

namespace waves {

namespace {

constexpr char kChildCollisionWithoutKillable[] =
    "Killable child collision on '{0}': neither it nor its parent has a killable; its hits are ignored.";
constexpr char kChildVisibilityWithoutKillable[] =
    "Killable child visibility on '{0}': neither it nor its parent has a killable; its visibility is "
    "ignored.";

// The authored killable, else the direct parent's (kept); once none was found the forwarder stays off.
Killable* Resolve(eng::MonoBehaviour& self, eng::Ref<Killable>& killable, bool& isValid) {
    if (!isValid) return nullptr;
    if (killable != nullptr) return killable.Get();
    if (const eng::Ref<eng::Transform> parent = self.transform()->parent()) {
        if (const eng::Ref<Killable> found = parent->GetComponent<Killable>()) {
            killable = found;
            return killable.Get();
        }
    }
    // Nothing here sets this back, and it is tested before the reference, so a killable assigned
    // or a parent changed after a failed lookup has no effect by itself.
    isValid = false;
    return nullptr;
}

}  // namespace

Killable* KillableChildCollision::Target() {
    // Taken before Resolve can clear the flag, so only the failing lookup logs: the first contact
    // goes from true to false and reports, the second starts at false and stays silent.
    const bool wasValid = isValid;
    Killable* target = Resolve(*this, killable, isValid);
    if (wasValid && !isValid) {
        LevelSettings::LogThrottled(eng::Format(kChildCollisionWithoutKillable, gameObject()->name()));
    }
    return target;
}

void KillableChildCollision::OnCollisionEnter(const eng::Collision& collision) {
    // The handler is protected and virtual: Killable's friend declaration permits the call, and a
    // derived killable's override receives it.
    if (Killable* target = Target()) target->HandleCollision(collision);
}
void KillableChildCollision::OnTriggerEnter(eng::Ref<eng::Collider> other) {
    if (Killable* target = Target()) target->HandleTrigger(other);
}
void KillableChildCollision::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (Killable* target = Target()) target->HandleCollision2D(collision);
}
void KillableChildCollision::OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) {
    if (Killable* target = Target()) target->HandleTrigger2D(other);
}

Killable* KillableChildVisibility::Target() {
    const bool wasValid = isValid;
    Killable* target = Resolve(*this, killable, isValid);
    if (wasValid && !isValid) {
        LevelSettings::LogThrottled(eng::Format(kChildVisibilityWithoutKillable, gameObject()->name()));
    }
    return target;
}

void KillableChildVisibility::OnBecameVisible() {
    if (Killable* target = Target()) target->BecameVisible();
}
void KillableChildVisibility::OnBecameInvisible() {
    if (Killable* target = Target()) target->BecameInvisible();
}

}  // namespace waves
