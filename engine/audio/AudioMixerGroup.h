#pragma once

#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

class AudioMixer;

/// The settings of a group that exposed parameters and snapshots drive.
enum class AudioMixerSetting : int { Volume = 0, Pitch = 1, Cutoff = 2, Resonance = 3, Value = 4 };

/// One effect of a group: a real low-pass or high-pass section, or a stored-only value.
enum class AudioMixerEffectType : int { LowPass = 0, HighPass = 1, Stored = 2 };

/// A node of a mixer's group tree: sources routed to it are summed, its effects run in order, then its
/// volume (dB) applies and the result joins its parent (the master joins the output). Its pitch scales
/// the playback rate of every source routed through it.
class AudioMixerGroup : public Object {
    ENG_OBJECT(AudioMixerGroup, Object)
public:
    AudioMixerGroup() = default;

    /// The owning mixer; null once it is destroyed.
    Ref<AudioMixer> audioMixer() const { return _mixer; }
    Ref<AudioMixerGroup> parent() const { return _parent; }
    /// The path from the master, '/' separated ("Master/Music/Drums").
    const std::string& path() const { return _path; }

    /// Current settings (snapshot-driven, or the exposed override).
    float volume() const;
    float pitch() const;
    /// The snapshot-driven value of the group's own settings, for building a mixer in code.
    void SetVolume(float decibels);
    void SetPitch(float pitch);

    /// Appends an effect; returns its index in the group's effect list.
    int AddEffect(AudioMixerEffectType type, std::string name, float cutoffOrValue, float resonance = 1.0f);
    int effectCount() const { return static_cast<int>(_effects.size()); }
    /// The current value of one effect setting (Cutoff, Resonance or Value).
    float GetEffectSetting(int effect, AudioMixerSetting setting) const;
    void SetEffectSetting(int effect, AudioMixerSetting setting, float value);

    /// Internal: the position in the mixer's group list (a parent comes before its children).
    int index() const { return _index; }
    AudioMixerEffectType effectType(int effect) const {
        return _effects[static_cast<std::size_t>(effect)].type;
    }
    /// Internal: the mixer's setting slot of one of this group's settings; -1 when there is none.
    int SettingSlot(AudioMixerSetting setting, int effect = -1) const;

private:
    friend class AudioMixer;
    struct Effect {
        AudioMixerEffectType type;
        std::string name;
        int first;  // setting slot of the cutoff (or value); the resonance follows
    };

    Ref<AudioMixer> _mixer;
    Ref<AudioMixerGroup> _parent;
    std::string _path;
    int _index = 0;  // in the mixer's group list
    int _volumeSlot = 0;
    int _pitchSlot = 0;
    std::vector<Effect> _effects;
};

}  // namespace eng
