#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace audio {

class SoundGroup;
class SoundVariation;

// The manager's running-change records. Commands append them; the manager's Update advances the active
// ones once per frame on the unscaled clock and removes the inactive ones at the end of each pass.

/// A voice's low-pass cutoff moving to a target.
struct LowpassFadeInfo {
    eng::Ref<SoundVariation> voice;
    float startCutoff = 0.0f;
    float targetCutoff = 0.0f;
    float startTime = 0.0f;
    float endTime = 0.0f;
    bool active = true;
};

struct BusVolumeFade {
    std::string busName;
    float startVolume = 0.0f;
    float targetVolume = 0.0f;
    float startTime = 0.0f;
    float endTime = 0.0f;
    bool active = true;
    bool stopAfterFade = false;
    bool restoreVolumeAfterFade = false;
    std::function<void()> completionCallback;
};

struct BusPitchGlide {
    std::string busName;
    float endTime = 0.0f;
    bool active = true;
    std::vector<eng::Ref<SoundVariation>> voices;
    std::function<void()> completionCallback;

    BusPitchGlide() { voices.reserve(16); }
};

struct GroupVolumeFade {
    eng::Ref<SoundGroup> group;
    std::string groupName;
    float startVolume = 0.0f;
    float targetVolume = 0.0f;
    float startTime = 0.0f;
    float endTime = 0.0f;
    bool active = true;
    bool stopAfterFade = false;
    bool restoreVolumeAfterFade = false;
    std::function<void()> completionCallback;
};

struct GroupPitchGlide {
    eng::Ref<SoundGroup> group;
    std::string groupName;
    float endTime = 0.0f;
    bool active = true;
    /// The voices that were told to glide.
    std::vector<eng::Ref<SoundVariation>> voices;
    std::function<void()> completionCallback;
};

/// Restarts a top-to-bottom group's order after `seconds` without a play.
struct InactivityTimer {
    float startTime = 0.0f;
    float seconds = 0.0f;
};

struct QueuedCustomEvent {
    std::string eventName;
    eng::Ref<eng::Transform> origin;
};

/// A first-in-first-out queue on one growing buffer: steady use (as many pushes as pops per frame)
/// allocates nothing once the buffer has its size.
template <class T>
class RingQueue {
public:
    explicit RingQueue(std::size_t capacity = 32) : _items(capacity > 0 ? capacity : 1) {}

    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    void clear() {
        for (std::size_t i = 0; i < _count; ++i) _items[(_head + i) % _items.size()] = T{};
        _head = 0;
        _count = 0;
    }
    void push(T value) {
        if (_count == _items.size()) Grow();
        _items[(_head + _count) % _items.size()] = std::move(value);
        ++_count;
    }
    /// Takes the oldest entry; the queue must not be empty.
    T pop() {
        T value = std::move(_items[_head]);
        _items[_head] = T{};
        _head = (_head + 1) % _items.size();
        --_count;
        return value;
    }
    template <class Pred>
    bool any(Pred pred) const {
        for (std::size_t i = 0; i < _count; ++i) {
            if (pred(_items[(_head + i) % _items.size()])) return true;
        }
        return false;
    }

private:
    void Grow() {
        std::vector<T> bigger(_items.size() * 2);
        for (std::size_t i = 0; i < _count; ++i) bigger[i] = std::move(_items[(_head + i) % _items.size()]);
        _items = std::move(bigger);
        _head = 0;
    }

    std::vector<T> _items;
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace audio
