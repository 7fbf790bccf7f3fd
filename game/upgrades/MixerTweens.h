#pragma once

#include <string_view>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Ref.h"

namespace game {

/// The exposed mixer parameters the upgrade panel and the shield tween.
namespace mixertexts {
inline constexpr const char* kMuffleParameter = "MusicCutoff";
inline constexpr const char* kShieldParameter = "ShieldEcho";
}  // namespace mixertexts

/// Tweens an exposed mixer parameter from its current value to `to` (linear, scaled time), writing every
/// step back. One tween runs per parameter: a new one cancels the running one, whoever started it. The
/// tween belongs to the mixer, so it outlives the object that started it. Nothing without a mixer.
void TweenMixerParameter(const eng::Ref<eng::AudioMixer>& mixer, std::string_view parameter, float to,
                         float seconds);

}  // namespace game
