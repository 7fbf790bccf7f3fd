#pragma once

// A seedable xorshift128 pseudo-random generator. `Random` wraps one global instance of this class;
// a RandomGenerator is an independent stream with the same algorithm and the same mappings from raw
// words to values, so equal seeds give equal sequences in both.
//
// Not for security: use SecureRandom for keys, tokens and the like.

#include <cstdint>

namespace eng {

class RandomGenerator {
public:
    // The four 32-bit words of the xorshift128 state, in the order x, y, z, w.
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    // Seed 0: the same stream every run. Seed the global `Random` for run-to-run variation.
    constexpr RandomGenerator() { SetState(SeedState(0)); }
    constexpr explicit RandomGenerator(int seed) { SetState(SeedState(seed)); }

    // s0 = seed, s(i+1) = s(i) * 1812433253 + 1 (wrapping), loaded into x, y, z, w.
    constexpr void InitState(int seed) { SetState(SeedState(seed)); }

    constexpr State state() const {
        return {_words[_head], _words[(_head + 1) & 3u], _words[(_head + 2) & 3u], _words[(_head + 3) & 3u]};
    }
    // Taken as given; an all-zero state stays zero forever, as the algorithm implies.
    constexpr void SetState(State s) {
        _words[0] = s.s0;
        _words[1] = s.s1;
        _words[2] = s.s2;
        _words[3] = s.s3;
        _head = 0;
    }

    // One xorshift128 step: t = x ^ (x << 11); x = y; y = z; z = w; w = w ^ (w >> 19) ^ t ^ (t >> 8).
    // Returns the new w. The words live in a ring starting at x, so a step writes one word (the old x
    // slot becomes the new w) instead of shifting all four.
    constexpr std::uint32_t NextUInt() {
        const std::uint32_t head = _head;
        const std::uint32_t x = _words[head];
        const std::uint32_t w = _words[(head + 3) & 3u];
        const std::uint32_t t = x ^ (x << 11);
        const std::uint32_t next = w ^ (w >> 19) ^ t ^ (t >> 8);
        _words[head] = next;
        _head = (head + 1) & 3u;
        return next;
    }
    constexpr std::uint32_t next() { return NextUInt(); }

    // Uniform in [0, 1], both ends included.
    constexpr float value() { return ValueFromWord(NextUInt()); }
    // a + (b - a) * value(): both ends included; a > b is allowed.
    constexpr float Range(float a, float b) { return RangeFromWord(NextUInt(), a, b); }
    // min < max: [min, max); min > max: (max, min]; min == max: min without consuming a draw.
    constexpr int Range(int min, int max) { return min == max ? min : RangeFromWord(NextUInt(), min, max); }

    // Seeding and the word mappings, shared with `Random`.
    static constexpr State SeedState(int seed) {
        State s;
        s.s0 = static_cast<std::uint32_t>(seed);
        s.s1 = s.s0 * 1812433253u + 1u;
        s.s2 = s.s1 * 1812433253u + 1u;
        s.s3 = s.s2 * 1812433253u + 1u;
        return s;
    }

    static constexpr float ValueFromWord(std::uint32_t word) {
        return static_cast<float>(word & 0x7FFFFFu) / 8388607.0f;
    }

    static constexpr float RangeFromWord(std::uint32_t word, float a, float b) {
        return a + (b - a) * ValueFromWord(word);
    }

    // Offset = word * span >> 32 in 64 bits: no modulo, no signed overflow, and the whole 32-bit span
    // (INT32_MIN to INT32_MAX) is covered. Callers handle min == max before drawing a word.
    static constexpr int RangeFromWord(std::uint32_t word, int min, int max) {
        const std::int64_t lo = min;
        const std::int64_t hi = max;
        const std::uint64_t span = static_cast<std::uint64_t>(lo < hi ? hi - lo : lo - hi);
        const auto offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(word) * span) >> 32);
        return static_cast<int>(lo < hi ? lo + offset : lo - offset);
    }

private:
    // x, y, z, w are _words[_head], _words[_head + 1], ... (mod 4).
    std::uint32_t _words[4] = {};
    std::uint32_t _head = 0;
};

}  // namespace eng
