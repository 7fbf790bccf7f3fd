/*
 * Records the volume figures of one play. With baseVolume 0.5 and a random part of 0.2,
 * ReplaceInitial gives 0.2 and AddToInitial gives 0.7, unclamped.
 */
#include "audio/GroupInfo.h"

namespace audio {

void VoiceInfo::RecordPlay(float percentage, float randomPart, bool useRandomVolume, RandomValueMode mode) {
    volumePercentage = percentage;
    randomVolumePart = useRandomVolume ? randomPart : 0.0f;
    effectiveBase = baseVolume;
    if (!useRandomVolume) return;
    if (mode == RandomValueMode::ReplaceInitial) {
        effectiveBase = randomPart;
    } else if (mode == RandomValueMode::AddToInitial) {
        effectiveBase = baseVolume + randomPart;
    }
}

}  // namespace audio
