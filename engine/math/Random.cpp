/*
 * Turns raw 32-bit words into random numbers, points, rotations and colours. Every sampling
 * function pulls its words through Draw, which reads the installed override source if there is one
 * and otherwise advances the one generator in this file. A change in how many words a function
 * draws, or in their order, therefore shifts all later results for a given seed.
 */
#include "engine/math/Random.h"

#include <sys/random.h>

#include <chrono>
#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"

namespace eng {

namespace {

using RawSource = std::function<std::uint32_t()>;

// Constant-initialised, so static initialisers elsewhere may use it before the seeding below has
// run; until then it yields the seed 0 stream.
constinit RandomGenerator g_generator;
// Set once anything chooses a state, so the start-up seeding never overrides an earlier choice.
constinit bool g_stateChosen = false;
constinit const RawSource* g_source = nullptr;

inline std::uint32_t Draw() {
    if (g_source != nullptr) [[unlikely]] {
        return (*g_source)();
    }
    return g_generator.NextUInt();
}

int SystemSeed() {
    std::uint32_t seed = 0;
    // A failed or short read falls back to the clock, so start-up always gets a seed.
    if (getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
        seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return static_cast<int>(seed);
}

[[maybe_unused]] const bool g_seededAtStartUp = [] {
    if (!g_stateChosen) g_generator.InitState(SystemSeed());
    return true;
}();

constexpr float kTwoPi = 2.0f * Mathf::PI;

}  // namespace

void Random::InitState(int seed) {
    g_stateChosen = true;
    g_generator.InitState(seed);
}

Random::State Random::state() { return g_generator.state(); }

void Random::SetState(State s) {
    g_stateChosen = true;
    g_generator.SetState(s);
}

std::uint32_t Random::NextUInt() { return Draw(); }

float Random::value() { return RandomGenerator::ValueFromWord(Draw()); }

float Random::Range(float a, float b) { return RandomGenerator::RangeFromWord(Draw(), a, b); }

int Random::Range(int min, int max) {
    return min == max ? min : RandomGenerator::RangeFromWord(Draw(), min, max);
}

Vector2 Random::insideUnitCircle() {
    // sqrt of a uniform radius fraction gives uniform area density.
    const float angle = value() * kTwoPi;
    // A quarter of the disc's area lies within half its radius, so a draw of 0.25 must give radius
    // 0.5.
    const float radius = std::sqrt(value());
    return Vector2(radius * std::cos(angle), radius * std::sin(angle));
}

Vector3 Random::onUnitSphere() {
    // Uniform height on [-1, 1] with a uniform azimuth is uniform on the sphere.
    const float z = Range(-1.0f, 1.0f);
    const float angle = value() * kTwoPi;
    // For z = 0.6 the ring radius is 0.8. The clamp keeps rounding from putting a negative number
    // under the root, which would give NaN.
    const float ring = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return Vector3(ring * std::cos(angle), ring * std::sin(angle), z);
}

Vector3 Random::insideUnitSphere() {
    const Vector3 direction = onUnitSphere();
    // Volume grows with the cube of the radius, so a draw of 0.125 gives radius 0.5.
    return direction * std::cbrt(value());
}

Quaternion Random::rotation() {
    // Three uniform numbers mapped onto the unit 4-sphere with uniform density.
    const float u1 = value();
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    const float t2 = value() * kTwoPi;
    const float t3 = value() * kTwoPi;
    // The squares of a and b sum to 1, so the length is already 1 up to rounding, which
    // normalising removes.
    return Quaternion(a * std::sin(t2), a * std::cos(t2), b * std::sin(t3), b * std::cos(t3)).normalized();
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
    // Each draw has its own statement because C++ leaves the evaluation order of function
    // arguments open.
    const float h = Mathf::Lerp(hueMin, hueMax, value());
    const float s = Mathf::Lerp(saturationMin, saturationMax, value());
    const float v = Mathf::Lerp(valueMin, valueMax, value());
    Color c = Color::HSVToRGB(h, s, v, true);
    c.a = Mathf::Lerp(alphaMin, alphaMax, value());
    return c;
}

Random::ScopedRawSource::ScopedRawSource(std::function<std::uint32_t()> source)
    : _source(std::move(source)), _previous(g_source) {
    // Points into this object, so nested scopes must end in reverse order of creation.
    g_source = &_source;
}

Random::ScopedRawSource::ScopedRawSource(std::vector<std::uint32_t> words)
    : ScopedRawSource([words = std::move(words), i = std::size_t{0}]() mutable -> std::uint32_t {
          if (words.empty()) return 0;
          const std::uint32_t word = words[i];
          i = (i + 1) % words.size();
          return word;
      }) {}

Random::ScopedRawSource::~ScopedRawSource() { g_source = _previous; }

}  // namespace eng
