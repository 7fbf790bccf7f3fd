#include "game/components/GameFollowers.h"

#include <cmath>

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterRun.h"
#include "combat/ai/GroundPatrol.h"
#include "engine/math/Vector3.h"
#include "flow/level/LevelManager.h"

namespace game {

namespace {

using Movements = character::CharacterStates::MovementStates;

eng::Ref<eng::Transform> FirstPlayer() {
    const eng::Ref<flow::LevelManager> level = flow::LevelManager::FindInstance();
    if (!level || level->Players().empty() || !level->Players().front()) return nullptr;
    return level->Players().front()->transform();
}

void Teleport(eng::Transform& self, const eng::Transform& target) {
    const eng::Vector3 to = target.position();
    self.SetPosition(eng::Vector3(to.x, to.y, 1.0f));
}

}  // namespace

void GameFollower::Start() {
    _target = FirstPlayer();
    if (!_target) return;
    _controller = GetComponent<character::TalonfieldController>();
    _character = GetComponent<character::Character>();
    _characterHorizontalMovement = GetComponent<character::CharacterHorizontalMovement>();
    _characterRun = GetComponent<character::CharacterRun>();
    _characterJump = GetComponent<character::CharacterJump>();
    _characterJetpack = GetComponent<character::CharacterJetpack>();
    _following = true;
    if (_character && _character->MovementState) _character->MovementState->ChangeState(Movements::Idle);
}

void GameFollower::Update() {
    if (!_following || !_character || !_controller || !_target) return;
    if (combat::GroundPatrol::Stopped(*_character)) return;

    const eng::Vector3 own = transform()->position();
    const eng::Vector3 target = _target->position();
    const float distance = std::fabs(target.x - own.x);
    _direction = target.x > own.x ? 1.0f : -1.0f;

    if (_characterRun && _characterRun->AbilityInitialized()) {
        if (distance > runBeyond) {
            _speed = 1.0f;
            _characterRun->RunStart();
        } else {
            _characterRun->RunStop();
        }
    }
    // At a band's exact limit the speed stays what it was.
    if (distance > walkBeyond && distance < runBeyond) _speed = 1.0f;
    if (distance > stopWithin && distance < walkBeyond) _speed = distance / walkBeyond;
    if (distance < stopWithin) _speed = 0.0f;

    if (distance >= teleportBeyond) TeleportToTarget();

    if (_characterHorizontalMovement) _characterHorizontalMovement->SetHorizontalMove(_speed * _direction);

    if (_characterJump) {
        const character::ControllerState& state = _controller->State();
        if (state.IsCollidingRight || state.IsCollidingLeft) _characterJump->JumpStart();
    }

    if (_characterJetpack && _characterJetpack->AbilityInitialized()) {
        if (target.y > own.y + jetpackHeight) {
            _characterJetpack->JetpackStart();
        } else if (_character->MovementState &&
                   _character->MovementState->CurrentState() == Movements::Jetpacking) {
            _characterJetpack->JetpackStop();
        }
    }
}

void GameFollower::TeleportToTarget() {
    if (_target) Teleport(*transform(), *_target);
}

void TeleportingCompanion::Start() { _target = FirstPlayer(); }

void TeleportingCompanion::Update() {
    if (!_target) return;
    const eng::Vector3 own = transform()->position();
    const eng::Vector3 target = _target->position();
    if (std::fabs(target.x - own.x) >= teleportBeyond || std::fabs(target.y - own.y) >= teleportBeyond) {
        TeleportToTarget();
    }
}

void TeleportingCompanion::TeleportToTarget() {
    if (_target) Teleport(*transform(), *_target);
}

}  // namespace game
