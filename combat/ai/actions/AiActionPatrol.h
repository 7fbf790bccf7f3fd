#pragma once

#include <cstdint>

#include "combat/ai/AiBrain.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class BoxCollider2D;
}

namespace character {
class Character;
class CharacterFly;
class CharacterHorizontalMovement;
class Health;
class TalonfieldController;
}  // namespace character

namespace foundation {
class PathMovement;
}

namespace combat {

/// Walks back and forth, turning at walls and, with AvoidFalling, before holes. A revival puts the
/// character back where and how it started.
class AiActionPatrol : public AiAction {
    ENG_COMPONENT(AiActionPatrol, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    bool ChangeDirectionOnWall = true;
    bool AvoidFalling = false;
    eng::Vector3 HoleDetectionOffset = eng::Vector3::zero();
    float HoleDetectionRaycastLength = 1.0f;
    ENG_FIELDS(ChangeDirectionOnWall, AvoidFalling, HoleDetectionOffset, HoleDetectionRaycastLength)

    void Initialization() override;
    void PerformAction() override;
    void OnExitState() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void Patrol();
    virtual void CheckForWalls();
    virtual void CheckForHoles();
    virtual void ChangeDirection();
    virtual void OnRevive();

    eng::Vector2 Direction() const { return _direction; }

protected:
    /// Walking, unless there is no character or it is dead or frozen.
    bool CanPatrol() const;

    eng::Ref<character::TalonfieldController> _controller;
    eng::Ref<character::Character> _character;
    eng::Ref<character::Health> _health;
    eng::Ref<character::CharacterHorizontalMovement> _characterHorizontalMovement;
    eng::Ref<eng::BoxCollider2D> _boxCollider;
    eng::Vector2 _direction = eng::Vector2::zero();
    eng::Vector2 _startPosition = eng::Vector2::zero();
    eng::Vector2 _initialDirection = eng::Vector2::zero();
    eng::Vector3 _initialScale = eng::Vector3::one();
    eng::DelegateToken _reviveToken;
    bool _subscribed = false;
};

/// Where the bounds of a bounded patrol are measured from.
enum class OriginResetModes : std::int32_t { OnInitialization = 0, OnStateEntry = 1 };

/// The ground patrol kept between a left and a right bound around its origin.
class AiActionPatrolWithinBounds : public AiActionPatrol {
    ENG_COMPONENT(AiActionPatrolWithinBounds, AiActionPatrol, eng::ExecOrder(kAiExecOrder))
public:
    OriginResetModes OriginResetMode = OriginResetModes::OnInitialization;
    float LeftDistance = 0.0f;
    float RightDistance = 0.0f;
    ENG_FIELDS(OriginResetMode, LeftDistance, RightDistance)

    void Initialization() override;
    void Patrol() override;
    void OnEnterState() override;
    void OnExitState() override;
    void OnDrawGizmosSelected() override;

    virtual void CheckForDistance();
    virtual void ComputeBounds();

    eng::Vector3 LeftBound() const { return _leftBound; }
    eng::Vector3 RightBound() const { return _rightBound; }

protected:
    eng::Vector3 _origin = eng::Vector3::zero();
    bool _initialized = false;
    eng::Vector3 _leftBound = eng::Vector3::zero();
    eng::Vector3 _rightBound = eng::Vector3::zero();
};

/// Flies along the path of the object's path mover, reversing itself and the path on a collision in its
/// moving direction.
class AiActionFlyPatrol : public AiAction {
    ENG_COMPONENT(AiActionFlyPatrol, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    bool ChangeDirectionOnWall = true;
    ENG_FIELDS(ChangeDirectionOnWall)

    void Initialization() override;
    void PerformAction() override;
    void OnExitState() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDrawGizmosSelected() override;

    virtual void Patrol();
    virtual void CheckForWalls();
    virtual void ChangeDirection();
    virtual void OnRevive();

    eng::Vector2 Direction() const { return _direction; }

protected:
    eng::Ref<character::TalonfieldController> _controller;
    eng::Ref<character::Character> _character;
    eng::Ref<character::CharacterFly> _characterFly;
    eng::Ref<character::Health> _health;
    eng::Ref<foundation::PathMovement> _pathMovement;
    eng::Vector2 _direction = eng::Vector2::zero();
    eng::Vector2 _startPosition = eng::Vector2::zero();
    eng::Vector2 _initialDirection = eng::Vector2::zero();
    eng::Vector3 _initialScale = eng::Vector3::one();
    eng::DelegateToken _reviveToken;
    bool _subscribed = false;
};

}  // namespace combat
