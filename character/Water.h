#pragma once

#include <string_view>

#include "character/abilities/CharacterSwim.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace character {

/// A trigger zone of water: a character's swim ability is told when it enters and leaves, and while
/// a player is in it the game's sound is muffled through an exposed mixer parameter.
class Water : public eng::MonoBehaviour {
    ENG_COMPONENT(Water, eng::MonoBehaviour)
public:
    /// The exposed mixer parameter the zone writes: a low-pass cutoff in Hz.
    static constexpr std::string_view kMixerParameterName = "LowpassCutoff";
    /// The cutoff out of water: unfiltered.
    static constexpr float kUnmuffledMixerValue = 22000.0f;

    eng::Ref<eng::AudioMixer> TargetMixer;
    float UnderwaterMixerValue = 500.0f;
    /// Seconds of the move to and from the underwater value.
    float MixerTweenDuration = 0.3f;
    ENG_FIELDS(_characterSwim, TargetMixer, UnderwaterMixerValue, MixerTweenDuration)

protected:
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;
    virtual void MuffleSound();
    virtual void UnmuffleSound();
    // Moves the mixer parameter from its current value to `target`; warns once without a mixer.
    void TweenMixerTo(float target);

    eng::Ref<CharacterSwim> _characterSwim;
    bool _warnedNoMixer = false;
};

}  // namespace character
