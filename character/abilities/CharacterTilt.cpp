/*
 * Rolls the character's model about z: the controller's horizontal speed, measured against the fly
 * ability's speed, sets a target angle, and each processing pass turns the model part of the way
 * there.
 */
#include "character/abilities/CharacterTilt.h"

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterFly.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace character {

void CharacterTilt::Initialization() {
    CharacterAbility::Initialization();
    _model = _character != nullptr ? _character->CharacterModel : eng::Ref<eng::GameObject>();
    _characterFly = GetComponent<CharacterFly>();
}

void CharacterTilt::ProcessAbility() {
    CharacterAbility::ProcessAbility();
    if (_model == nullptr || _characterFly == nullptr || _controller == nullptr) return;
    // FlySpeed 0 gives a non-finite angle: that is data.
    _tiltAngle = _controller->Speed().x / _characterFly->FlySpeed * MaximumTiltAngle;
    // With the default maximum of -30, half of FlySpeed gives -15 to the right and 15 to the left.
    _newRotation = eng::Quaternion::Euler(0.0f, 0.0f, _tiltAngle);
    eng::Transform& model = *_model->transform();
    model.SetRotation(
        eng::Quaternion::Lerp(model.rotation(), _newRotation, TiltSpeed * eng::Time::deltaTime()));
}

}  // namespace character
