#pragma once

#include <functional>

namespace waves {

struct WaveMusicSettings;

/// The operations of waves packages that do not exist yet, in one place. Each caller calls its hook
/// when one is set and otherwise does nothing. Tests install recording fakes here. The hooks are
/// static state, emptied between tests; a package that fills an operation in removes its hook.
struct ForwardCalls {
    /// The wave music changer: start the music a wave (or the game's end) asks for.
    std::function<void(const WaveMusicSettings&)> startWaveMusic;

    /// The hooks of the current run.
    static ForwardCalls& Get();
};

}  // namespace waves
