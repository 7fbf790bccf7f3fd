/*
 * Makes a listener the one that its object's Killable notifies, replacing any earlier one, and
 * stores the object's name.
 */
#include "waves/core/KillableListener.h"

#include "engine/core/GameObject.h"
#include "waves/core/Killable.h"

namespace waves {

void KillableListener::LinkToKillable() {
    const eng::Ref<Killable> killable = GetComponent<Killable>();
    if (killable == nullptr) return;
    killable->listener = eng::Ref<KillableListener>(this);
    sourceKillableName = gameObject()->name();
}

}  // namespace waves
