#pragma once

#include "combat/ai/AiAction.h"
#include "combat/ai/AiDecision.h"
#include "combat/ai/AiExecOrder.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class BoxCollider2D;
class Collider2D;
}  // namespace eng

namespace character {
class Character;
class CharacterFly;
class CharacterHorizontalMovement;
class Health;
class TalonfieldController;
}  // namespace character

namespace game {

class ChasingEnemy;

/// Multiplies the chasing enemy's speed factor by boostFactor on the first frame it runs, once in its
/// lifetime; leaving the state puts the factor found at initialisation back.
class ChaseSpeedBoostAction : public combat::AiAction {
    ENG_COMPONENT(ChaseSpeedBoostAction, combat::AiAction, eng::ExecOrder(combat::kAiExecOrder))
public:
    float boostFactor = 2.0f;
    bool restoreOnExit = true;
    ENG_FIELDS(boostFactor, restoreOnExit)

    void Initialization() override;
    void PerformAction() override;
    void OnExitState() override;

    bool Applied() const { return _applied; }

protected:
    eng::Ref<ChasingEnemy> _chasingEnemy;
    float _initialSpeedFactor = 1.0f;
    bool _applied = false;
};

/// Walks back and forth, turning at walls and, with holeTurning, before ledges, at the movement speed
/// found at initialisation times patrolSpeedFactor. A revival puts it back where and how it started.
class GamePatrolAction : public combat::AiAction {
    ENG_COMPONENT(GamePatrolAction, combat::AiAction, eng::ExecOrder(combat::kAiExecOrder))
public:
    bool wallTurning = true;
    bool holeTurning = false;
    eng::Vector3 holeRayOffset = eng::Vector3::zero();
    float holeRayLength = 1.0f;
    float patrolSpeedFactor = 1.0f;
    ENG_FIELDS(wallTurning, holeTurning, holeRayOffset, holeRayLength, patrolSpeedFactor)

    void Initialization() override;
    void PerformAction() override;
    void OnExitState() override;

    virtual void PatrolStep();
    virtual void TurnAtWalls();
    virtual void TurnAtHoles();
    virtual void Reverse();
    virtual void RestartPatrol();

    eng::Vector2 Direction() const { return _direction; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    eng::Ref<character::TalonfieldController> _controller;
    eng::Ref<character::Character> _character;
    eng::Ref<character::Health> _health;
    eng::Ref<character::CharacterHorizontalMovement> _movement;
    eng::Ref<eng::BoxCollider2D> _box;
    eng::Vector2 _direction = eng::Vector2(1.0f, 0.0f);
    eng::Vector2 _startPosition = eng::Vector2::zero();
    eng::Vector2 _initialDirection = eng::Vector2(1.0f, 0.0f);
    eng::Vector3 _initialScale = eng::Vector3::one();
    /// The movement speed at initialisation (or at the first patrol frame when the movement ability
    /// initialises later); each patrol frame sets base × factor, so the factor never compounds.
    float _baseSpeed = 0.0f;
    bool _baseSpeedKnown = false;
    void RememberBaseSpeed();
    eng::DelegateToken _reviveToken;
    bool _subscribed = false;
};

/// True while a collider of targetLayer overlaps a circle ahead of the character, which then becomes the
/// brain's target. With adaptOffset the circle's offset leans into the controller's speed each frame.
class DetectTargetAheadDecision : public combat::AiDecision {
    ENG_COMPONENT(DetectTargetAheadDecision, combat::AiDecision, eng::ExecOrder(combat::kAiExecOrder))
public:
    float radius = 3.0f;
    eng::Vector3 detectionOffset = eng::Vector3::zero();
    eng::Vector3 restOffset = eng::Vector3::zero();
    bool adaptOffset = false;
    eng::Vector2 offsetStep = eng::Vector2(3.0f, 3.0f);
    float speedThreshold = 0.5f;
    float returnFactor = 0.5f;
    eng::LayerMask targetLayer;
    ENG_FIELDS(radius, detectionOffset, restOffset, adaptOffset, offsetStep, speedThreshold, returnFactor,
               targetLayer)

    void Initialization() override;
    bool Decide() override;
    virtual bool DetectTarget();
    virtual void UpdateOffset();

    eng::Vector2 Center() const { return _center; }
    eng::Ref<eng::Collider2D> Detected() const { return _detected; }

protected:
    void Update() override;
    void OnDrawGizmosSelected() override;

    eng::Ref<character::Character> _character;
    eng::Ref<character::TalonfieldController> _controller;
    eng::Ref<eng::Collider2D> _detected;
    eng::Vector2 _direction = eng::Vector2(1.0f, 0.0f);
    eng::Vector2 _center = eng::Vector2::zero();
    eng::Color _gizmoColor = eng::Color::yellow();
    bool _initialized = false;
};

/// Steers the fly ability toward the level's first player, holding each axis within minimumDistance.
class FlyTowardPlayerAction : public combat::AiAction {
    ENG_COMPONENT(FlyTowardPlayerAction, combat::AiAction, eng::ExecOrder(combat::kAiExecOrder))
public:
    float minimumDistance = 1.0f;
    ENG_FIELDS(minimumDistance)

    void Initialization() override;
    void PerformAction() override;
    void OnExitState() override;

protected:
    eng::Ref<character::CharacterFly> _fly;
    eng::Ref<eng::Transform> _target;
};

}  // namespace game
