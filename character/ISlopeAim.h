#pragma once

#include "engine/core/Ref.h"

namespace character {

/// A weapon aim as the slope orientation reaches it: the combat layer's weapon aim implements it.
class IAdditionalAimAngle {
public:
    virtual ~IAdditionalAimAngle() = default;
    /// Turns the aim by this many degrees for the current frame.
    virtual void AddAdditionalAngle(float addedAngle) = 0;
};

/// The weapon-handling ability as the slope orientation asks it for the held weapon's aim.
class ICurrentWeaponAim {
public:
    virtual ~ICurrentWeaponAim() = default;
    /// The aim of the held weapon; null without a weapon or an aim.
    virtual eng::Ref<IAdditionalAimAngle> CurrentWeaponAim() const = 0;
};

}  // namespace character
