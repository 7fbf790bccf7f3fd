#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {
class AudioClip;
class AudioSource;
class Object;
class Transform;
}  // namespace eng

namespace audio {

class SoundVariation;

/// The operations of audio packages that are still stubs, in one place. Each stub calls its hook when
/// one is set and otherwise gives its empty result (null, false, nothing); it never reports a success
/// it did not have. Tests install recording fakes here. The hooks are static state, emptied between
/// tests; a package that fills an operation in removes its hook.
struct ForwardCalls {
    // The clip-user registry: add a user, remove one (true when none is left).
    std::function<void(const eng::AudioClip&, eng::Ref<eng::Object>)> addClipUser;
    std::function<bool(const eng::AudioClip&, eng::Ref<eng::Object>)> removeClipUser;

    /// The hooks of the current run.
    static ForwardCalls& Get();
};

}  // namespace audio
