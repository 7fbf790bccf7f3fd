#pragma once

#include <string_view>

namespace flow {

/// A heads-up ammunition display of one player, driven by the interface manager (the weapon handling
/// reports through it). Implementations are components: the interface manager shows and hides their
/// objects.
class IAmmoDisplay {
public:
    virtual ~IAmmoDisplay() = default;
    /// The player the display belongs to.
    virtual std::string_view GetPlayerID() const = 0;
    virtual void UpdateAmmoDisplay(bool magazineBased, int totalAmmo, int maxAmmo, int ammoInMagazine,
                                   int magazineSize, bool displayTotal) = 0;
};

}  // namespace flow
