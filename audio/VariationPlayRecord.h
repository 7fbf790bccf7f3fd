#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace audio {

/// The play request a voice keeps for its current play; each voice owns one, rewritten at every play.
struct VariationPlayRecord {
    std::string groupName;
    /// The caller's volume factor.
    float volumePercentage = 1.0f;
    /// The pitch the caller asked for, or none.
    std::optional<float> pitch = 1.0f;
    /// DSP time at which the clip must start; none for as soon as possible.
    std::optional<double> scheduledStartDspTime;
    /// Where the sound was played or what it follows; null for a 2D play.
    eng::Ref<eng::Transform> sourceTransform;
    bool attachToSource = false;
    float delaySeconds = 0.0f;
    /// A link of a looped chain.
    bool isChainLoop = false;
    /// The clip must not loop for this play.
    bool forceNoLoop = false;
    /// The source volume before `volumePercentage` was applied.
    float baseVolume = 1.0f;
    /// Between the play and the stop.
    bool isPlaying = false;

    VariationPlayRecord() = default;
    VariationPlayRecord(std::string group, float percentage, std::optional<float> pitchValue,
                        std::optional<double> scheduledStart, eng::Ref<eng::Transform> source, bool attach,
                        float delay, bool chainLoop, bool noLoop, float base, bool playing)
        : groupName(std::move(group)),
          volumePercentage(percentage),
          pitch(pitchValue),
          scheduledStartDspTime(scheduledStart),
          sourceTransform(source),
          attachToSource(attach),
          delaySeconds(delay),
          isChainLoop(chainLoop),
          forceNoLoop(noLoop),
          baseVolume(base),
          isPlaying(playing) {}
};

}  // namespace audio
