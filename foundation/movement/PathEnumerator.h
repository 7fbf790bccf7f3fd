#pragma once

#include <coroutine>
#include <exception>

#include "engine/math/Vector3.h"
#include "foundation/movement/PathMovementElement.h"

namespace foundation {

/// A lazily run sequence of path point offsets, written as a coroutine that `co_yield`s each offset.
/// The path movers' sequences are endless, or empty for an empty path. Current() is the zero vector
/// before the first MoveNext() and keeps the last offset once the sequence has ended. Move-only;
/// destroying it drops the rest of the sequence.
///
/// A mover's member coroutine refers to the mover itself, so the mover keeps the enumerator it made and
/// the frame never outlives it.
class PathEnumerator {
public:
    struct promise_type {
        eng::Vector3 current;
        std::exception_ptr error;

        PathEnumerator get_return_object() {
            return PathEnumerator(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(const eng::Vector3& offset) noexcept {
            current = offset;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    /// An enumerator of nothing: MoveNext() is false and Current() zero.
    PathEnumerator() = default;
    PathEnumerator(PathEnumerator&& other) noexcept;
    PathEnumerator& operator=(PathEnumerator&& other) noexcept;
    PathEnumerator(const PathEnumerator&) = delete;
    PathEnumerator& operator=(const PathEnumerator&) = delete;
    ~PathEnumerator();

    /// Runs to the next offset; false once the sequence has ended. An error raised by the sequence is
    /// rethrown here, and the sequence is over.
    bool MoveNext();
    eng::Vector3 Current() const;
    /// Whether a sequence was made (a default-constructed enumerator has none).
    bool IsSet() const { return static_cast<bool>(_handle); }

private:
    explicit PathEnumerator(std::coroutine_handle<promise_type> handle) : _handle(handle) {}

    std::coroutine_handle<promise_type> _handle;
};

/// One advance of the target index along a path of `count` points (count > 1) under `option`:
/// - Loop: index += direction, wrapping below 0 to the last index and past the last index to 0;
/// - BackAndForth: direction becomes +1 at index < 1, -1 at index >= the last, then index += direction;
/// - OnlyOnce: direction becomes +1 at index < 1; at index >= the last it becomes 0 and `endReached` is
///   set; then index += direction.
/// An unknown option leaves everything as it is. Returns the new index.
int AdvancePathIndex(CycleOptions option, int index, int count, int& direction, bool& endReached);

}  // namespace foundation
