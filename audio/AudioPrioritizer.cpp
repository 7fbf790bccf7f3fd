/*
 * Sets how important a voice's audio source is, either to a fixed level or from an estimate of how
 * loud it is at the listener. The distance path reads the source's volume, rolloff and range,
 * optionally lowers the estimate by the share already played, and maps the result to a priority. A
 * voice without a source is left alone.
 */
#include "audio/AudioPrioritizer.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioHelpers.h"
#include "audio/SoundDirector.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/math/Vector3.h"

namespace audio {

namespace {

void SetPriority(SoundVariation& voice, int priority) {
    if (eng::AudioSource* source = voice.Source().Get()) source->SetPriority(priority);
}

}  // namespace

void AudioPrioritizer::SetHighPriority(SoundVariation& voice) { SetPriority(voice, kHighPriority); }
void AudioPrioritizer::SetNormalPriority(SoundVariation& voice) { SetPriority(voice, kNormalPriority); }
void AudioPrioritizer::SetMaxPriority(SoundVariation& voice) { SetPriority(voice, kMaxPriority); }

int AudioPrioritizer::PriorityForLoudness(float loudness) {
    // A zero distance term makes the loudness infinite (as loud as can be) or NaN (0 / 0: nothing known).
    if (std::isnan(loudness)) return kNormalPriority;
    // The bounds are reversed so that louder means a smaller number: loudness 0.25 gives t = 0.75
    // and 16 + 112 * 0.75 = 100.
    const float t = eng::Mathf::InverseLerp(1.0f, 0.0f, loudness);
    return eng::FloatToInt(
        eng::Mathf::Lerp(static_cast<float>(kHighPriority), static_cast<float>(kNormalPriority), t));
}

void AudioPrioritizer::SetPriorityByDistance(SoundVariation& voice, bool playedTimeRule) {
    const eng::Ref<eng::Transform> listener = SoundDirector::ListenerTransform();
    if (listener == nullptr) return;
    eng::AudioSource* source = voice.Source().Get();
    if (source == nullptr) return;
    // Distance has no effect on a fully 2D source, so it skips the estimate; a partly blended one
    // goes through it.
    if (source->spatialBlend() == 0.0f) {
        source->SetPriority(kHighPriority);
        return;
    }
    const float d = eng::Vector3::Distance(source->transform()->position(), listener->position());
    const float minDistance = source->minDistance();
    float loudness = 0.0f;
    if (source->rolloffMode() == eng::AudioRolloffMode::Logarithmic) {
        // The divisor never drops below the minimum distance, which caps the loudness close up.
        // Volume 1, minimum 2 and distance 10 give 1 / 8 = 0.125, so priority 114.
        loudness = source->volume() / std::max(minDistance, d - minDistance);
    } else {
        // Each other rolloff mode is treated as linear: volume 0.8, range 2 to 10 and distance 6
        // give 0.8 * (1 - 4 / 8) = 0.4.
        loudness = eng::Mathf::Lerp(source->volume(), 0.0f,
                                    std::max(0.0f, d - minDistance) / (source->maxDistance() - minDistance));
    }
    // A non-looping sound fades to a tenth of its estimate at its end; halfway through, the factor
    // is 0.55. A loop has no end to approach and keeps its full estimate.
    if (playedTimeRule && !source->loop()) {
        loudness = eng::Mathf::Lerp(loudness, loudness * 0.1f, AudioHelpers::PlayedPercent(source) * 0.01f);
    }
    source->SetPriority(PriorityForLoudness(loudness));
}

}  // namespace audio
