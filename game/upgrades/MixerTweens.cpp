/*
 * Fades mixer parameters while a shared map remembers the latest tween of each mixer and
 * parameter. A new request looks up its key, cancels the tween found there and starts from the
 * value the mixer has now.
 */
#include "game/upgrades/MixerTweens.h"

#include <map>
#include <string>
#include <utility>

#include "engine/core/StaticState.h"
#include "engine/services/tween/Tweens.h"

namespace game {

namespace {

// The running tween of each (mixer, parameter).
std::map<std::pair<int, std::string>, int>& Running() {
    static eng::StaticState<std::map<std::pair<int, std::string>, int>> running;
    return *running;
}

}  // namespace

void TweenMixerParameter(const eng::Ref<eng::AudioMixer>& mixer, std::string_view parameter, float to,
                         float seconds) {
    if (mixer == nullptr) return;
    // The instance id keeps equally named parameters of two mixers apart.
    auto key = std::make_pair(mixer->GetInstanceID(), std::string(parameter));
    auto& running = Running();
    if (const auto found = running.find(key); found != running.end()) {
        eng::Tweens::Cancel(found->second);
        running.erase(found);
    }
    // Preset to the target, so if GetFloat writes nothing the tween simply holds `to`.
    float from = to;
    mixer->GetFloat(parameter, from);
    // An owned copy for the callback, which runs after the caller's string_view may have ended.
    const std::string name(parameter);
    const eng::Tween tween = eng::Tweens::Value<float>(eng::Ref<eng::Object>(mixer), from, to, seconds,
                                                       [mixer, name](const float& value) {
                                                           if (mixer != nullptr) mixer->SetFloat(name, value);
                                                       });
    running[std::move(key)] = tween.id();
}

}  // namespace game
