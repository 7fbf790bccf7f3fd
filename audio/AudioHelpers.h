#pragma once

#include "engine/core/Ref.h"

namespace eng {
class AudioClip;
class AudioSource;
class Object;
}  // namespace eng

namespace audio {

class SoundVariationUpdater;

/// Small audio maths and clock helpers of the kit.
class AudioHelpers {
public:
    /// The twelfth root of 2 as a float: the pitch ratio of one semitone.
    static constexpr float kSemitoneRatio = 1.0594635f;

    static float FixedDeltaTime();
    static float UnscaledDeltaTime();
    static float UnscaledTime();
    static int FrameCount();

    /// Percent of the clip played: 0 without a source or clip, or at time 0.
    static float PlayedPercent(const eng::AudioSource* source);
    /// Not playing yet partly played.
    static bool IsSourcePaused(const eng::AudioSource* source);
    /// The clip exists and does not stream.
    static bool IsNonStreamingClip(const eng::AudioClip* clip);
    static bool ClipPreloadsData(const eng::AudioClip* clip);
    /// For a live clip that does not preload its data, records the user under the clip's name.
    static void AddClipUser(const eng::AudioClip* clip, eng::Ref<eng::Object> user);
    /// Removes the user; unloads the clip's data once no user is left.
    static void RemoveClipUserAndUnload(eng::AudioClip* clip, eng::Ref<eng::Object> user);

    /// The source's pitch, or 1 when it is 0 or below.
    static float EffectivePitch(const eng::AudioSource& source);
    static float AdjustForPitch(const eng::AudioSource& source, float seconds);
    /// seconds / pitch, a pitch of 0 or below counting as 1.
    static float DivideByPitch(float seconds, float pitch);
    static float MultiplyByPitch(const eng::AudioSource& source, float seconds);

    static float PitchToSemitones(float pitch);
    static float SemitonesToPitch(float semitones);
    static float LinearToDecibels(float linear);
    static float DecibelsToLinear(float decibels);

    /// The group's own cutoff when occlusion applies to the voice and the group overrides cutoffs,
    /// else the manager's.
    static float GetOccludedCutoff(const SoundVariationUpdater& updater);
    static float GetUnoccludedCutoff(const SoundVariationUpdater& updater);
    static float OcclusionCutoffRange(const SoundVariationUpdater& updater);
    static float CutoffForOcclusion(const SoundVariationUpdater& updater, float ratio);

    static void DoNothing() {}
};

}  // namespace audio
