#pragma once

#include <string_view>

#include "engine/core/Ref.h"

namespace eng {
class AudioMixer;
class AudioMixerGroup;
}  // namespace eng

namespace demo {

/// The game's mixer and what it exposes. The master carries the game manager's volume and a low-pass
/// filter the interface manager opens and lowers; the interface's other two parameters are stored
/// values that drive nothing, so setting them neither sounds nor warns. The water's low-pass filter,
/// open at 22000 Hz, is exposed under character::Water::kMixerParameterName for the swim zones.
struct GameMixerLayout {
    static constexpr const char* kName = "GameMixer";
    /// Groups under the master: the song and every sound effect.
    static constexpr std::string_view kMusicGroup = "Music";
    static constexpr std::string_view kEffectsGroup = "Effects";
    /// The master's volume at start, in dB; the game manager sets its saved volume over it.
    static constexpr float kMasterVolume = 0.0f;
};

/// The game's mixer: made on first use in each run (again after a static-state reset or once the one
/// made is gone), the same object on later calls, so the managers of every scene share it.
eng::Ref<eng::AudioMixer> GameMixer();

/// The group of the game's mixer of that name (kMusicGroup, kEffectsGroup, "Master"); null for another.
eng::Ref<eng::AudioMixerGroup> GameMixerGroup(std::string_view name);

}  // namespace demo
