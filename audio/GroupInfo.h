#pragma once

#include <vector>

#include "audio/SoundVariation.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioSource;
}

namespace audio {

class SoundGroup;

/// The manager's record of one voice.
struct VoiceInfo {
    eng::Ref<eng::AudioSource> source;
    /// The source volume read at start-up (or given when the voice was added).
    float baseVolume = 1.0f;
    /// The volume percentage of the last play.
    float volumePercentage = 1.0f;
    /// The random volume part r of the last play (0 without random volume).
    float randomVolumePart = 0.0f;
    /// The voice base of the last play: base volume without random volume, r for ReplaceInitial, base + r
    /// for AddToInitial; the base volume until the voice has played. Every later volume change scales
    /// this, so a voice keeps its random volume instead of jumping back to the base.
    float effectiveBase = 1.0f;
    eng::Ref<SoundVariation> voice;

    VoiceInfo() = default;
    VoiceInfo(eng::Ref<eng::AudioSource> src, float base, eng::Ref<SoundVariation> v)
        : source(src), baseVolume(base), effectiveBase(base), voice(v) {}

    /// Keeps what a play decided: its volume percentage and random part, and the voice base they give.
    void RecordPlay(float percentage, float randomPart, bool useRandomVolume, RandomValueMode mode);
};

/// The manager's record of one registered group.
struct GroupInfo {
    std::vector<VoiceInfo> voices;
    int lastPlayFrame = -50;
    float lastPlayTime = -50.0f;
    eng::Ref<SoundGroup> group;
    /// Whether the last play request came during the start-up warm-up.
    bool playedWhileWarming = false;
};

}  // namespace audio
