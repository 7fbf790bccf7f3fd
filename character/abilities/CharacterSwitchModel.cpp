/*
 * Shows one of several model objects at a time and keeps the character's model, animator and
 * facing in step with it. Initialization hides all but the current model and prepares a reusable
 * effect; SwitchModel then hides the old model, picks an index, rebinds the character, corrects
 * the facing and plays the effect. CurrentIndex and _modelFacing are shared by these steps, and
 * Flip updates the facing record between switches.
 */
#include "character/abilities/CharacterSwitchModel.h"

#include <cstddef>

#include "character/Character.h"
#include "character/IInputManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Instantiate.h"

namespace character {

namespace {

// With three models 0 to 2 pass; with an empty list nothing does. The sign is tested before the
// cast to an unsigned type.
bool ValidIndex(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

}  // namespace

void CharacterSwitchModel::Initialization() {
    CharacterAbility::Initialization();
    for (const eng::Ref<eng::GameObject>& model : CharacterModels) {
        if (model != nullptr) model->SetActive(false);
    }
    if (ValidIndex(CurrentIndex, CharacterModels.size()) && CharacterModels[CurrentIndex] != nullptr) {
        CharacterModels[static_cast<std::size_t>(CurrentIndex)]->SetActive(true);
    }
    _modelFacing.assign(CharacterModels.size(), false);
    InstantiateEffect();
}

void CharacterSwitchModel::InstantiateEffect() {
    if (SwitchModelEffect == nullptr) return;
    _switchModelEffectInstance = eng::Instantiate(SwitchModelEffect);
    // Stopped and hidden so that the instance does not show before the first switch, which
    // activates it again.
    _switchModelEffectInstance->Stop();
    _switchModelEffectInstance->gameObject()->SetActive(false);
}

void CharacterSwitchModel::HandleInput() {
    if (_inputManager != nullptr && _inputManager->SwitchCharacterButtonState() == ButtonStates::ButtonDown) {
        SwitchModel();
    }
}

void CharacterSwitchModel::Flip() {
    // The model list is public and may change size; the record is then reset to false, meaning
    // facing right, for all models.
    if (_modelFacing.size() != CharacterModels.size()) _modelFacing.assign(CharacterModels.size(), false);
    if (_character == nullptr || !ValidIndex(CurrentIndex, _modelFacing.size())) return;
    _modelFacing[static_cast<std::size_t>(CurrentIndex)] = !_character->IsFacingRight();
}

void CharacterSwitchModel::SwitchModel() {
    const std::size_t count = CharacterModels.size();
    if (count < 2 || _character == nullptr) return;
    if (_modelFacing.size() != count) _modelFacing.assign(count, false);
    if (ValidIndex(CurrentIndex, count) &&
        CharacterModels[static_cast<std::size_t>(CurrentIndex)] != nullptr) {
        CharacterModels[static_cast<std::size_t>(CurrentIndex)]->SetActive(false);
    }
    if (SwitchOrder == SwitchOrders::Random) {
        // Used as an index without a further check, so this relies on Range leaving out its upper
        // bound: 0 to 2 for three models.
        CurrentIndex = eng::Random::Range(0, static_cast<int>(count));
    } else {
        // Three models go 0, 1, 2, 0. An index past the end also returns to 0.
        CurrentIndex = ValidIndex(CurrentIndex + 1, count) ? CurrentIndex + 1 : 0;
    }
    const eng::Ref<eng::GameObject> model = CharacterModels[static_cast<std::size_t>(CurrentIndex)];
    if (model != nullptr) model->SetActive(true);
    // Set before FlipModel is called, so the character already refers to the new model when told
    // to flip.
    _character->CharacterModel = model;
    if (AutoBindAnimator) {
        _character->CharacterAnimator =
            model != nullptr ? model->GetComponent<eng::Animator>() : eng::Ref<eng::Animator>();
        _character->AssignAnimator();
        // Sent after AssignAnimator, so receivers are told once the new animator has been handed
        // over.
        _character->gameObject()->SendMessage(UpdateAnimatorMessageName);
    }
    const bool facingRight = _character->IsFacingRight();
    // The record is true for a model turned left, so it equals facingRight exactly when model and
    // character disagree. A character facing left (false) with an unturned model (false) needs a
    // flip, and the record becomes true.
    if (_modelFacing[static_cast<std::size_t>(CurrentIndex)] == facingRight) {
        _character->FlipModel();
        _modelFacing[static_cast<std::size_t>(CurrentIndex)] = !facingRight;
    }
    if (eng::ParticleSystem* effect = _switchModelEffectInstance.Get()) {
        effect->gameObject()->SetActive(true);
        effect->transform()->SetPosition(_character->transform()->position());
        effect->Play();
    }
}

}  // namespace character
