#pragma once

// A curve of keys evaluated with cubic Hermite segments. Keys stay sorted by time. Outside the key
// range the end values hold (clamped); there are no wrap modes.

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/math/Keyframe.h"

namespace eng {

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    // Value v from t0 to t1 (zero tangents).
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // Straight line; both tangents are the slope. Equal times give the single start key.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Smooth start and stop (zero tangents). Equal times give the single start key.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Between keys k0 and k1 (dt = t1 - t0, s = (t - t0) / dt): the Hermite cubic with end slopes
    // k0.outTangent * dt and k1.inTangent * dt; an infinite tangent on either side gives k0.value.
    // No keys: 0. One key: its value. NaN takes the first key's value.
    float Evaluate(float time) const;

    // Inserts in time order and returns the index, or -1 (and changes nothing) when a key already sits
    // at exactly that time or the time is NaN. AddKey(time, value) adds a key with zero tangents.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key `index` and moves it to keep the order; returns its new index. When key.time is NaN
    // or another key already sits there, the moved key keeps its old time (value and tangents change).
    // An index out of range throws std::out_of_range.
    int MoveKey(int index, const Keyframe& key);
    // An index out of range throws std::out_of_range.
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return _keys; }
    // Sorted by time, stable: keys with equal times keep their order (the later one starts the next
    // segment, so the pair makes a jump).
    void SetKeys(std::vector<Keyframe> keys);
    // Read-only like a copy of a key; change keys with MoveKey. Out of range throws std::out_of_range.
    const Keyframe& operator[](int index) const;
    int length() const { return static_cast<int>(_keys.size()); }

private:
    std::size_t CheckedIndex(int index) const;

    std::vector<Keyframe> _keys;
};

}  // namespace eng
