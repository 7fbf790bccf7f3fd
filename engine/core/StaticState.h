#pragma once

#include <functional>
#include <utility>

namespace eng {

/// Registers a function that returns some per-run state to its default.
void OnStaticReset(std::function<void()> reset);
/// Returns every registered static to its default and clears the engine-wide registries; the test
/// fixture calls it on set-up and teardown.
void ResetStaticState();

/// A static that holds engine objects or per-run state: reset to a default-constructed T by
/// ResetStaticState().
template <class T>
class StaticState {
public:
    StaticState() {
        OnStaticReset([this] { _value = T{}; });
    }
    template <class... A>
    explicit StaticState(A&&... initial) : _value(std::forward<A>(initial)...) {
        OnStaticReset([this] { _value = T{}; });
    }
    StaticState(const StaticState&) = delete;
    StaticState& operator=(const StaticState&) = delete;

    T& get() { return _value; }
    const T& get() const { return _value; }
    T& operator*() { return _value; }
    T* operator->() { return &_value; }
    StaticState& operator=(T value) {
        _value = std::move(value);
        return *this;
    }

private:
    T _value{};
};

}  // namespace eng
