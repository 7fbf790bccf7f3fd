#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace audio {

/// One request to play a sound group, as the play decision reads it. Names are views: the request
/// lives only for the call.
struct SoundPlayRequest {
    std::string_view groupName;
    float volumePercentage = 1.0f;
    /// When set, the voice plays at this pitch instead of its own.
    std::optional<float> pitch;
    /// Seconds before the voice starts; above 0 the play counts as scheduled.
    float delay = 0.0f;
    /// When set, only voices of that object name may play.
    std::string_view variationName;
    /// DSP time at which to start.
    std::optional<double> scheduledTime;
    /// The object that caused the sound; null for a 2D play.
    eng::Ref<eng::Transform> sourceTransform;
    /// The voice follows the source transform while it plays.
    bool attach = false;
    eng::Vector3 position;
    /// Play at `position` instead of at a transform.
    bool usePosition = false;
    /// A fresh outcome; otherwise a bare played outcome.
    bool wantOutcome = true;
    bool isChainLoop = false;
    bool noLoop = false;
    /// The request comes from a linked group: its own linked groups are not played again.
    bool isLinkedPlay = false;
};

}  // namespace audio
