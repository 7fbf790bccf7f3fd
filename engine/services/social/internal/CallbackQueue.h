#pragma once

#include <functional>
#include <vector>

namespace eng::detail {

/// Callbacks due in a later frame, run in the order they were added. A ScriptError from one is logged
/// and the others still run.
class CallbackQueue {
public:
    /// Due `frames` (at least 1) frames after the current one.
    void Add(int frames, std::function<void()> callback);
    /// Runs every callback due by `frame`; those added meanwhile wait for their own frame.
    void RunDue(int frame);
    bool empty() const { return _entries.empty(); }

private:
    struct Entry {
        int due = 0;
        std::function<void()> callback;
    };
    std::vector<Entry> _entries;
};

/// The frame now: the running frame inside one, the last finished one between frames.
int CurrentFrame();

}  // namespace eng::detail
