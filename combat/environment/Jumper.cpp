/*
 * Plays a sound and sets the vertical speed of a controller entering the trigger.
 */
#include "combat/environment/Jumper.h"

#include <cmath>

#include "audio/SoundDirector.h"
#include "character/TalonfieldController.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

void Jumper::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const auto controller = collider->gameObject()->GetComponent<character::TalonfieldController>();
    if (controller == nullptr) return;
    audio::SoundDirector::PlaySoundAtTransform(JumperSfx, transform(), 1.0f);
    // The launch speed is the root of twice the height times the strength of gravity, which must
    // be negative: 40 units at gravity -20 give sqrt(1600) = 40.
    controller->SetVerticalForce(std::sqrt(-2.0f * JumpPlatformBoost * controller->Parameters().Gravity));
}

}  // namespace combat
