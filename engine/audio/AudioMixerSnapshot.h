#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

class AudioMixer;

/// A stored value for every setting of one mixer, taken from the settings when it is added and edited
/// in code; transitions move the mixer toward it.
class AudioMixerSnapshot : public Object {
    ENG_OBJECT(AudioMixerSnapshot, Object)
public:
    AudioMixerSnapshot() = default;

    Ref<AudioMixer> audioMixer() const { return _mixer; }

    void SetValue(const Ref<AudioMixerGroup>& group, AudioMixerSetting setting, float value, int effect = -1);
    /// The value of an exposed parameter in this snapshot; false for an unknown name.
    bool SetParameterValue(std::string_view exposedName, float value);
    float GetValue(const Ref<AudioMixerGroup>& group, AudioMixerSetting setting, int effect = -1) const;

    /// = audioMixer()->TransitionToSnapshots({this}, {1}, seconds).
    void TransitionTo(float timeToReach);

    /// Internal: one value per mixer setting slot.
    const std::vector<float>& values() const { return _values; }

private:
    friend class AudioMixer;
    Ref<AudioMixer> _mixer;
    std::vector<float> _values;
};

}  // namespace eng
