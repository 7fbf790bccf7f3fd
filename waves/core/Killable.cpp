#include "waves/core/Killable.h"

namespace waves {

void Killable::TakeDamage(int /*damagePoints*/) {}

void Killable::RequestDeath(std::string_view /*scenarioName*/, bool /*skipDeathDelay*/) {}

}  // namespace waves
