#pragma once

namespace audio {

class SoundVariation;

/// Audio source priorities of voices: 0 is the most important, 256 the least.
class AudioPrioritizer {
public:
    static constexpr int kMaxPriority = 0;
    static constexpr int kHighPriority = 16;
    static constexpr int kNormalPriority = 128;

    static void SetHighPriority(SoundVariation& voice);
    static void SetNormalPriority(SoundVariation& voice);
    static void SetMaxPriority(SoundVariation& voice);
    /// Priority from the voice's estimated loudness at the listener: 16 at a loudness of 1 or more, 128
    /// at 0 or less; a 2D voice gets 16. With `playedTimeRule` a non-looping voice loses importance as it
    /// plays towards its end. Nothing without a listener.
    static void SetPriorityByDistance(SoundVariation& voice, bool playedTimeRule);
    /// The priority for a loudness: infinite counts as 16, NaN as 128.
    static int PriorityForLoudness(float loudness);
};

}  // namespace audio
