#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"

namespace eng {
class GameObject;
class ParticleSystem;
}  // namespace eng

namespace character {

/// The switch-character button cycles the visible model of the character among CharacterModels: the
/// new one becomes the character's model, can give the character its animator, keeps the character's
/// facing, and an effect plays at the character.
class CharacterSwitchModel : public CharacterAbility {
    ENG_COMPONENT(CharacterSwitchModel, CharacterAbility)
public:
    enum class SwitchOrders : std::int32_t { Sequential = 0, Random = 1 };

    /// Sent to the character's object after the animator changed.
    static constexpr std::string_view kUpdateAnimatorMessageName = "UpdateAnimator";

    // Models.
    std::vector<eng::Ref<eng::GameObject>> CharacterModels;
    /// The random order may pick the same model again.
    SwitchOrders SwitchOrder = SwitchOrders::Sequential;
    /// The visible model.
    int CurrentIndex = 0;
    /// Give the character the new model's animator.
    bool AutoBindAnimator = true;
    // Visual effects.
    eng::Ref<eng::ParticleSystem> SwitchModelEffect;
    std::string UpdateAnimatorMessageName{kUpdateAnimatorMessageName};
    ENG_FIELDS(CharacterModels, SwitchOrder, CurrentIndex, AutoBindAnimator, SwitchModelEffect,
               UpdateAnimatorMessageName)

    /// Shows only the current model and makes the effect instance.
    void Initialization() override;
    void HandleInput() override;
    /// Remembers, for the current model, that it was turned.
    void Flip() override;
    virtual void SwitchModel();

protected:
    virtual void InstantiateEffect();

    eng::Ref<eng::ParticleSystem> _switchModelEffectInstance;
    /// Per model: whether it has been turned away from facing right.
    std::vector<bool> _modelFacing;
};

}  // namespace character
