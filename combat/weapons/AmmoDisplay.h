#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "flow/gui/IAmmoDisplay.h"
#include "flow/gui/ProgressBar.h"

namespace combat {

/// A player's ammunition on a progress bar with a text: the magazine of a magazine weapon (and what is
/// left besides it), else the total and its maximum.
class AmmoDisplay : public flow::ProgressBar, public flow::IAmmoDisplay {
    ENG_COMPONENT(AmmoDisplay, flow::ProgressBar)
public:
    /// Between the count and its maximum.
    static constexpr const char* kSeparator = "/";
    /// Before the ammunition left outside the magazine.
    static constexpr const char* kTotalSeparator = " - ";

    eng::Ref<eng::Text> TextDisplay;
    ENG_FIELDS(TextDisplay)

    std::string_view GetPlayerID() const override { return PlayerID; }
    virtual void UpdateTextDisplay(std::string newText);
    void UpdateAmmoDisplay(bool magazineBased, int totalAmmo, int maxAmmo, int ammoInMagazine,
                           int magazineSize, bool displayTotal) override;
};

}  // namespace combat
