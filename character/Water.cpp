/*
 * Tells a swimmer when its collider enters or leaves the water's trigger, and for players also
 * fades a mixer parameter between an underwater and an unmuffled value. Both handlers find the
 * swim component on the collider's own object and ignore colliders without one. Both fades share
 * TweenMixerTo.
 */
#include "character/Water.h"

#include <string>

#include "character/Character.h"
#include "character/abilities/CharacterSwim.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/services/tween/Tweens.h"

namespace character {

namespace {

constexpr std::string_view kNoMixerWarning = " has no target mixer: swimmers will not hear the water.";

// Only players hear the water.
bool IsPlayer(const CharacterSwim& swim) {
    // A swimmer with no Character counts as a non-player, so it still swims but leaves the mixer
    // alone.
    const eng::Ref<Character> character = swim.GetComponent<Character>();
    return character != nullptr && character->CharacterType == CharacterTypes::Player;
}

}  // namespace

void Water::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    _characterSwim = collider->gameObject()->GetComponent<CharacterSwim>();
    CharacterSwim* swim = _characterSwim.Get();
    if (swim == nullptr) return;
    if (IsPlayer(*swim)) MuffleSound();
    swim->EnterWater();
}

void Water::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    _characterSwim = collider->gameObject()->GetComponent<CharacterSwim>();
    CharacterSwim* swim = _characterSwim.Get();
    if (swim == nullptr) return;
    if (IsPlayer(*swim)) UnmuffleSound();
    swim->ExitWater();
}

void Water::MuffleSound() { TweenMixerTo(UnderwaterMixerValue); }

void Water::UnmuffleSound() { TweenMixerTo(kUnmuffledMixerValue); }

void Water::TweenMixerTo(float target) {
    if (TargetMixer == nullptr) {
        // The flag limits the warning to one per Water, however many players cross the trigger.
        if (!_warnedNoMixer)
            eng::Debug::LogWarning(gameObject()->name() + std::string(kNoMixerWarning), this);
        _warnedNoMixer = true;
        return;
    }
    // Starting from the mixer's present value avoids a jump when a player turns back mid-fade.
    float current = 0.0f;
    TargetMixer->GetFloat(kMixerParameterName, current);
    eng::Tweens::Value<float>(eng::Ref<eng::Object>(this), current, target, MixerTweenDuration,
                              [mixer = TargetMixer](const float& value) {
                                  // Tested on every tween step, since the mixer may be destroyed
                                  // while the fade runs.
                                  if (mixer != nullptr) mixer->SetFloat(kMixerParameterName, value);
                              });
}

}  // namespace character
