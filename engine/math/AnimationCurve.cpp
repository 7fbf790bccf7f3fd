/*
 * Keeps keyframes sorted by time and evaluates a cubic Hermite curve through them. Evaluate,
 * AddKey and MoveKey find their place by binary search and so depend on that order; SetKeys sorts,
 * while AddKey and MoveKey insert at the place found. An index is a position in that order, so it
 * can change whenever keys are added, moved or removed. AddKey and MoveKey do not create a second
 * key at a taken time, but SetKeys accepts shared times.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace eng {

namespace {

// The parameter orders differ because lower_bound calls its comparison with (element, value) and
// upper_bound with (value, element).
bool EarlierThan(const Keyframe& k, float time) { return k.time < time; }
bool LaterThan(float time, const Keyframe& k) { return time < k.time; }
// NaN times sort last, which keeps the order strict-weak for any input.
bool Before(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time || (!std::isnan(a.time) && std::isnan(b.time));
}

}  // namespace

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below; the curve becomes a single key and valueEnd is
    // dropped.
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    // From (0, 0) to (2, 10) the slope is 5. It goes on the two tangents that face each other; the
    // outer ones can be 0 because Evaluate holds the end values outside the keys.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, slope),
                          Keyframe(timeEnd, valueEnd, slope, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    // Negated tests so that NaN takes the first key instead of reaching the search.
    if (!(time > _keys.front().time)) return _keys.front().value;
    if (!(time < _keys.back().time)) return _keys.back().value;

    // k1 is the first key strictly after `time`, so dt > 0 even when keys share a time.
    const auto next = std::upper_bound(_keys.begin(), _keys.end(), time, LaterThan);
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // An infinite tangent on either side makes the segment a step that holds k0's value until k1's
    // time. It also keeps infinity out of the products below.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time, while s runs from 0 to 1 over the segment, so they are
    // scaled by its length.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    // For the line from (0, 0) to (2, 10) at time 1: s = 0.5, m0 = m1 = 10, and the terms are 0 +
    // 1.25 + 5 - 1.25 = 5.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * m0 +
           (3.0f * s2 - 2.0f * s3) * k1.value + (s3 - s2) * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A NaN time has no place in the order the searches need. As with a taken time, -1 means
    // nothing was added.
    if (std::isnan(key.time)) return -1;
    const auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time, EarlierThan);
    if (at != _keys.end() && at->time == key.time) return -1;
    // The index is taken before inserting: insert may reallocate.
    const auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    const std::size_t i = CheckedIndex(index);
    Keyframe moved = key;
    // The key being moved is excluded by address, so keeping its own time does not count as a
    // clash.
    const bool taken = std::any_of(_keys.begin(), _keys.end(),
                                   [&](const Keyframe& k) { return &k != &_keys[i] && k.time == key.time; });
    // On a clash or NaN only the time falls back to the old one; the new value and tangents still
    // apply.
    if (taken || std::isnan(key.time)) moved.time = _keys[i].time;
    // Erased before the search, so the index is already the final one. With keys at 0, 1 and 2,
    // moving the first to 1.5 leaves 1 and 2, and the result is index 1.
    _keys.erase(_keys.begin() + static_cast<std::ptrdiff_t>(i));
    const auto at = std::upper_bound(_keys.begin(), _keys.end(), moved.time, LaterThan);
    const auto newIndex = at - _keys.begin();
    _keys.insert(at, moved);
    return static_cast<int>(newIndex);
}

void AnimationCurve::RemoveKey(int index) {
    // A bad index throws before anything is erased, leaving the curve unchanged.
    _keys.erase(_keys.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(index)));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // A stable sort keeps the caller's order among keys that share a time. Between the end keys,
    // Evaluate at that exact time starts from the last of them, so the value jumps there.
    std::stable_sort(keys.begin(), keys.end(), Before);
    _keys = std::move(keys);
}

const Keyframe& AnimationCurve::operator[](int index) const { return _keys[CheckedIndex(index)]; }

std::size_t AnimationCurve::CheckedIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _keys.size()) {
        throw std::out_of_range("AnimationCurve key index " + std::to_string(index) + " out of range");
    }
    return static_cast<std::size_t>(index);
}

}  // namespace eng
