#pragma once

#include <cstdint>

#include "combat/ai/AiExecOrder.h"
#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/RaycastHit2D.h"

namespace eng {
class BoxCollider2D;
class Transform;
}  // namespace eng

namespace character {
class Character;
class CharacterHorizontalMovement;
class CharacterJetpack;
class CharacterJump;
class CharacterRun;
class Health;
class TalonfieldController;
}  // namespace character

namespace combat {

class CharacterHandleWeapon;

/// The distance bands of a ground follower.
struct FollowBands {
    float stopWithin;
    float walkBeyond;
    float runBeyond;
};

/// A follower's speed at `distance` from its target, starting or stopping its run (when it has one):
/// it runs beyond `runBeyond`, goes at full speed beyond `walkBeyond`, slows to distance / walkBeyond
/// within it and stops within `stopWithin`; at a band's exact limit the speed stays `speed`.
float FollowerSpeed(float distance, float speed, const FollowBands& bands, character::CharacterRun* run);

/// Moves a follower by `move`, jumps when it touches a wall, and holds its jetpack while the target is
/// more than `jetpackHeight` above it (targetY above ownY + jetpackHeight), stopping a jetpack flight once it
/// is not. Any ability may be missing.
void DriveFollower(character::Character& character, const character::TalonfieldController& controller,
                   float move, float ownY, float targetY, float jetpackHeight,
                   character::CharacterHorizontalMovement* movement, character::CharacterJump* jump,
                   character::CharacterJetpack* jetpack);

/// The level's first player's transform, without creating a level manager; none while there is no
/// level manager or player.
eng::Ref<eng::Transform> FirstPlayer();

/// Follows the level's first player: walks, runs when far, jumps at walls and jetpacks up when the
/// character has those abilities. Idle in a level that has no player when it starts.
class AIFollow : public eng::MonoBehaviour {
    ENG_COMPONENT(AIFollow, eng::MonoBehaviour, eng::ExecOrder(kAiExecOrder))
public:
    /// Beyond this horizontal distance the character runs.
    float RunDistance = 10.0f;
    /// Between this and RunDistance it walks at full speed.
    float WalkDistance = 5.0f;
    /// Below this it stops.
    float StopDistance = 1.0f;
    /// The player must be this much higher to start the jetpack.
    float JetpackDistance = 0.2f;
    ENG_FIELDS(RunDistance, WalkDistance, StopDistance, JetpackDistance)

    bool AgentFollowsPlayer() const { return _agentFollowsPlayer; }
    void SetAgentFollowsPlayer(bool value) { _agentFollowsPlayer = value; }

    void Start() override;
    void Update() override;

    float Speed() const { return _speed; }

protected:
    bool _agentFollowsPlayer = false;
    eng::Ref<eng::Transform> _target;
    eng::Ref<character::TalonfieldController> _controller;
    eng::Ref<character::Character> _character;
    eng::Ref<character::CharacterHorizontalMovement> _characterHorizontalMovement;
    eng::Ref<character::CharacterRun> _characterRun;
    eng::Ref<character::CharacterJump> _characterJump;
    eng::Ref<character::CharacterJetpack> _jetpack;
    float _speed = 0.0f;
    float _direction = 1.0f;
};

/// Fires the held weapon while a ray in front of the character hits the target layers, aiming at the
/// level's first player.
class AIShootOnSight : public eng::MonoBehaviour {
    ENG_COMPONENT(AIShootOnSight, eng::MonoBehaviour, eng::ExecOrder(kAiExecOrder))
public:
    float ShootDistance = 10.0f;
    eng::Vector2 RaycastOriginOffset = eng::Vector2::zero();
    eng::LayerMask TargetLayerMask;
    ENG_FIELDS(ShootDistance, RaycastOriginOffset, TargetLayerMask)

    void Start() override;
    void Update() override;

protected:
    eng::Vector2 _direction = eng::Vector2::zero();
    eng::Ref<character::Character> _character;
    eng::Ref<CharacterHandleWeapon> _characterHandleWeapon;
    eng::Ref<character::TalonfieldController> _controller;
    eng::Vector2 _raycastOrigin = eng::Vector2::zero();
    eng::RaycastHit2D _raycast;
    eng::Ref<eng::Transform> _target;
};

/// Walks back and forth, turning at walls and, with AvoidFalling, before holes; or stands until it sees a
/// target and walks up to it.
class AIWalk : public eng::MonoBehaviour {
    ENG_COMPONENT(AIWalk, eng::MonoBehaviour, eng::ExecOrder(kAiExecOrder))
public:
    enum class WalkBehaviours : std::int32_t { Patrol = 0, MoveOnSight = 1 };

    WalkBehaviours WalkBehaviour = WalkBehaviours::Patrol;
    bool ChangeDirectionOnWall = true;
    bool AvoidFalling = false;
    eng::Vector3 HoleDetectionOffset = eng::Vector3::zero();
    float HoleDetectionRaycastLength = 1.0f;
    float ViewDistance = 10.0f;
    float StopDistance = 1.0f;
    eng::Vector3 MoveOnSightRayOffset = eng::Vector3::zero();
    eng::LayerMask MoveOnSightLayer;
    eng::LayerMask MoveOnSightObstaclesLayer;
    ENG_FIELDS(WalkBehaviour, ChangeDirectionOnWall, AvoidFalling, HoleDetectionOffset,
               HoleDetectionRaycastLength, ViewDistance, StopDistance, MoveOnSightRayOffset, MoveOnSightLayer,
               MoveOnSightObstaclesLayer)

    void Start() override;
    virtual void Initialization();
    void Update() override;
    virtual void CheckForWalls();
    virtual void CheckForHoles();
    virtual void CheckForTarget();
    virtual void ChangeDirection();
    virtual void OnRevive();
    void OnEnable() override;
    void OnDisable() override;

    eng::Vector2 Direction() const { return _direction; }

protected:
    eng::Ref<character::TalonfieldController> _controller;
    eng::Ref<character::Character> _character;
    eng::Ref<character::Health> _health;
    eng::Ref<character::CharacterHorizontalMovement> _characterHorizontalMovement;
    eng::Ref<eng::BoxCollider2D> _boxCollider;
    eng::Vector2 _direction = eng::Vector2::zero();
    eng::Vector2 _startPosition = eng::Vector2::zero();
    eng::Vector2 _initialDirection = eng::Vector2::zero();
    eng::Vector3 _initialScale = eng::Vector3::one();
    float _distance = 0.0f;
    eng::DelegateToken _reviveToken;
    bool _subscribed = false;
};

}  // namespace combat
