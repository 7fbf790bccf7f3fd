#pragma once

#include "combat/ai/AiBrain.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/Ref.h"

namespace character {
class CharacterFly;
class CharacterHorizontalMovement;
class CharacterJump;
}  // namespace character

namespace combat {

class CharacterHandleWeapon;

/// Switches to a weapon once per entry into its state.
class AiActionChangeWeapon : public AiAction {
    ENG_COMPONENT(AiActionChangeWeapon, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    /// The weapon prefab to hold; its object name is the weapon id.
    eng::Ref<Weapon> TargetWeapon;
    ENG_FIELDS(TargetWeapon)

    void Initialization() override;
    void PerformAction() override;
    void OnEnterState() override;
    virtual void ChangeWeapon();

protected:
    eng::Ref<CharacterHandleWeapon> _characterHandleWeapon;
    int _weaponChangeCount = 0;
};

/// Does nothing: a state that only waits for its transitions.
class AiActionDoNothing : public AiAction {
    ENG_COMPONENT(AiActionDoNothing, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    void PerformAction() override {}
};

/// Presses jump on each of the first NumberOfJumps frames of its state.
class AiActionJump : public AiAction {
    ENG_COMPONENT(AiActionJump, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    int NumberOfJumps = 1;
    ENG_FIELDS(NumberOfJumps)

    void Initialization() override;
    void PerformAction() override;
    void OnEnterState() override;
    virtual void Jump();

protected:
    eng::Ref<character::CharacterJump> _characterJump;
    int _numberOfJumps = 0;
};

/// Walks towards the brain's target and stops within MinimumDistance of it horizontally.
class AiActionMoveTowardsTarget : public AiAction {
    ENG_COMPONENT(AiActionMoveTowardsTarget, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    float MinimumDistance = 1.0f;
    ENG_FIELDS(MinimumDistance)

    void Initialization() override;
    void PerformAction() override;
    void OnEnterState() override;
    void OnExitState() override;
    virtual void Move();

protected:
    eng::Ref<character::CharacterHorizontalMovement> _characterHorizontalMovement;
};

/// Flies towards the brain's target, each axis stopping within MinimumDistance of it.
class AiActionFlyTowardsTarget : public AiAction {
    ENG_COMPONENT(AiActionFlyTowardsTarget, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    float MinimumDistance = 1.0f;
    ENG_FIELDS(MinimumDistance)

    void Initialization() override;
    void PerformAction() override;
    void OnExitState() override;
    virtual void Fly();

protected:
    eng::Ref<character::CharacterFly> _characterFly;
};

}  // namespace combat
