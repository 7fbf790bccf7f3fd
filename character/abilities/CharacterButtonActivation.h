#pragma once

#include <string_view>

#include "character/IButtonActivatedZone.h"
#include "character/abilities/CharacterAbility.h"
#include "character/abilities/JumpSiblings.h"
#include "engine/core/Ref.h"

namespace character {

/// Lets the character use the button-activated zone it stands in with the interact button, and keeps
/// the jump from starting inside such a zone. The zone writes both zone properties on enter and exit:
/// the last zone entered wins, and leaving any zone clears it.
class CharacterButtonActivation : public CharacterAbility, public IJumpButtonActivationSibling {
    ENG_COMPONENT(CharacterButtonActivation, CharacterAbility)
public:
    static constexpr std::string_view kActivatingParameter = "Activating";

    /// No jump starts while the character stands in a zone.
    bool PreventJumpInButtonActivatedZone = true;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted,
               PreventJumpInButtonActivatedZone)

    bool InButtonActivatedZone() const override { return _inButtonActivatedZone; }
    void SetInButtonActivatedZone(bool value) { _inButtonActivatedZone = value; }
    /// The zone the character stands in, or none.
    eng::Ref<IButtonActivatedZone> ButtonActivatedZone() const { return _buttonActivatedZone; }
    void SetButtonActivatedZone(eng::Ref<IButtonActivatedZone> value);

    bool ButtonActivationPermitted() const override { return AbilityPermitted; }
    bool PreventsJumpInButtonActivatedZone() const override { return PreventJumpInButtonActivatedZone; }

    /// Out of any zone until a zone says otherwise.
    void Initialization() override;
    /// The interact button going down asks for ButtonActivation.
    void HandleInput() override;
    /// Ends the activating flag that the input pass set.
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    /// Uses the zone: only inside one, while Normal or Frozen, not dashing, and on the ground when the
    /// zone asks for it. Raises the character event before the zone acts.
    virtual void ButtonActivation();

protected:
    bool _inButtonActivatedZone = false;
    eng::Ref<IButtonActivatedZone> _buttonActivatedZone;
    /// From a use in the input pass to the next main pass.
    bool _activating = false;
};

}  // namespace character
