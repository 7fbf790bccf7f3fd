#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Queries shared by the replay traces: each trace is a list of frames holding `events` (with a `kind`)
// and `sounds` (the groups started in that frame).
namespace demo::test {

/// Index of the frame holding the n-th event of that kind (from 0).
template <class Frame, class Kind>
std::optional<std::size_t> FrameOfEvent(const std::vector<Frame>& frames, Kind kind, int nth) {
    int seen = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (const auto& event : frames[i].events) {
            if (event.kind == kind && seen++ == nth) return i;
        }
    }
    return std::nullopt;
}

/// Every event of that kind, in order.
template <class Frame, class Kind>
auto EventsOfKind(const std::vector<Frame>& frames, Kind kind) {
    std::vector<typename decltype(Frame::events)::value_type> found;
    for (const Frame& frame : frames) {
        for (const auto& event : frame.events) {
            if (event.kind == kind) found.push_back(event);
        }
    }
    return found;
}

/// How many times a sound group was started.
template <class Frame>
int SoundCountOf(const std::vector<Frame>& frames, const std::string& group) {
    int count = 0;
    for (const Frame& frame : frames) {
        for (const std::string& sound : frame.sounds) count += sound == group ? 1 : 0;
    }
    return count;
}

}  // namespace demo::test
