#include "combat/weapons/CharacterHandleWeapon.h"

#include "combat/weapons/Weapon.h"

namespace combat {

// Placeholder: holding and attaching weapons comes with the weapon base.
void CharacterHandleWeapon::ChangeWeapon(eng::Ref<Weapon>, std::string, bool) {}

}  // namespace combat
