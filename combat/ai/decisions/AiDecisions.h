#pragma once

#include <cstdint>

#include "combat/ai/AiBrain.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"

namespace character {
class Character;
class Health;
class TalonfieldController;
}  // namespace character

namespace combat {

class CharacterHandleWeapon;

/// How a decision compares a measured value with its setting; any other value compares false.
enum class ComparisonModes : std::int32_t {
    LowerThan = 0,
    LowerThanOrEqualTo = 1,
    Equals = 2,
    GreaterThanOrEqualTo = 3,
    GreaterThan = 4,
};

/// `value` against `reference` by `mode`.
bool Compare(ComparisonModes mode, float value, float reference);

/// Compares the distance to the brain's target; false without one.
class AiDecisionDistanceToTarget : public AiDecision {
    ENG_COMPONENT(AiDecisionDistanceToTarget, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    ComparisonModes ComparisonMode = ComparisonModes::GreaterThanOrEqualTo;
    float Distance = 0.0f;
    ENG_FIELDS(ComparisonMode, Distance)

    bool Decide() override;
    virtual bool EvaluateDistance();
};

/// The controller's grounded flag, false for the first GroundedBufferDelay seconds of the state.
class AiDecisionGrounded : public AiDecision {
    ENG_COMPONENT(AiDecisionGrounded, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    float GroundedBufferDelay = 0.2f;
    ENG_FIELDS(GroundedBufferDelay)

    void Initialization() override;
    bool Decide() override;
    void OnEnterState() override;
    virtual bool EvaluateGrounded();

protected:
    eng::Ref<character::TalonfieldController> _controller;
    float _startTime = 0.0f;
};

/// Compares the character's current health with HealthValue; with OnlyOnce, true once in its life.
class AiDecisionHealth : public AiDecision {
    ENG_COMPONENT(AiDecisionHealth, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    ComparisonModes ComparisonMode = ComparisonModes::LowerThan;
    int HealthValue = 0;
    bool OnlyOnce = true;
    ENG_FIELDS(ComparisonMode, HealthValue, OnlyOnce)

    void Initialization() override;
    bool Decide() override;
    virtual bool EvaluateHealth();

protected:
    eng::Ref<character::Health> _health;
    bool _once = false;
};

/// True once the character has been hit NumberOfHits times since its state was entered; hits count only
/// while this component is enabled.
class AiDecisionHit : public AiDecision {
    ENG_COMPONENT(AiDecisionHit, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    int NumberOfHits = 1;
    ENG_FIELDS(NumberOfHits)

    void Initialization() override;
    bool Decide() override;
    void OnEnterState() override;
    void OnExitState() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual bool EvaluateHits();
    virtual void OnHit();

protected:
    eng::Ref<character::Health> _health;
    int _hitCounter = 0;
    eng::DelegateToken _hitToken;
    bool _subscribed = false;
};

/// Always true: leaves its state on the frame after it was entered.
class AiDecisionNextFrame : public AiDecision {
    ENG_COMPONENT(AiDecisionNextFrame, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    bool Decide() override { return true; }
};

/// True when the brain's target is a character facing this object.
class AiDecisionTargetFacingAi : public AiDecision {
    ENG_COMPONENT(AiDecisionTargetFacingAi, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    bool Decide() override;
    virtual bool EvaluateFacing();

protected:
    eng::Ref<eng::Transform> _lastTarget;
    eng::Ref<character::Character> _targetCharacter;
};

/// True once the time in state reaches a duration drawn from [MinTime, MaxTime] at each entry.
class AiDecisionTimeInState : public AiDecision {
    ENG_COMPONENT(AiDecisionTimeInState, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    float MinTime = 2.0f;
    float MaxTime = 2.0f;
    ENG_FIELDS(MinTime, MaxTime)

    void Initialization() override;
    bool Decide() override;
    void OnEnterState() override;
    virtual bool EvaluateTime();
    virtual void RandomizeTime();

protected:
    float _randomTime = 0.0f;
};

/// True once AfterTime seconds have passed since initialisation.
class AiDecisionTimeSinceStart : public AiDecision {
    ENG_COMPONENT(AiDecisionTimeSinceStart, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    float AfterTime = 0.0f;
    ENG_FIELDS(AfterTime)

    void Initialization() override;
    bool Decide() override;
    virtual bool EvaluateTime();

protected:
    float _startTime = 0.0f;
};

/// True while the held weapon is in any state but idle; false without one.
class AiDecisionWeaponInUse : public AiDecision {
    ENG_COMPONENT(AiDecisionWeaponInUse, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    void Initialization() override;
    bool Decide() override;
    virtual bool EvaluateWeaponUse();

protected:
    eng::Ref<CharacterHandleWeapon> _characterHandleWeapon;
};

}  // namespace combat
