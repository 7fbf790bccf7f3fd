#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"

namespace audio {

/// A named mixing channel that groups route to: its own volume, mute and solo state and a limit on
/// the voices of all its groups playing at once.
struct SoundBus {
    std::string name;
    float volume = 1.0f;
    bool isSoloed = false;
    bool isMuted = false;
    /// Voices allowed at once over all groups of the bus; -1 (or any value below 1) is no limit.
    int voiceLimit = -1;
    /// At the limit a new play steals the oldest voice instead of being refused.
    bool stopOldest = false;
    bool isExisting = false;
    bool isTemporary = false;
    bool occlusionOn = false;
    eng::Ref<eng::AudioMixerGroup> mixerGroup;
    bool forceTo2D = false;
    ENG_RECORD_FIELDS(name, volume, isSoloed, isMuted, voiceLimit, stopOldest, isExisting, isTemporary,
                      occlusionOn, mixerGroup, forceTo2D)

    /// Appends the id unless present.
    void AddActiveVoice(int id);
    /// Removes the first occurrence; false when the id was not there.
    bool RemoveActiveVoice(int id);
    int ActiveVoiceCount() const { return static_cast<int>(activeVoiceIds.size()); }
    bool IsVoiceLimitReached() const { return voiceLimit >= 1 && ActiveVoiceCount() >= voiceLimit; }
    /// The configured volume, kept when a saved volume replaces `volume`.
    float BaseVolume() const { return baseVolume; }
    void SetBaseVolume(float value) { baseVolume = value; }
    void EnableForceTo2D() { forceTo2D = true; }
    void EnableStopOldest() { stopOldest = true; }

    // Run-time state.
    std::vector<int> activeVoiceIds;
    float baseVolume = 1.0f;

    SoundBus() { activeVoiceIds.reserve(50); }
};

}  // namespace audio
