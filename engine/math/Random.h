#pragma once

// The global pseudo-random generator shared by all code (xorshift128, see RandomGenerator). It is
// seeded from the operating system at start-up; InitState(seed) makes a run reproducible. Use a
// RandomGenerator for a stream of your own that other code cannot disturb. Not thread-safe: the
// frame loop owns it. Not for security: use SecureRandom.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/RandomGenerator.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class Random {
public:
    Random() = delete;

    using State = RandomGenerator::State;

    static void InitState(int seed);
    static State state();
    // Restoring a saved state repeats the draws that followed it.
    static void SetState(State s);

    // The next raw 32-bit word.
    static std::uint32_t NextUInt();
    static std::uint32_t next() { return NextUInt(); }

    // Uniform in [0, 1], both ends included.
    static float value();
    // a + (b - a) * value(): both ends included.
    static float Range(float a, float b);
    // min < max: [min, max); min > max: (max, min]; min == max: min, consuming no draw. Uniform and
    // overflow-free over the full 32-bit span.
    static int Range(int min, int max);

    // Uniform in the unit disc (two draws).
    static Vector2 insideUnitCircle();
    // Uniform on the unit sphere (two draws).
    static Vector3 onUnitSphere();
    // Uniform in the unit ball (three draws).
    static Vector3 insideUnitSphere();
    // Uniformly distributed unit rotation (three draws).
    static Quaternion rotation();
    static Quaternion rotationUniform() { return rotation(); }

    // Opaque colour with hue, saturation and value drawn uniformly between the bounds (0..1 each),
    // then alpha between its bounds; four draws in that order.
    static Color ColorHSV() { return ColorHSV(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f); }
    static Color ColorHSV(float hueMin, float hueMax) {
        return ColorHSV(hueMin, hueMax, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    }
    static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax) {
        return ColorHSV(hueMin, hueMax, saturationMin, saturationMax, 0.0f, 1.0f, 1.0f, 1.0f);
    }
    static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                          float valueMin, float valueMax) {
        return ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, 1.0f, 1.0f);
    }
    static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                          float valueMin, float valueMax, float alphaMin, float alphaMax);

    // Test hook: while alive, the global generator's raw words come from `source` and its state is
    // left untouched; destruction restores the previous source (they nest). The word-list form
    // repeats the list; an empty list gives zeros.
    class ScopedRawSource {
    public:
        explicit ScopedRawSource(std::function<std::uint32_t()> source);
        explicit ScopedRawSource(std::vector<std::uint32_t> words);
        ~ScopedRawSource();
        ScopedRawSource(const ScopedRawSource&) = delete;
        ScopedRawSource& operator=(const ScopedRawSource&) = delete;

    private:
        std::function<std::uint32_t()> _source;
        const std::function<std::uint32_t()>* _previous;
    };
};

}  // namespace eng
