#include "engine/core/Routine.h"

namespace eng {

namespace {
// What Current() reads for an empty routine.
const Yield kNothing;
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

bool Routine::MoveNext() {
    if (!_handle || _handle.done()) return false;
    _handle.resume();
    if (_handle.promise().error) std::rethrow_exception(std::exchange(_handle.promise().error, nullptr));
    return !_handle.done();
}

const Yield& Routine::Current() const { return _handle ? _handle.promise().current : kNothing; }

Yield& Routine::Current() {
    // An empty routine has no frame to hold a value: hand out a fresh nullptr each time.
    static thread_local Yield nothing;
    if (_handle) return _handle.promise().current;
    nothing.emplace<std::nullptr_t>();
    return nothing;
}

}  // namespace eng
