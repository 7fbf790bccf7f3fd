#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

/// A mixer asset built in code: a tree of groups from the master down, exposed float parameters that
/// drive group settings by name, and snapshots. Volumes are in dB (linear = 10^(dB / 20); -80 dB or
/// less is silence). Snapshot transitions run on unscaled time in the audio phase, so they go on while
/// the game is paused; a parameter set with SetFloat overrides them until ClearFloat.
class AudioMixer : public Object {
    ENG_OBJECT(AudioMixer, Object)
public:
    AudioMixer() = default;

    /// A mixer with its master group (named "Master").
    static Ref<AudioMixer> Create(std::string name);

    Ref<AudioMixerGroup> masterGroup() const { return _groups.empty() ? Ref<AudioMixerGroup>() : _groups[0]; }
    /// A new group under `parent` (a group of this mixer; otherwise ArgumentError).
    Ref<AudioMixerGroup> AddGroup(std::string name, const Ref<AudioMixerGroup>& parent);
    /// Groups whose path contains `subPath` ("Music", "Master/Music"); an empty text matches all.
    std::vector<Ref<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    const std::vector<Ref<AudioMixerGroup>>& groups() const { return _groups; }

    /// Publishes a group setting under `name` (an effect setting names its effect index). A name in use
    /// or a setting the group lacks raises ArgumentError.
    void ExposeParameter(std::string name, const Ref<AudioMixerGroup>& group, AudioMixerSetting setting,
                         int effect = -1);

    /// Sets the exposed setting, overriding snapshots until ClearFloat; false (and one warning per
    /// name) for an unknown name.
    bool SetFloat(std::string_view name, float value);
    /// Returns the setting to its snapshot-driven value.
    bool ClearFloat(std::string_view name);
    /// The current value of the exposed setting.
    bool GetFloat(std::string_view name, float& value) const;

    /// A snapshot holding the current snapshot-driven values.
    Ref<AudioMixerSnapshot> AddSnapshot(std::string name);
    Ref<AudioMixerSnapshot> FindSnapshot(std::string_view name) const;

    /// Moves every setting linearly, in its own units, from its current value to the weight-normalised
    /// mean of the snapshots' values over `timeToReach` unscaled seconds (at once for 0 or less).
    /// Snapshots of another mixer are ignored with an error.
    void TransitionToSnapshots(std::span<const Ref<AudioMixerSnapshot>> snapshots,
                               std::span<const float> weights, float timeToReach);

    /// Internal: setting slots and their current values.
    int settingCount() const { return static_cast<int>(_settings.size()); }
    float SettingValue(int slot) const;
    float SettingBase(int slot) const { return _settings[static_cast<std::size_t>(slot)].base; }
    void SetSettingBase(int slot, float value);
    int AddSetting(float initial);
    /// Internal: advances the transitions by `unscaledSeconds`.
    void Tick(double unscaledSeconds);
    /// Internal: the exposed parameter's slot, or -1.
    int FindParameter(std::string_view name) const;

private:
    struct Setting {
        float base = 0.0f;
        std::optional<float> override;
        float from = 0.0f, to = 0.0f;
        double elapsed = 0.0, duration = 0.0;
        bool moving = false;
    };
    bool WarnUnknown(std::string_view call, std::string_view name) const;

    std::vector<Ref<AudioMixerGroup>> _groups;
    std::vector<Ref<AudioMixerSnapshot>> _snapshots;
    std::vector<Setting> _settings;
    std::unordered_map<std::string, int> _parameters;
    mutable std::unordered_set<std::string> _warned;
};

}  // namespace eng
