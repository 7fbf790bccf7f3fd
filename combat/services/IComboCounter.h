#pragma once

#include <string>

namespace combat {

/// The game's point multiplier as pickups and stompable enemies use it.
class IComboCounter {
public:
    virtual ~IComboCounter() = default;
    /// Restarts the combo window and doubles the multiplier (up to its cap).
    virtual void IncreaseCombo() = 0;
    /// The current multiplier; read it after IncreaseCombo to get the boosted value.
    virtual int Multiplier() const = 0;
    virtual void ShowPrimaryPointsPopup(int value) = 0;
    virtual void ShowSecondaryPointsPopup(int value) = 0;
    /// Shows a text popup and plays its animation.
    virtual void ShowTextPopup(const std::string& text) = 0;
};

}  // namespace combat
