/*
 * Forwards reads and upgrade choices to a single registered source. The source is fetched through
 * Current on each call, so registering, replacing or losing it shows at the next read, and without
 * one the readers answer with neutral values.
 */
#include "character/services/UpgradeValues.h"

#include "engine/core/Object.h"
#include "engine/core/StaticState.h"

namespace character {

namespace {

eng::Ref<IUpgradeValues>& Registered() {
    static eng::StaticState<eng::Ref<IUpgradeValues>> values;
    return *values;
}

}  // namespace

void UpgradeValues::Register(eng::Ref<IUpgradeValues> values) { Registered() = values; }

eng::Ref<IUpgradeValues> UpgradeValues::Current() {
    const eng::Ref<IUpgradeValues>& values = Registered();
    // A reference to a destroyed source compares equal to null, so callers receive an empty
    // reference instead of the stale one.
    return values != nullptr ? values : eng::Ref<IUpgradeValues>();
}

float UpgradeValues::MovementSpeedMultiplier() {
    const eng::Ref<IUpgradeValues> values = Current();
    return values != nullptr ? values->MovementSpeedMultiplier() : DefaultMultiplier;
}

float UpgradeValues::ReloadTimeMultiplier() {
    const eng::Ref<IUpgradeValues> values = Current();
    return values != nullptr ? values->ReloadTimeMultiplier() : DefaultMultiplier;
}

float UpgradeValues::TimeBetweenUsesMultiplier() {
    const eng::Ref<IUpgradeValues> values = Current();
    return values != nullptr ? values->TimeBetweenUsesMultiplier() : DefaultMultiplier;
}

int UpgradeValues::ExtraStompDamage() {
    const eng::Ref<IUpgradeValues> values = Current();
    // The bonus is added to damage, so its neutral value is 0, where the multipliers fall back to
    // 1.
    return values != nullptr ? values->ExtraStompDamage() : 0;
}

bool UpgradeValues::GlideUnlocked() {
    const eng::Ref<IUpgradeValues> values = Current();
    // The null test comes first, so the source is asked only when there is one.
    return values != nullptr && values->GlideUnlocked();
}

void UpgradeValues::ApplyUpgrade(const UpgradeChoice& choice) {
    if (const eng::Ref<IUpgradeValues> values = Current(); values != nullptr) values->ApplyUpgrade(choice);
}

}  // namespace character
