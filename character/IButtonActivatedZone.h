#pragma once

namespace character {

/// What the button-activation ability knows of the zone its character stands in. The zone itself lives
/// in a higher layer and implements this.
class IButtonActivatedZone {
public:
    virtual ~IButtonActivatedZone() = default;
    /// The zone's RequiresGrounded setting: a use counts only while the character's controller is
    /// grounded.
    virtual bool ZoneRequiresGrounded() const = 0;
    /// One use of the zone, as a press of the interact button asks for it.
    virtual void TriggerButtonAction() = 0;
};

}  // namespace character
