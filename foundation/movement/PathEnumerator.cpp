/*
 * Owns the coroutine frame behind a sequence of path offsets, and holds the index arithmetic such
 * a sequence uses to pick its next point. A move empties its source, so one enumerator at a time
 * destroys the frame.
 */
#include "foundation/movement/PathEnumerator.h"

#include <utility>

namespace foundation {

PathEnumerator::PathEnumerator(PathEnumerator&& other) noexcept
    : _handle(std::exchange(other._handle, nullptr)) {}

PathEnumerator& PathEnumerator::operator=(PathEnumerator&& other) noexcept {
    // Without this test a self-assignment would destroy the frame and then keep its dead handle.
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
}

PathEnumerator::~PathEnumerator() {
    if (_handle) _handle.destroy();
}

bool PathEnumerator::MoveNext() {
    if (!_handle || _handle.done()) return false;
    _handle.resume();
    // Taking the error out of the promise makes it surface once; the coroutine is then at its
    // final suspend, so the next call returns false.
    if (std::exception_ptr error = std::exchange(_handle.promise().error, nullptr)) {
        std::rethrow_exception(error);
    }
    return !_handle.done();
}

eng::Vector3 PathEnumerator::Current() const { return _handle ? _handle.promise().current : eng::Vector3{}; }

int AdvancePathIndex(CycleOptions option, int index, int count, int& direction, bool& endReached) {
    const int last = count - 1;
    switch (option) {
        case CycleOptions::Loop:
            index += direction;
            if (index < 0) index = last;
            if (index > last) index = 0;
            break;
        // With 3 points the index runs 0, 1, 2, 1, 0, 1.
        case CycleOptions::BackAndForth:
            if (index < 1) {
                direction = 1;
            } else if (index >= last) {
                direction = -1;
            }
            index += direction;
            break;
        case CycleOptions::OnlyOnce:
            if (index < 1) {
                direction = 1;
            } else if (index >= last) {
                // Direction 0 keeps the index on the last point.
                direction = 0;
                endReached = true;
            }
            index += direction;
            break;
    }
    return index;
}

}  // namespace foundation
