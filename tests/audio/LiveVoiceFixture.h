#pragma once

#include <functional>
#include <string>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {

/// Voices that play: a manager built in code, an active listener, the 1/64 s test clock with DSP time
/// following unscaled time, 44100 Hz mono clips.
class LiveVoices : public SoundKitTest {
public:
    LiveVoices() {
        listener =
            world.Spawn("Listener", [](eng::GameObject& go) { go.AddComponent<eng::AudioListener>(); });
    }

    /// The manager with its groups; voices are 2D unless `spatial3D`.
    eng::Ref<SoundDirector> Spawn(const std::function<void(eng::GameObject&)>& build,
                                  const std::function<void(SoundDirector&)>& configure = {},
                                  bool spatial3D = false) {
        director = SpawnDirector(build, [&](SoundDirector& d) {
            d.spatialBlendRule = spatial3D ? 1 : 0;
            if (configure) configure(d);
        });
        world.audio().ClearCalls();
        return director;
    }

    /// A group of `count` voices with clips of `seconds`.
    static eng::Ref<SoundGroup> ClipGroup(eng::GameObject& go, const std::string& name, int count,
                                          float seconds,
                                          const std::function<void(SoundGroup&)>& configure = {}) {
        const eng::Ref<SoundGroup> group = AddGroup(go, name, configure);
        for (int i = 0; i < count; ++i) {
            GiveClip(*AddVoice(*group->gameObject(), name + "_v" + std::to_string(i)), seconds);
        }
        return group;
    }

    static eng::Ref<SoundVariation> VoiceOf(std::string_view group, int index) {
        return SoundDirector::GetGroupInfo(group)->voices[static_cast<std::size_t>(index)].voice;
    }

    eng::Ref<SoundDirector> director;
    eng::Ref<eng::GameObject> listener;
};

}  // namespace audio::test
