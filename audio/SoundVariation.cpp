#include "audio/SoundVariation.h"

#include "audio/ForwardCalls.h"
#include "audio/SoundBus.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace audio {

eng::Ref<SoundGroup> SoundVariation::ParentGroup() const {
    const eng::Ref<eng::Transform> parent = transform()->parent();
    return parent != nullptr ? parent->gameObject()->GetComponent<SoundGroup>() : eng::Ref<SoundGroup>();
}

eng::Ref<SoundVariationUpdater> SoundVariation::Updater() const {
    return GetComponent<SoundVariationUpdater>();
}

void SoundVariation::DisableUpdater() {
    if (SoundVariationUpdater* updater = Updater().Get()) updater->SetEnabled(false);
}

bool SoundVariation::OcclusionEnabled() const {
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    if (director == nullptr || !director->occlusionOn) return false;
    const eng::AudioSource* source = GetComponent<eng::AudioSource>().Get();
    if (source == nullptr || source->spatialBlend() <= 0.0f) return false;
    if (director->occlusionSelection != 1) return true;
    const SoundGroup* group = ParentGroup().Get();
    if (group == nullptr) return false;
    if (group->occlusionOn) return true;
    const SoundBus* bus = group->Bus();
    return bus != nullptr && bus->occlusionOn;
}

// Filled by the package "Sound voices and the play decision".
void SoundVariation::Stop() {
    if (const auto& hook = ForwardCalls::Get().stopVoice) hook(*this);
}

}  // namespace audio
