/*
 * Keeps one combo counter in a function-local slot that Register overwrites and Instance reads.
 */
#include "combat/services/ComboCounter.h"

#include "engine/core/Object.h"
#include "engine/core/StaticState.h"

namespace combat {

namespace {

eng::Ref<IComboCounter>& Registered() {
    static eng::StaticState<eng::Ref<IComboCounter>> counter;
    return *counter;
}

}  // namespace

void ComboCounter::Register(eng::Ref<IComboCounter> counter) { Registered() = counter; }

eng::Ref<IComboCounter> ComboCounter::Instance() {
    const eng::Ref<IComboCounter>& counter = Registered();
    // Whatever compares equal to null is handed out as an empty reference.
    return counter != nullptr ? counter : eng::Ref<IComboCounter>();
}

}  // namespace combat
