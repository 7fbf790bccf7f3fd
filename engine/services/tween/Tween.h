#pragma once

#include <functional>

namespace eng {

/// A started tween or delayed call, by id, with setters for its options; every setter does nothing
/// once the tween is gone (or for the invalid tween a refused start gives).
class Tween {
public:
    Tween() = default;
    explicit Tween(int id) : _id(id) {}

    int id() const { return _id; }
    operator int() const { return _id; }  // NOLINT: ids are stored as ints
    /// Whether the tween is still running.
    bool IsTweening() const;

    /// The ease curve number (Ease.h); unknown numbers are linear.
    Tween& SetEase(int ease);
    /// Seconds before the first update; a negative, infinite or NaN delay logs one error and cancels
    /// the tween.
    Tween& SetDelay(float seconds);
    /// Unscaled time keeps the tween running while the game is paused.
    Tween& SetIgnoreTimeScale(bool ignore);
    Tween& SetOnComplete(std::function<void()> callback);

private:
    int _id = 0;
};

}  // namespace eng
