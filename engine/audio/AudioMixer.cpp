/*
 * Keeps every adjustable number of a mixer in one flat list of settings and lets groups, exposed
 * names and snapshots refer to them by slot index. A setting has a base, which code, snapshots and
 * Tick() move, and an optional override from SetFloat() that wins on reading. Groups and effects
 * claim slots as they are added, and a snapshot copies the bases in slot order, so slots must keep
 * their positions for the mixer's whole life. TransitionToSnapshots() only sets targets for a
 * timed move; Tick() then carries the bases there.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioCallLog.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/runtime/Format.h"

namespace eng {

// Groups.

float AudioMixerGroup::volume() const {
    const AudioMixer* mixer = _mixer.Get();
    // Without a mixer the group reads as neutral: 0 dB here is a gain of 1, and pitch() likewise
    // falls back to 1.
    return mixer != nullptr ? mixer->SettingValue(_volumeSlot) : 0.0f;
}

float AudioMixerGroup::pitch() const {
    const AudioMixer* mixer = _mixer.Get();
    return mixer != nullptr ? mixer->SettingValue(_pitchSlot) : 1.0f;
}

void AudioMixerGroup::SetVolume(float decibels) {
    if (AudioMixer* mixer = _mixer.Get()) mixer->SetSettingBase(_volumeSlot, decibels);
}

void AudioMixerGroup::SetPitch(float pitch) {
    if (AudioMixer* mixer = _mixer.Get()) mixer->SetSettingBase(_pitchSlot, pitch);
}

int AudioMixerGroup::AddEffect(AudioMixerEffectType type, std::string name, float cutoffOrValue,
                               float resonance) {
    AudioMixer* mixer = _mixer.Get();
    if (mixer == nullptr) throw InvalidOperationError("AudioMixerGroup.AddEffect: the mixer is gone");
    // Each effect takes two neighbouring slots, whatever its type, because SettingSlot() finds the
    // resonance at first + 1. On a fresh mixer, whose master holds slots 0 and 1, the first effect
    // gets 2 and 3. Nothing may add a setting between these two calls.
    const int first = mixer->AddSetting(cutoffOrValue);
    mixer->AddSetting(resonance);
    _effects.push_back({type, std::move(name), first});
    return static_cast<int>(_effects.size()) - 1;
}

int AudioMixerGroup::SettingSlot(AudioMixerSetting setting, int effect) const {
    switch (setting) {
        case AudioMixerSetting::Volume:
            return _volumeSlot;
        case AudioMixerSetting::Pitch:
            return _pitchSlot;
        // Cutoff and Value are two names for the same slot, so either one reads and writes the
        // effect's main number.
        case AudioMixerSetting::Cutoff:
        case AudioMixerSetting::Value:
        case AudioMixerSetting::Resonance:
            if (effect < 0 || effect >= effectCount()) return -1;
            return _effects[static_cast<std::size_t>(effect)].first +
                   (setting == AudioMixerSetting::Resonance ? 1 : 0);
    }
    return -1;
}

float AudioMixerGroup::GetEffectSetting(int effect, AudioMixerSetting setting) const {
    // Volume and Pitch ignore the effect index and resolve to the group's own slots; a missing
    // effect or mixer reads as 0.
    const int slot = SettingSlot(setting, effect);
    const AudioMixer* mixer = _mixer.Get();
    return slot >= 0 && mixer != nullptr ? mixer->SettingValue(slot) : 0.0f;
}

void AudioMixerGroup::SetEffectSetting(int effect, AudioMixerSetting setting, float value) {
    const int slot = SettingSlot(setting, effect);
    AudioMixer* mixer = _mixer.Get();
    if (slot < 0 || mixer == nullptr)
        throw ArgumentOutOfRangeError("AudioMixerGroup: no such effect setting");
    // Writes the base, so an override set through SetFloat() still hides the new value until it is
    // cleared.
    mixer->SetSettingBase(slot, value);
}

// Snapshots.

void AudioMixerSnapshot::SetValue(const Ref<AudioMixerGroup>& group, AudioMixerSetting setting, float value,
                                  int effect) {
    const int slot =
        group != nullptr && group->audioMixer() == _mixer ? group->SettingSlot(setting, effect) : -1;
    // A slot past the end belongs to a setting added after this snapshot was taken, so it is
    // refused like a group of another mixer.
    if (slot < 0 || static_cast<std::size_t>(slot) >= _values.size()) {
        throw ArgumentError("AudioMixerSnapshot.SetValue: the setting is not one of this snapshot's mixer");
    }
    _values[static_cast<std::size_t>(slot)] = value;
}

bool AudioMixerSnapshot::SetParameterValue(std::string_view exposedName, float value) {
    const AudioMixer* mixer = _mixer.Get();
    const int slot = mixer != nullptr ? mixer->FindParameter(exposedName) : -1;
    if (slot < 0) return false;
    _values[static_cast<std::size_t>(slot)] = value;
    return true;
}

float AudioMixerSnapshot::GetValue(const Ref<AudioMixerGroup>& group, AudioMixerSetting setting,
                                   int effect) const {
    const int slot =
        group != nullptr && group->audioMixer() == _mixer ? group->SettingSlot(setting, effect) : -1;
    // A setting this snapshot lacks reads as 0, which looks the same as a stored 0.
    return slot >= 0 && static_cast<std::size_t>(slot) < _values.size()
               ? _values[static_cast<std::size_t>(slot)]
               : 0.0f;
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    AudioMixer* mixer = _mixer.Get();
    if (mixer == nullptr) return;
    const Ref<AudioMixerSnapshot> self(this);
    const float weight = 1.0f;
    // The spans point at the two locals above, which works because the call reads them fully
    // before it returns and keeps neither.
    mixer->TransitionToSnapshots(std::span(&self, 1), std::span(&weight, 1), timeToReach);
}

// The mixer.

Ref<AudioMixer> AudioMixer::Create(std::string name) {
    auto* mixer = Engine::current().CreateObject<AudioMixer>();
    mixer->SetName(std::move(name));
    auto* master = Engine::current().CreateObject<AudioMixerGroup>();
    master->SetName("Master");
    master->_mixer = Ref<AudioMixer>(mixer);
    master->_path = "Master";
    // The new mixer has no settings yet, so the master's volume takes slot 0 and its pitch slot 1.
    // The master is also the first entry of _groups, which matches its default _index of 0 and is
    // where masterGroup() looks.
    master->_volumeSlot = mixer->AddSetting(0.0f);
    master->_pitchSlot = mixer->AddSetting(1.0f);
    mixer->_groups.emplace_back(master);
    Audio::AddMixer(Ref<AudioMixer>(mixer));
    return Ref<AudioMixer>(mixer);
}

Ref<AudioMixerGroup> AudioMixer::AddGroup(std::string name, const Ref<AudioMixerGroup>& parent) {
    if (parent == nullptr || parent->_mixer.Get() != this) {
        throw ArgumentError("AudioMixer.AddGroup: the parent is not a group of this mixer");
    }
    auto* group = Engine::current().CreateObject<AudioMixerGroup>();
    group->SetName(name);
    group->_mixer = Ref<AudioMixer>(this);
    group->_parent = parent;
    group->_path = parent->_path + "/" + name;
    // The index is read before the group is appended, so it equals the group's final position.
    // Since the parent must already be in the mixer, its index is lower: the master is 0 and the
    // first group added is 1.
    group->_index = static_cast<int>(_groups.size());
    group->_volumeSlot = AddSetting(0.0f);
    group->_pitchSlot = AddSetting(1.0f);
    _groups.emplace_back(group);
    return Ref<AudioMixerGroup>(group);
}

std::vector<Ref<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<Ref<AudioMixerGroup>> found;
    for (const Ref<AudioMixerGroup>& group : _groups) {
        // This is a plain substring test on the whole path, so "Music" finds "Master/Music" and
        // also "Master/Music/Drums". Results keep the list's order, parents before their children.
        if (group != nullptr && group->path().find(subPath) != std::string::npos) found.push_back(group);
    }
    return found;
}

void AudioMixer::ExposeParameter(std::string name, const Ref<AudioMixerGroup>& group,
                                 AudioMixerSetting setting, int effect) {
    if (group == nullptr || group->_mixer.Get() != this) {
        throw ArgumentError("AudioMixer.ExposeParameter: the group is not one of this mixer");
    }
    const int slot = group->SettingSlot(setting, effect);
    if (slot < 0)
        throw ArgumentError(Format("AudioMixer.ExposeParameter: '{0}' names no setting of the group", name));
    // A name already present keeps its old slot. Several names may point at one slot, and they
    // then share a single override.
    if (!_parameters.try_emplace(std::move(name), slot).second) {
        throw ArgumentError("AudioMixer.ExposeParameter: the name is in use");
    }
}

int AudioMixer::FindParameter(std::string_view name) const {
    const auto it = _parameters.find(std::string(name));
    return it == _parameters.end() ? -1 : it->second;
}

bool AudioMixer::WarnUnknown(std::string_view call, std::string_view name) const {
    // Names are remembered across all calls, so one first reported by SetFloat() stays quiet in
    // GetFloat() too.
    if (_warned.insert(std::string(name)).second) {
        Debug::LogWarning(
            Format("AudioMixer.{0}: '{1}' is not an exposed parameter of '{2}'", call, name, this->name()),
            this);
    }
    return false;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    AudioCallLog::Record(AudioCallKind::SetFloat, GetInstanceID(), name, value);
    const int slot = FindParameter(name);
    if (slot < 0) return WarnUnknown("SetFloat", name);
    // Base and transition are left alone and go on underneath. With a base moving from 0 to -20
    // over 2 seconds, a ClearFloat() after 1 second makes the setting read -10, not 0.
    _settings[static_cast<std::size_t>(slot)].override = value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    AudioCallLog::Record(AudioCallKind::ClearFloat, GetInstanceID(), name, 0.0);
    const int slot = FindParameter(name);
    if (slot < 0) return WarnUnknown("ClearFloat", name);
    _settings[static_cast<std::size_t>(slot)].override.reset();
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const int slot = FindParameter(name);
    if (slot < 0) return WarnUnknown("GetFloat", name);
    // Written only for a known name; otherwise the caller's variable keeps what it held.
    value = SettingValue(slot);
    return true;
}

Ref<AudioMixerSnapshot> AudioMixer::AddSnapshot(std::string name) {
    auto* snapshot = Engine::current().CreateObject<AudioMixerSnapshot>();
    snapshot->SetName(std::move(name));
    snapshot->_mixer = Ref<AudioMixer>(this);
    snapshot->_values.reserve(_settings.size());
    // Copies bases, not overrides, in slot order. During a transition this captures the values
    // reached so far, not the targets.
    for (const Setting& setting : _settings) snapshot->_values.push_back(setting.base);
    _snapshots.emplace_back(snapshot);
    return Ref<AudioMixerSnapshot>(snapshot);
}

Ref<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) const {
    for (const Ref<AudioMixerSnapshot>& snapshot : _snapshots) {
        // Names need not be unique; the snapshot added first wins.
        if (snapshot != nullptr && snapshot->name() == name) return snapshot;
    }
    return {};
}

void AudioMixer::TransitionToSnapshots(std::span<const Ref<AudioMixerSnapshot>> snapshots,
                                       std::span<const float> weights, float timeToReach) {
    AudioCallLog::Record(AudioCallKind::TransitionToSnapshots, GetInstanceID(), {}, timeToReach);
    // The weighted sum per setting; settings added after a snapshot was taken keep their value.
    std::vector<double> sum(_settings.size(), 0.0);
    // Weights are totalled per slot because a shorter, older snapshot adds nothing to later slots.
    // Values of -10 at weight 1 and -30 at weight 3 give -100 / 4 = -25.
    std::vector<double> weightOf(_settings.size(), 0.0);
    const std::size_t count = std::min(snapshots.size(), weights.size());
    if (snapshots.size() != weights.size()) {
        Debug::LogError("AudioMixer.TransitionToSnapshots: the snapshot and weight arrays differ in length",
                        this);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const AudioMixerSnapshot* snapshot = snapshots[i].Get();
        if (snapshot == nullptr) continue;
        if (snapshot->_mixer.Get() != this) {
            Debug::LogError(
                Format("AudioMixer.TransitionToSnapshots: snapshot '{0}' belongs to another mixer",
                       snapshot->name()),
                this);
            continue;
        }
        const double w = weights[i];
        // Written as a negated test so that a NaN weight is skipped along with zero and negative
        // ones.
        if (!(w > 0.0)) continue;
        for (std::size_t s = 0; s < snapshot->_values.size() && s < _settings.size(); ++s) {
            sum[s] += w * snapshot->_values[s];
            weightOf[s] += w;
        }
    }
    for (std::size_t s = 0; s < _settings.size(); ++s) {
        // No snapshot gave this slot a value, so its base and any transition already under way
        // stay as they are; this also avoids dividing by zero.
        if (!(weightOf[s] > 0.0)) continue;
        Setting& setting = _settings[s];
        const auto target = static_cast<float>(sum[s] / weightOf[s]);
        // The negated test sends a NaN time down the immediate path, so a moving setting has a
        // duration above 0, which Tick() divides by.
        if (!(timeToReach > 0.0f)) {
            setting.base = target;
            setting.moving = false;
            continue;
        }
        // Starting from the present base lets a new transition interrupt a running one without a
        // jump.
        setting.from = setting.base;
        setting.to = target;
        setting.elapsed = 0.0;
        setting.duration = timeToReach;
        setting.moving = true;
    }
}

float AudioMixer::SettingValue(int slot) const {
    const Setting& setting = _settings[static_cast<std::size_t>(slot)];
    return setting.override ? *setting.override : setting.base;
}

void AudioMixer::SetSettingBase(int slot, float value) {
    Setting& setting = _settings[static_cast<std::size_t>(slot)];
    setting.base = value;
    // Ends a running transition of this slot; otherwise the next Tick() would overwrite the value
    // just set.
    setting.moving = false;
}

int AudioMixer::AddSetting(float initial) {
    Setting setting;
    setting.base = initial;
    // Settings are only ever appended, which keeps the slots held by groups, parameters and
    // snapshots valid. Growing the vector may move its elements, so don't hold a Setting reference
    // across this call.
    _settings.push_back(setting);
    return static_cast<int>(_settings.size()) - 1;
}

void AudioMixer::Tick(double unscaledSeconds) {
    for (Setting& setting : _settings) {
        if (!setting.moving) continue;
        setting.elapsed += unscaledSeconds;
        if (setting.elapsed >= setting.duration) {
            // Lands exactly on the target, however far the last step overshot the duration.
            setting.base = setting.to;
            setting.moving = false;
        } else {
            const double f = setting.elapsed / setting.duration;
            // Computed from the fixed start, not the previous base, so rounding does not build up.
            // From 0 to -20 over 2 seconds, 0.5 seconds in gives f = 0.25 and a base of -5.
            setting.base = static_cast<float>(setting.from + (setting.to - setting.from) * f);
        }
    }
}

}  // namespace eng
