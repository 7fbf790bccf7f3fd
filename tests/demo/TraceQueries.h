#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/demo/TraceRuns.h"

// What the replay traces share: the head of each frame, and the queries over the frames' events and
// sounds.
namespace demo::test {

/// What every trace's frame holds: where in the run it is (TraceWatcher::Stamp) and what was heard in
/// it (TraceWatcher::HandOver).
template <class Event>
struct TracedFrame {
    /// Counted from the run's first frame, from 1.
    int frame = 0;
    /// Unscaled seconds since the run began.
    double time = 0.0;
    /// The active scene's build-list name.
    std::string scene;
    /// Sound groups started in the frame, in order.
    std::vector<std::string> sounds;
    std::vector<Event> events;
};

/// A traced run's frames (TracedFrame's, each with its trace's own fields).
template <class Frame>
struct FramedTrace : TracedRun {
    using FrameEvent = typename decltype(Frame::events)::value_type;

    std::vector<Frame> frames;

    /// Index of the frame holding the n-th event of that kind (from 0).
    std::optional<std::size_t> FrameOf(typename FrameEvent::Kind kind, int nth = 0) const {
        int seen = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            for (const FrameEvent& event : frames[i].events) {
                if (event.kind == kind && seen++ == nth) return i;
            }
        }
        return std::nullopt;
    }

    /// Every event of that kind, in order.
    std::vector<FrameEvent> EventsOf(typename FrameEvent::Kind kind) const {
        std::vector<FrameEvent> found;
        for (const Frame& frame : frames) {
            for (const FrameEvent& event : frame.events) {
                if (event.kind == kind) found.push_back(event);
            }
        }
        return found;
    }

    /// How many times a sound group was started.
    int SoundCount(const std::string& group) const {
        int count = 0;
        for (const Frame& frame : frames) {
            for (const std::string& sound : frame.sounds) count += sound == group ? 1 : 0;
        }
        return count;
    }
};

}  // namespace demo::test
