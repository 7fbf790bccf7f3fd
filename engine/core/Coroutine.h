#pragma once

#include <cstdint>

namespace eng {

class RoutineScheduler;

/// A weak handle to a routine started with StartCoroutine: it names the routine in the current engine's
/// scheduler and never keeps it alive. Empty when the start was refused.
class Coroutine {
public:
    Coroutine() = default;

    /// Returned by a successful start (whether or not the routine still runs).
    bool IsSet() const { return _id != 0; }
    explicit operator bool() const { return IsSet(); }
    /// The routine has neither ended nor been stopped.
    bool IsRunning() const;

    bool operator==(const Coroutine& other) const { return _id == other._id; }

private:
    friend class RoutineScheduler;
    Coroutine(std::uint64_t id, std::uint32_t slot) : _id(id), _slot(slot) {}

    std::uint64_t _id = 0;
    std::uint32_t _slot = 0;
};

}  // namespace eng
