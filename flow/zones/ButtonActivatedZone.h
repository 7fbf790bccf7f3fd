#pragma once

#include "character/IButtonActivatedZone.h"
#include "engine/core/GameObject.h"  // complete for the serialised prompt prefab
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace eng {
class Collider2D;
}
namespace character {
class Character;
class CharacterButtonActivation;
}  // namespace character

namespace flow {

/// Base of every trigger area a character can use: it decides who may use it, how many times and how
/// often, shows and hides the button prompt, and registers itself with the entering character's
/// button-activation ability. Subclasses supply the effect by overriding TriggerButtonAction; an
/// override asks CheckNumberOfUses first and calls ActivateZone (itself or through the base). Overrides
/// of Start and Initialization call the base first.
///
/// Needs a 2D trigger collider on its own object: the prompt is placed from its bounds.
class ButtonActivatedZone : public eng::MonoBehaviour, public character::IButtonActivatedZone {
    ENG_COMPONENT(ButtonActivatedZone, eng::MonoBehaviour)
public:
    /// The prompt shown when ButtonPromptPrefab is left empty.
    static constexpr const char* DefaultPromptPath = "GUI/ButtonPrompt";
    /// The name given to every prompt instance.
    static constexpr const char* PromptObjectName = "ButtonPrompt";
    static constexpr float PromptFadeDuration = 0.2f;
    /// The wait between the start of a prompt's fade-out and its destruction (scaled seconds).
    static constexpr float PromptHideDelay = 0.3f;

    // Activation conditions.
    bool RequiresButtonActivationAbility = true;
    /// The entering character must be of the player type.
    bool RequiresPlayerCharacter = true;
    /// Activates on entry, without a press.
    bool AutoActivation = false;
    /// Sets the entering character's ability's zone on enter and clears it on exit.
    bool RegisterWithCharacter = true;
    /// An entry counts only while the character's controller is grounded; the ability applies the same
    /// test to a press.
    bool RequiresGrounded = false;
    // Number of activations.
    /// Any number of uses, with no delay.
    bool UnlimitedActivations = true;
    /// Uses allowed when not unlimited.
    int NumberOfActivations = 0;
    /// Minimum seconds between two counted uses when not unlimited.
    float DelayBetweenUses = 0.0f;
    // Visual prompt.
    /// None: the default prompt from DefaultPromptPath.
    eng::Ref<eng::GameObject> ButtonPromptPrefab;
    /// Shown from initialisation on and never hidden on exit.
    bool AlwaysShowPrompt = true;
    bool ShowPromptWhenColliding = true;
    /// The first use hides the prompt for good.
    bool HidePromptAfterUse = false;
    /// From the centre of the zone collider's bounds.
    eng::Vector3 PromptOffset = eng::Vector3::zero();
    ENG_FIELDS(RequiresButtonActivationAbility, RequiresPlayerCharacter, AutoActivation,
               RegisterWithCharacter, RequiresGrounded, UnlimitedActivations, NumberOfActivations,
               DelayBetweenUses, ButtonPromptPrefab, AlwaysShowPrompt, ShowPromptWhenColliding,
               HidePromptAfterUse, PromptOffset)

    bool ZoneRequiresGrounded() const override { return RequiresGrounded; }

    /// True when no prompt instance exists (never made, or destroyed).
    virtual bool CanShowPrompt();
    void Start() override;
    /// Takes the zone collider, resets the uses left and shows the prompt when AlwaysShowPrompt is set.
    virtual void Initialization();
    /// One use: counted, then ActivateZone.
    void TriggerButtonAction() override;
    /// Bookkeeping of one use: hides the prompt for good when asked to, and spends one use (also when
    /// unlimited, where the count is never read).
    virtual void ActivateZone();
    /// Makes a prompt instance, places it and fades it in. Callers check CanShowPrompt first.
    virtual void ShowPrompt();
    /// Fades the prompt out and destroys it after PromptHideDelay.
    virtual eng::Routine HidePrompt();
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;
    /// Whether a use may count now. A limited zone records the time of the use here, so a second check
    /// at the same moment fails, and the first DelayBetweenUses seconds of engine time refuse every use.
    virtual bool CheckNumberOfUses();
    virtual bool CheckConditions(eng::Ref<character::Character> character,
                                 eng::Ref<character::CharacterButtonActivation> characterButtonActivation);

protected:
    eng::Ref<eng::GameObject> _buttonPrompt;
    eng::Ref<eng::Collider2D> _zoneCollider;
    bool _promptHiddenForever = false;
    eng::Ref<character::CharacterButtonActivation> _characterButtonActivation;
    int _numberOfActivationsLeft = 0;
    float _lastActivationTimestamp = 0.0f;
    // The missing default prompt is reported once per zone.
    bool _missingPromptReported = false;
};

}  // namespace flow
