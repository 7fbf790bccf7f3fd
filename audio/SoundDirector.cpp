/*
 * Holds the manager's shared core: finding the live instance, looking up groups and buses by name,
 * applying volumes, logging and tracking audio sources. Static operations reach the instance
 * through a cached reference that is searched for again once the object is destroyed. Setting a
 * group or bus volume stores it and then recomputes the volume of the voices. Registering a group
 * also enters its voices' sources in a registry, whose changes raise one shared event. The
 * instance, listener, quitting flag and event live in static state, so they outlast a single
 * manager object.
 */
#include "audio/SoundDirector.h"

#include <algorithm>
#include <string>

#include "audio/AudioConstants.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/persist/PlayerPrefs.h"

namespace audio {

namespace {

struct DirectorStatics {
    eng::Ref<SoundDirector> instance;
    eng::Ref<eng::Transform> listener;
    bool quitting = false;
    eng::Delegate<> sourcesChanged;
};

DirectorStatics& Statics() {
    static eng::StaticState<DirectorStatics> statics;
    return statics.get();
}

std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text;
    text.reserve(before.size() + name.size() + after.size());
    text.append(before).append(name).append(after);
    return text;
}

}  // namespace

SoundDirector::SoundDirector() {
    _randomQueues.Reserve(32);
    _audioSources.reserve(100);
    _cutoffGlides.reserve(32);
    _busFades.reserve(8);
    _busPitchGlides.reserve(8);
    _groupFades.reserve(32);
    _groupPitchGlides.reserve(32);
    _followerScratch.reserve(32);
}

// Instance and state.

eng::Ref<SoundDirector> SoundDirector::InstanceNoLog() {
    eng::Ref<SoundDirector>& cached = Statics().instance;
    // `cached` refers to the static slot, so a found manager is stored for later calls. A
    // destroyed manager compares equal to null and triggers a new search; without any manager,
    // each call searches again.
    if (cached == nullptr) cached = eng::Object::FindObjectOfType<SoundDirector>();
    return cached;
}

eng::Ref<SoundDirector> SoundDirector::Instance() {
    eng::Ref<SoundDirector> found = InstanceNoLog();
    if (found == nullptr && eng::Application::isPlaying()) eng::Debug::LogError(text::kNoManager);
    return found;
}

void SoundDirector::RememberInstance() { Statics().instance = eng::Ref<SoundDirector>(this); }

bool SoundDirector::IsReady() {
    const SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr && director->_isReady;
}

bool SoundDirector::IsWarming() {
    const SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr && director->_isWarming;
}

bool SoundDirector::IsQuitting() { return Statics().quitting; }
void SoundDirector::SetIsQuitting(bool quitting) { Statics().quitting = quitting; }

eng::Ref<eng::Transform> SoundDirector::ListenerTransform() {
    eng::Ref<eng::Transform>& cached = Statics().listener;
    // A cached listener is dropped once its object is inactive, so a switch of listeners is
    // noticed at the next call.
    if (const eng::Transform* t = cached.Get(); t != nullptr && t->gameObject()->activeInHierarchy()) {
        return cached;
    }
    cached = eng::Ref<eng::Transform>();
    for (const eng::Ref<eng::AudioListener>& listener :
         eng::Object::FindObjectsOfType<eng::AudioListener>()) {
        // There is no early exit, so with two active listeners the later one in the search order
        // wins. With none active, the cache stays null and the next call searches again.
        if (listener->gameObject()->activeInHierarchy()) cached = listener->transform();
    }
    return cached;
}

std::vector<std::string> SoundDirector::ReservedNames() {
    return {std::string(text::kNoSelectionName), std::string(text::kTypeInName)};
}

eng::SystemLanguage SoundDirector::LanguagePreference() {
    const std::string_view unknown = eng::SystemLanguageName(eng::SystemLanguage::Unknown);
    if (!eng::PlayerPrefs::HasKey(text::kLanguagePrefKey) ||
        eng::PlayerPrefs::GetString(text::kLanguagePrefKey).empty()) {
        eng::PlayerPrefs::SetString(text::kLanguagePrefKey, unknown);
    }
    // The preference is device data a user can edit: anything but a language's exact name is Unknown.
    eng::SystemLanguage language = eng::SystemLanguage::Unknown;
    if (!eng::TryParseSystemLanguage(eng::PlayerPrefs::GetString(text::kLanguagePrefKey), language)) {
        language = eng::SystemLanguage::Unknown;
    }
    return language;
}

eng::Ref<eng::Transform> SoundDirector::CachedTransform() const {
    if (_cachedTransform == nullptr) _cachedTransform = transform();
    return _cachedTransform;
}

SoundBus* SoundDirector::GetBusByIndex(int index) {
    // Must precede the cast: index 1 would become -1 and wrap to a huge unsigned position, raising
    // the range error instead of returning null.
    if (index < 2) return nullptr;
    const auto position = static_cast<std::size_t>(index - 2);
    // Index 2 is the first bus. With three buses, index 4 is the last and index 5 gives position
    // 3, which throws.
    if (position >= buses.size()) {
        throw eng::IndexOutOfRangeError("Bus index " + eng::FormatInt(index) + " is past the end of the " +
                                        eng::FormatInt(static_cast<int>(buses.size())) + " buses.");
    }
    return &buses[position];
}

// Logging.

void SoundDirector::LogWarning(std::string_view message) {
    const SoundDirector* director = InstanceNoLog().Get();
    // Without a manager there is no switch to consult, so the message is still logged.
    if (director != nullptr && director->disableLogging) return;
    eng::Debug::LogWarning(message);
}

void SoundDirector::LogError(std::string_view message) {
    const SoundDirector* director = InstanceNoLog().Get();
    if (director != nullptr && director->disableLogging) return;
    eng::Debug::LogError(message);
}

void SoundDirector::LogSoundEvent(std::string_view message) {
    const SoundDirector* director = InstanceNoLog().Get();
    if (director != nullptr && director->disableLogging) return;
    std::string line(text::kSoundLogPrefix);
    line.append(eng::FormatFloat(eng::Time::time())).append(text::kSoundLogSeparator).append(message);
    eng::Debug::Log(line);
}

bool SoundDirector::ShouldLogGroup(const SoundGroup& group) {
    const SoundDirector* director = InstanceNoLog().Get();
    // Warm-up plays are kept out of the log even when the group or the manager asks for logging.
    if (director == nullptr || director->_isWarming || director->disableLogging) return false;
    return group.logSounds || director->logAllSounds;
}

bool SoundDirector::LogOutOfVoices() {
    const SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr && director->logOutOfVoices;
}

// Groups and buses.

GroupInfo* SoundDirector::FindGroupInfo(std::string_view name) { return _groups.Find(name); }

eng::Ref<SoundGroup> SoundDirector::FindGroup(std::string_view name, bool logWhenMissing) {
    SoundDirector& director = *Instance();
    GroupInfo* info = director._groups.Find(name);
    if (info == nullptr) {
        if (logWhenMissing) LogError(Enclose(text::kUnknownGroupBefore, name, text::kUnknownGroupAfter));
        return {};
    }
    if (info->group == nullptr) {
        // The registered object was destroyed: a same-named child of the manager takes its place.
        const eng::Ref<eng::Transform> child = director.CachedTransform()->Find(name);
        // The replacement is written back to the registry record, so the next lookup finds it
        // directly.
        info->group =
            child != nullptr ? child->gameObject()->GetComponent<SoundGroup>() : eng::Ref<SoundGroup>();
        // If no child matches, the result is null and nothing is logged, even when
        // `logWhenMissing` is set.
        if (info->group == nullptr) return {};
    }
    SoundGroup& group = *info->group;
    if (group.voices.empty()) {
        // One voice per distinct child name, in child order.
        const eng::Ref<eng::Transform> groupTransform = group.transform();
        std::vector<std::string_view> seen;
        for (int i = 0; i < groupTransform->childCount(); ++i) {
            const eng::Ref<eng::Transform> child = groupTransform->GetChild(i);
            const std::string& childName = child->gameObject()->name();
            if (std::find(seen.begin(), seen.end(), childName) != seen.end()) continue;
            // The name is claimed before the component check, so a child without a SoundVariation
            // still blocks later children of the same name.
            seen.push_back(childName);
            if (eng::Ref<SoundVariation> voice = child->gameObject()->GetComponent<SoundVariation>()) {
                group.voices.push_back(voice);
            }
        }
    }
    return info->group;
}

bool SoundDirector::GroupExists(std::string_view name) {
    const SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr && director->_groups.Contains(name);
}

float SoundDirector::GetGroupVolume(std::string_view name) {
    const eng::Ref<SoundGroup> group = FindGroup(name);
    return group != nullptr ? group->volume : 0.0f;
}

int SoundDirector::GetBusIndex(std::string_view name, bool warn) {
    const SoundDirector& director = *Instance();
    for (std::size_t i = 0; i < director.buses.size(); ++i) {
        // The inverse of GetBusByIndex: the third bus has list position 2 and gets index 4. The -1
        // of a failed search, passed there, gives null.
        if (eng::OrdinalIgnoreCase::Equals(director.buses[i].name, name)) return static_cast<int>(i) + 2;
    }
    if (warn) LogWarning(Enclose(text::kUnknownBusBefore, name, text::kUnknownBusAfter));
    return -1;
}

SoundBus* SoundDirector::FindBus(std::string_view name) {
    SoundDirector& director = *Instance();
    for (SoundBus& bus : director.buses) {
        // Points into `buses`, so adding or removing a bus can invalidate it.
        if (eng::OrdinalIgnoreCase::Equals(bus.name, name)) return &bus;
    }
    return nullptr;
}

float SoundDirector::GetBusVolumeFactor(const SoundGroup& group) {
    // An index outside the list (a bad scene value) means no bus, as SoundGroup::Bus says.
    const SoundBus* bus = group.Bus();
    return bus != nullptr ? bus->volume : 1.0f;
}

float SoundDirector::VoiceVolume(const SoundGroup& group, const VoiceInfo& voice) {
    const SoundDirector& director = *Instance();
    // A bus at 0.5, a group at 0.8, a base of 1, a master of 0.5 and a percentage of 1 give 0.2. A
    // factor of 0 anywhere silences the voice.
    return GetBusVolumeFactor(group) * group.volume * voice.effectiveBase * director.masterVolume *
           voice.volumePercentage;
}

void SoundDirector::ApplyGroupVolume(std::string_view name, float volume) {
    if (IsQuitting()) return;
    SoundDirector& director = *Instance();
    // An unknown name is reported only while playing; outside play mode it is ignored silently.
    const eng::Ref<SoundGroup> group = FindGroup(name, eng::Application::isPlaying());
    if (group == nullptr) return;
    group->volume = volume;
    GroupInfo* info = director._groups.Find(name);
    if (info == nullptr) return;
    for (VoiceInfo& voice : info->voices) {
        if (eng::AudioSource* source = voice.source.Get()) source->SetVolume(VoiceVolume(*group, voice));
    }
}

void SoundDirector::ApplyBusVolume(std::string_view name, float volume) {
    SoundBus* bus = FindBus(name);
    if (bus == nullptr) {
        LogError(Enclose(text::kUnknownBusBefore, name, text::kUnknownBusAfter));
        return;
    }
    SetBusVolume(*bus, volume);
}

void SoundDirector::SetBusVolume(SoundBus& bus, float volume) {
    bus.volume = volume;
    SoundDirector& director = *Instance();
    for (auto& [name, info] : director._groups) RecalculateGroupVolume(info, &bus);
}

// Registry.

void SoundDirector::RegisterGroup(std::string_view name, GroupInfo info) {
    SoundDirector& director = *Instance();
    std::vector<eng::Ref<eng::AudioSource>> sources;
    // Collected before `info` is moved into the registry, since its voice list cannot be relied on
    // afterwards.
    sources.reserve(info.voices.size());
    for (const VoiceInfo& voice : info.voices) sources.push_back(voice.source);
    // The group is registered before its sources, so a listener to the sources-changed event can
    // already look it up.
    director._groups.Add(std::string(name), std::move(info));
    AddAudioSourcesToRegistry(sources);
}

void SoundDirector::AddAudioSourcesToRegistry(const std::vector<eng::Ref<eng::AudioSource>>& sources) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    bool added = false;
    for (const eng::Ref<eng::AudioSource>& source : sources) {
        auto& registry = director->_audioSources;
        // Each candidate is compared with the whole registry, including sources added earlier in
        // this call, so a source listed twice is entered once.
        if (std::find(registry.begin(), registry.end(), source) != registry.end()) continue;
        registry.push_back(source);
        added = true;
    }
    // Raised once per call, after the last change: passing three sources of which one is known
    // adds two and raises a single event.
    if (added) SourcesChanged().Invoke();
}

void SoundDirector::RemoveAudioSourcesFromRegistry(const std::vector<eng::Ref<eng::AudioSource>>& sources) {
    if (IsQuitting()) return;
    if (SoundDirector* director = InstanceNoLog().Get()) director->RemoveSources(sources);
}

// Works on this object's own registry instead of the cached instance's, so a manager being
// destroyed clears its own list. The event is still the one shared by all managers.
void SoundDirector::RemoveSources(const std::vector<eng::Ref<eng::AudioSource>>& sources) {
    bool removed = false;
    for (const eng::Ref<eng::AudioSource>& source : sources) {
        const auto found = std::find(_audioSources.begin(), _audioSources.end(), source);
        if (found == _audioSources.end()) continue;
        _audioSources.erase(found);
        removed = true;
    }
    if (removed) SourcesChanged().Invoke();
}

eng::Delegate<>& SoundDirector::SourcesChanged() { return Statics().sourcesChanged; }

// Engine messages other than Awake.

void SoundDirector::Start() {
    // The emptiness tests must come first because the next line reads the first song.
    if (playlists.empty() || playlists.front().songs.empty()) return;
    // The message is logged only when the first song has a clip and no player is registered to
    // play it.
    if (playlists.front().songs.front().clip == nullptr || _playlistPlayers.Count() > 0) return;
    eng::Debug::Log(text::kNoPlaylistPlayer);
}

void SoundDirector::OnDestroy() {
    if (IsQuitting()) return;
    RemoveSources(GetComponentsInChildren<eng::AudioSource>());
}

// From here on, operations that test IsQuitting, such as ApplyGroupVolume and source removal,
// return without touching objects during shutdown.
void SoundDirector::OnApplicationQuit() { SetIsQuitting(true); }

}  // namespace audio
