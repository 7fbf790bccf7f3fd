#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// The scheduling and mixer calls that tests follow.
enum class AudioCallKind : int {
    PlayScheduled,
    SetScheduledEndTime,
    SetFloat,
    ClearFloat,
    TransitionToSnapshots
};

/// One recorded call: what, on which object (instance id), the parameter name where there is one, the
/// value passed (a DSP time, a parameter value or a transition's seconds), and when it was made.
struct AudioCall {
    AudioCallKind kind;
    int target = 0;
    std::string name;
    double value = 0.0;
    double dspTime = 0.0;
    int frame = 0;
};

/// The scheduling and mixer calls of one engine's audio, in call order, made while recording is on.
/// Off by default, so a running game keeps nothing; tests that follow the calls turn it on.
class AudioCallLog {
public:
    const std::vector<AudioCall>& calls() const { return _calls; }
    void Clear() { _calls.clear(); }
    bool enabled() const { return _enabled; }
    /// Turning it off stops recording and keeps what was recorded.
    void SetEnabled(bool on) { _enabled = on; }

    /// Internal: records into the current engine's log, if its audio is installed.
    static void Record(AudioCallKind kind, int target, std::string_view name, double value);
    void Add(AudioCall call) { _calls.push_back(std::move(call)); }

private:
    std::vector<AudioCall> _calls;
    bool _enabled = false;
};

}  // namespace eng
