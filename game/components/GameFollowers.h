#pragma once

#include "combat/ai/AiExecOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace character {
class Character;
class CharacterHorizontalMovement;
class CharacterJetpack;
class CharacterJump;
class CharacterRun;
class TalonfieldController;
}  // namespace character

namespace game {

/// A companion that follows the level's first player: it runs when far, walks at full speed, slows
/// down near it and stops close by, jumps against walls, takes the jetpack up and teleports onto the
/// player beyond teleportBeyond. Updates with the AI, before the characters, so its moves apply in
/// the same frame.
class GameFollower : public eng::MonoBehaviour {
    ENG_COMPONENT(GameFollower, eng::MonoBehaviour, eng::ExecOrder(combat::kAiExecOrder))
public:
    /// Horizontal distances: beyond runBeyond it runs, beyond walkBeyond it walks at full speed, below
    /// stopWithin it stops; in between its speed is distance / walkBeyond.
    float runBeyond = 10.0f;
    float walkBeyond = 5.0f;
    float stopWithin = 1.0f;
    /// The player this much higher starts the jetpack.
    float jetpackHeight = 0.2f;
    float teleportBeyond = 25.0f;
    ENG_FIELDS(runBeyond, walkBeyond, stopWithin, jetpackHeight, teleportBeyond)

    bool Following() const { return _following; }
    void SetFollowing(bool value) { _following = value; }
    /// The horizontal input it gives, 0..1, and the side of the player (±1).
    float Speed() const { return _speed; }
    float Direction() const { return _direction; }

    /// Onto the player's position, at depth 1.
    virtual void TeleportToTarget();

protected:
    void Start() override;
    void Update() override;

    bool _following = false;
    eng::Ref<eng::Transform> _target;
    eng::Ref<character::TalonfieldController> _controller;
    eng::Ref<character::Character> _character;
    eng::Ref<character::CharacterHorizontalMovement> _characterHorizontalMovement;
    eng::Ref<character::CharacterRun> _characterRun;
    eng::Ref<character::CharacterJump> _characterJump;
    eng::Ref<character::CharacterJetpack> _characterJetpack;
    float _speed = 0.0f;
    float _direction = 1.0f;
};

/// A companion that only teleports onto the level's first player once either distance reaches
/// teleportBeyond.
class TeleportingCompanion : public eng::MonoBehaviour {
    ENG_COMPONENT(TeleportingCompanion, eng::MonoBehaviour)
public:
    float teleportBeyond = 25.0f;
    ENG_FIELDS(teleportBeyond)

    bool Following() const { return _following; }
    void SetFollowing(bool value) { _following = value; }

    /// Onto the player's position, at depth 1.
    virtual void TeleportToTarget();

protected:
    void Start() override;
    void Update() override;

    bool _following = false;
    eng::Ref<eng::Transform> _target;
};

}  // namespace game
