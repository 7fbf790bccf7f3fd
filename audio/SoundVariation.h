#pragma once

#include <string>

#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioSource;
}

namespace audio {

class SoundGroup;
class SoundVariationUpdater;

/// Where a voice's clip comes from.
enum class AudioOrigin : int { Clip = 0, ResourceFile = 1, InternetFile = 2 };
enum class InternetFileLoadStatus : int { NotLoaded = 0, Loaded = 1, Failed = 2 };
/// How a random value combines with the initial one; other values leave the initial one unchanged.
enum class RandomValueMode : int { AddToInitial = 0, ReplaceInitial = 1 };

/// One voice of a sound group: a child object of the group with an AudioSource and an updater. This
/// holds the settings the manager's start-up and volume rules read; playing, stopping and the rest of
/// the voice's behaviour come with the sound voices package.
class SoundVariation : public eng::MonoBehaviour {
    // After the manager and the groups, before the updater.
    ENG_COMPONENT(SoundVariation, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kVariation))
public:
    /// How many voices this object stands for: the manager makes weight - 1 copies at start-up.
    int weight = 1;
    int probabilityToPlay = 100;
    bool useLocalization = false;
    bool useRandomPitch = false;
    RandomValueMode randomPitchMode = RandomValueMode::AddToInitial;
    float randomPitchMin = 0.0f;
    float randomPitchMax = 0.0f;
    bool useRandomVolume = false;
    RandomValueMode randomVolumeMode = RandomValueMode::AddToInitial;
    float randomVolumeMin = 0.0f;
    float randomVolumeMax = 0.0f;
    AudioOrigin audioOrigin = AudioOrigin::Clip;
    std::string resourceFileName;
    std::string internetFileUrl;
    ENG_FIELDS(weight, probabilityToPlay, useLocalization, useRandomPitch, randomPitchMode, randomPitchMin,
               randomPitchMax, useRandomVolume, randomVolumeMode, randomVolumeMin, randomVolumeMax,
               audioOrigin, resourceFileName, internetFileUrl)

    InternetFileLoadStatus internetLoadStatus = InternetFileLoadStatus::NotLoaded;

    /// The group this voice sits under (its parent's SoundGroup), or null.
    eng::Ref<SoundGroup> ParentGroup() const;
    /// The updater on this voice's object, or null.
    eng::Ref<SoundVariationUpdater> Updater() const;
    /// Switches the updater off (nothing without one).
    void DisableUpdater();
    /// The manager's occlusion is on, the voice is not 2D, and occlusion is selected for all voices or
    /// for this voice's group or bus.
    bool OcclusionEnabled() const;
    /// Stops the voice; forwards to the sound voices package (a stub until then).
    void Stop();
};

}  // namespace audio
