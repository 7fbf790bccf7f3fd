/*
 * Keeps the runtime state of one sound group and answers questions that combine its own settings
 * with the SoundDirector's. Ids of playing voices are held here and mirrored to the group's bus,
 * which is looked up anew on each call, so no bus pointer is stored. Awake prepares the group from
 * its parent and children, and OnDestroy walks the children again to release downloaded clips.
 */
#include "audio/SoundGroup.h"

#include <algorithm>

#include "audio/AudioConstants.h"
#include "audio/AudioResourceLoader.h"
#include "audio/SoundBus.h"
#include "audio/SoundDirector.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace audio {

const std::string& SoundGroup::GroupName() const {
    // Awake fills the cache too, so a later rename of the object does not show here.
    if (_cachedName.empty()) _cachedName = gameObject()->name();
    return _cachedName;
}

eng::Ref<eng::Transform> SoundGroup::CachedTransform() const {
    if (_cachedTransform == nullptr) _cachedTransform = transform();
    return _cachedTransform;
}

int SoundGroup::VoiceCount() const { return transform()->childCount(); }

void SoundGroup::AddActiveVoice(int id) {
    // A repeated id stops here, so the bus is not told a second time either.
    if (std::find(_activeVoiceIds.begin(), _activeVoiceIds.end(), id) != _activeVoiceIds.end()) return;
    _activeVoiceIds.push_back(id);
    if (SoundBus* bus = Bus()) bus->AddActiveVoice(id);
}

// The bus is told even when the id is not in this group's list.
void SoundGroup::RemoveActiveVoice(int id) {
    const auto found = std::find(_activeVoiceIds.begin(), _activeVoiceIds.end(), id);
    if (found != _activeVoiceIds.end()) _activeVoiceIds.erase(found);
    if (SoundBus* bus = Bus()) bus->RemoveActiveVoice(id);
}

SoundBus* SoundGroup::Bus() const {
    if (busIndex < 2) return nullptr;
    SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    if (director == nullptr) return nullptr;
    // For example, busIndex 2 gives buses[0] and 5 gives buses[3], or null when the list holds
    // only three buses.
    const auto position = static_cast<std::size_t>(busIndex - 2);
    return position < director->buses.size() ? &director->buses[position] : nullptr;
}

// The manager's rule comes first, and its values 0 to 2 override the group: rule 2 with
// fixedSpatialBlend 0.4 gives 0.4 even if spatialMode is 0. Any other rule value leaves the choice
// to spatialMode.
float SoundGroup::SpatialBlend() const {
    switch (SoundDirector::Instance()->spatialBlendRule) {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        case 2:
            return SoundDirector::Instance()->fixedSpatialBlend;
        default:
            break;
    }
    switch (spatialMode) {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        case 2:
            return customSpatialBlend;
        default:
            return -99.0f;  // the voice keeps its own blend
    }
}

bool SoundGroup::LoggingEnabled() const {
    if (logSounds) return true;
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    return director != nullptr && director->logAllSounds;
}

bool SoundGroup::UsesNoRepeatRule() const {
    // Counts the voices list rather than the child objects, so the answer is false until that list
    // has been filled.
    if (variationOrder == 1 || voices.size() < 3) return false;
    return avoidRepeat;
}

void SoundGroup::ReplaceChainLoopFinished(std::function<void()> handler) {
    chainLoopFinished.Clear();
    chainLoopFinished.Add(std::move(handler));
}

void SoundGroup::RaiseChainLoopFinished() const {
    if (chainLoopFinished != nullptr) chainLoopFinished.Invoke();
}

void SoundGroup::Awake() {
    _cachedName = gameObject()->name();
    _activeVoiceIds.reserve(static_cast<std::size_t>(transform()->childCount()));
    if (const eng::Ref<eng::Transform> parent = transform()->parent())
        gameObject()->SetLayer(parent->gameObject()->layer());
    for (int i = 0; i < transform()->childCount(); ++i) {
        const eng::Ref<eng::GameObject> child = transform()->GetChild(i)->gameObject();
        if (child->GetComponent<SoundVariation>() == nullptr) continue;
        if (child->GetComponent<SoundVariationUpdater>() == nullptr) {
            eng::Debug::LogError(std::string(text::kMissingUpdaterBefore) + GroupName() +
                                 std::string(text::kMissingUpdaterAfter));
            // Stops at the first voice without an updater, so one Awake logs at most one such
            // error.
            break;
        }
    }
}

void SoundGroup::OnDestroy() {
    for (int i = 0; i < transform()->childCount(); ++i) {
        const eng::Ref<SoundVariation> voice =
            transform()->GetChild(i)->gameObject()->GetComponent<SoundVariation>();
        if (voice != nullptr && voice->audioOrigin == AudioOrigin::InternetFile) {
            AudioResourceLoader::ReleaseResourceClip(voice->internetFileUrl);
        }
    }
}

}  // namespace audio

// Ambient sounds read it before playing.
namespace audio {

int SoundGroup::ResourceLoadState() const {
    const eng::Transform& own = *transform();
    int state = 1;
    for (int i = 0; i < own.childCount(); ++i) {
        const SoundVariation* voice = own.GetChild(i)->GetComponent<SoundVariation>().Get();
        if (voice == nullptr || voice->audioOrigin != AudioOrigin::InternetFile) continue;
        if (voice->internetLoadStatus == InternetFileLoadStatus::Failed) return 2;
        // The loop goes on because a later failed voice must still win: NotLoaded followed by
        // Failed gives 2, NotLoaded alone gives 0.
        if (voice->internetLoadStatus == InternetFileLoadStatus::NotLoaded) state = 0;
    }
    return state;
}

}  // namespace audio
