/*
 * Builds the game's audio mixer on first request and hands the same one to later callers, with
 * group lookup by name going through that same instance. Volume, filter cutoffs and two stored
 * values all sit on the master group, exposed under names taken from the game manager, GUI manager
 * and water classes, so both sides share one constant.
 */
#include "demo/prefabs/GameMixer.h"

#include <string>

#include "character/Water.h"
#include "character/abilities/CharacterSwim.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/StaticState.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"

namespace demo {

namespace {

eng::Ref<eng::AudioMixer> MakeMixer() {
    eng::Ref<eng::AudioMixer> mixer = eng::AudioMixer::Create(GameMixerLayout::kName);
    const eng::Ref<eng::AudioMixerGroup> master = mixer->masterGroup();
    master->SetVolume(GameMixerLayout::kMasterVolume);
    // Both groups are made under master, so its volume and filters act on them together.
    mixer->AddGroup(std::string(GameMixerLayout::kMusicGroup), master);
    mixer->AddGroup(std::string(GameMixerLayout::kEffectsGroup), master);

    mixer->ExposeParameter(flow::GameManager::MixerVolumeParameter, master, eng::AudioMixerSetting::Volume);
    // The returned index ties the exposed parameter to this effect; master also gets a second
    // low-pass, and the index tells their cutoffs apart.
    const int filter = master->AddEffect(eng::AudioMixerEffectType::LowPass, "InterfaceFilter",
                                         flow::GUIManager::OpenFilterCutoff);
    mixer->ExposeParameter(flow::GUIManager::FilterCutoffParameter, master, eng::AudioMixerSetting::Cutoff,
                           filter);
    const int second = master->AddEffect(eng::AudioMixerEffectType::Stored, "InterfaceSecond", 0.0f);
    mixer->ExposeParameter(flow::GUIManager::SecondMixerParameter, master, eng::AudioMixerSetting::Value,
                           second);
    const int third = master->AddEffect(eng::AudioMixerEffectType::Stored, "InterfaceThird", 0.0f);
    mixer->ExposeParameter(flow::GUIManager::ThirdMixerParameter, master, eng::AudioMixerSetting::Value,
                           third);
    // The water's muffle: a low-pass filter the swim zone moves between open and underwater.
    const int water = master->AddEffect(eng::AudioMixerEffectType::LowPass, "WaterFilter",
                                        character::Water::kUnmuffledMixerValue);
    mixer->ExposeParameter(std::string(character::Water::kMixerParameterName), master,
                           eng::AudioMixerSetting::Cutoff, water);
    return mixer;
}

}  // namespace

eng::Ref<eng::AudioMixer> GameMixer() {
    static eng::StaticState<eng::Ref<eng::AudioMixer>> mixer;
    // Tested on every call, so a holder that is empty again gets a fresh mixer.
    if (*mixer == nullptr) *mixer = MakeMixer();
    return *mixer;
}

// Builds the mixer if needed, then returns the first group whose name matches exactly, or a null
// reference when none does, so callers must check.
eng::Ref<eng::AudioMixerGroup> GameMixerGroup(std::string_view name) {
    const eng::Ref<eng::AudioMixer> mixer = GameMixer();
    for (const eng::Ref<eng::AudioMixerGroup>& group : mixer->groups()) {
        if (group != nullptr && group->name() == name) return group;
    }
    return {};
}

}  // namespace demo
