/*
 * Answers which spatializer plug-in the audio engine reports, and turns spatialization on for a
 * voice's source when the manager asks for it. The plug-in name is read again on each query, so a
 * change of setting shows at once. ApplyToSource does not consult the name: the manager's flags
 * and one engine feature flag decide.
 */
#include "audio/SpatializerCheck.h"

#include "audio/AudioConstants.h"
#include "audio/SoundDirector.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "foundation/EngineFeatureFlags.h"

namespace audio {

std::string SpatializerCheck::PluginName() { return eng::AudioSettings::GetSpatializerPluginName(); }

bool SpatializerCheck::IsKnownSpatializer() {
    const std::string name = PluginName();
    return name == text::kSpatializerFirst || name == text::kSpatializerSecond;
}

bool SpatializerCheck::IsSecondSpatializer() { return PluginName() == text::kSpatializerSecond; }

// Flags are switched on here and not off: when useSpatializer is unset, the source keeps the state
// it had. Without a manager or a source the call does nothing.
void SpatializerCheck::ApplyToSource(SoundVariation& voice) {
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    eng::AudioSource* source = voice.Source().Get();
    if (director == nullptr || source == nullptr || !director->useSpatializer) return;
    source->SetSpatialize(true);
    if (foundation::EngineFeatureFlags::SpatializePostEffectsAvailable() && director->spatializePostEffects) {
        source->SetSpatializePostEffects(true);
    }
}

}  // namespace audio
