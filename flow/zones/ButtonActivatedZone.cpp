/*
 * Runs a trigger area from entry to exit. Entering passes the character conditions and the
 * optional grounded test, hands the zone to the character's ability, may use the zone at once, and
 * then shows the prompt; leaving undoes the registration and starts the prompt's fade-out. A use
 * goes through CheckNumberOfUses, which only grants it, and ActivateZone, which spends it, so code
 * that calls one without the other upsets the count.
 */
#include "flow/zones/ButtonActivatedZone.h"

#include <string>

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterButtonActivation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "foundation/FadeHelpers.h"

namespace flow {

namespace {

constexpr eng::Color kPromptHidden(1.0f, 1.0f, 1.0f, 0.0f);
constexpr eng::Color kPromptShown(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

// HidePrompt destroys the instance without clearing _buttonPrompt, so this relies on a reference
// to a destroyed object comparing equal to null. Until then a fading prompt still counts as
// present, and no second one is made over it.
bool ButtonActivatedZone::CanShowPrompt() { return _buttonPrompt == nullptr; }

void ButtonActivatedZone::Start() { Initialization(); }

void ButtonActivatedZone::Initialization() {
    // The collider must be fetched before ShowPrompt, which reads its bounds to place the prompt.
    _zoneCollider = GetComponent<eng::Collider2D>();
    _numberOfActivationsLeft = NumberOfActivations;
    if (AlwaysShowPrompt) ShowPrompt();
}

void ButtonActivatedZone::TriggerButtonAction() {
    if (CheckNumberOfUses()) ActivateZone();
}

void ButtonActivatedZone::ActivateZone() {
    if (HidePromptAfterUse) {
        // The flag is set before the fade starts and is not reset in this class, so each later
        // ShowPrompt returns at once.
        _promptHiddenForever = true;
        StartCoroutine(HidePrompt());
    }
    --_numberOfActivationsLeft;
}

void ButtonActivatedZone::ShowPrompt() {
    if (_promptHiddenForever) return;
    eng::Ref<eng::GameObject> prefab = ButtonPromptPrefab;
    if (prefab == nullptr) prefab = eng::Resources::Load<eng::GameObject>(DefaultPromptPath);
    if (prefab == nullptr) {
        if (!_missingPromptReported) {
            _missingPromptReported = true;
            eng::Debug::LogWarning(std::string("No button prompt at the resource path ") + DefaultPromptPath,
                                   this);
        }
        return;
    }
    _buttonPrompt = eng::Instantiate(prefab);
    _buttonPrompt->SetName(PromptObjectName);
    const eng::Ref<eng::Transform> prompt = _buttonPrompt->transform();
    prompt->SetPosition(_zoneCollider->bounds().center() + PromptOffset);
    prompt->SetParent(transform());
    if (const eng::Ref<eng::SpriteRenderer> renderer = _buttonPrompt->GetComponent<eng::SpriteRenderer>();
        renderer != nullptr) {
        // Made transparent first, so the fade starts from invisible instead of flashing the prompt
        // at full strength.
        renderer->material()->SetColor(kPromptHidden);
        StartCoroutine(foundation::FadeHelpers::FadeSprite(renderer, PromptFadeDuration, kPromptShown));
    }
}

eng::Routine ButtonActivatedZone::HidePrompt() {
    if (_buttonPrompt == nullptr) {
        co_yield nullptr;
        co_return;
    }
    // The prompt this hide started on: a prompt shown after it was destroyed is not this hide's to end.
    const eng::Ref<eng::GameObject> prompt = _buttonPrompt;
    if (const eng::Ref<eng::SpriteRenderer> renderer = prompt->GetComponent<eng::SpriteRenderer>();
        renderer != nullptr) {
        StartCoroutine(foundation::FadeHelpers::FadeSprite(renderer, PromptFadeDuration, kPromptHidden));
    }
    co_yield eng::WaitForSeconds{PromptHideDelay};
    eng::Object::Destroy(prompt);
}

void ButtonActivatedZone::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const eng::Ref<eng::GameObject> other = collider->gameObject();
    const eng::Ref<character::Character> character = other->GetComponent<character::Character>();
    const eng::Ref<character::CharacterButtonActivation> ability =
        other->GetComponent<character::CharacterButtonActivation>();
    if (!CheckConditions(character, ability)) return;
    // CheckConditions is virtual, so an override may let a null character through; the grounded
    // test is then skipped. It is also skipped for a character without a controller.
    if (RequiresGrounded && character != nullptr) {
        const eng::Ref<character::TalonfieldController> controller =
            other->GetComponent<character::TalonfieldController>();
        if (controller != nullptr && !controller->State().IsGrounded()) return;
    }
    if (RegisterWithCharacter) {
        _characterButtonActivation = ability;
        if (ability != nullptr) {
            ability->SetInButtonActivatedZone(true);
            ability->SetButtonActivatedZone(eng::Ref<character::IButtonActivatedZone>(this));
        }
    }
    // The use comes before the prompt: if it hides the prompt for good, ShowPrompt below returns
    // without creating an instance that would have to be removed again.
    if (AutoActivation) TriggerButtonAction();
    if (CanShowPrompt() && ShowPromptWhenColliding) ShowPrompt();
}

void ButtonActivatedZone::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    const eng::Ref<eng::GameObject> other = collider->gameObject();
    const eng::Ref<character::Character> character = other->GetComponent<character::Character>();
    const eng::Ref<character::CharacterButtonActivation> ability =
        other->GetComponent<character::CharacterButtonActivation>();
    // Grounding is not tested on exit, so a character that jumps out of the zone is still
    // unregistered from it.
    if (!CheckConditions(character, ability)) return;
    if (RegisterWithCharacter) {
        _characterButtonActivation = ability;
        if (ability != nullptr) {
            ability->SetInButtonActivatedZone(false);
            ability->SetButtonActivatedZone(nullptr);
        }
    }
    if (_buttonPrompt != nullptr && !AlwaysShowPrompt) StartCoroutine(HidePrompt());
}

bool ButtonActivatedZone::CheckNumberOfUses() {
    if (UnlimitedActivations) return true;
    if (_numberOfActivationsLeft < 1) return false;
    const float now = eng::Time::time();
    // The comparison is strict. With a delay of 2 and the last use at 10, a check at 12 is refused
    // and one at 12.5 is granted and recorded. With a delay of 0, a second check at the same
    // engine time is still refused.
    if (now - DelayBetweenUses > _lastActivationTimestamp) {
        _lastActivationTimestamp = now;
        return true;
    }
    return false;
}

bool ButtonActivatedZone::CheckConditions(
    eng::Ref<character::Character> character,
    eng::Ref<character::CharacterButtonActivation> characterButtonActivation) {
    if (character == nullptr) return false;
    if (RequiresPlayerCharacter && character->CharacterType != character::CharacterTypes::Player)
        return false;
    // Without this requirement a character lacking the ability is accepted too, which is why the
    // trigger handlers test the ability for null before registering.
    if (RequiresButtonActivationAbility) return characterButtonActivation != nullptr;
    return true;
}

}  // namespace flow
