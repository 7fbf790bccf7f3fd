#pragma once

// Four-channel float arithmetic for the pixel loops. Each lane follows IEEE single precision exactly as
// the scalar code would (no fused or reordered operations), so results are the same on every machine;
// only the byte packing uses SSE2 where available.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::raster::detail {

using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

inline constexpr float kInv255 = 1.0f / 255.0f;

inline F4 Splat(float value) { return F4{value, value, value, value}; }

/// Four bytes to 0..1 floats: byte × (1 / 255), the same products as a lookup table of them.
[[gnu::always_inline]] inline F4 Unpack(const std::uint8_t* bytes) {
#if defined(__SSE2__)
    std::int32_t word;
    std::memcpy(&word, bytes, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return F4(_mm_cvtepi32_ps(wide)) * kInv255;
#else
    return F4{static_cast<float>(bytes[0]), static_cast<float>(bytes[1]), static_cast<float>(bytes[2]),
              static_cast<float>(bytes[3])} *
           kInv255;
#endif
}

/// Two neighbouring texels (eight bytes) at once, each as Unpack would give it.
[[gnu::always_inline]] inline void Unpack2(const std::uint8_t* bytes, F4& first, F4& second) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i shorts = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)), zero);
    first = F4(_mm_cvtepi32_ps(_mm_unpacklo_epi16(shorts, zero))) * kInv255;
    second = F4(_mm_cvtepi32_ps(_mm_unpackhi_epi16(shorts, zero))) * kInv255;
#else
    first = Unpack(bytes);
    second = Unpack(bytes + 4);
#endif
}

/// Clamps to 0..1 (NaN gives 0), scales to 0..255 and rounds to nearest, half up.
[[gnu::always_inline]] inline void Pack(F4 value, std::uint8_t* bytes) {
#if defined(__SSE2__)
    // Only the upper clamp is needed here: minps passes a NaN second operand through, the truncating
    // conversion turns NaN and anything below -2^31 into -2^31, and the saturating packs take every
    // negative word to 0, exactly as clamping to 0 first would.
    value = F4(_mm_min_ps(_mm_set1_ps(1.0f), __m128(value)));
    value = value * 255.0f + 0.5f;
    const __m128i words = _mm_cvttps_epi32(__m128(value));
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(words, words), words);
    const std::int32_t word = _mm_cvtsi128_si32(packed);
    std::memcpy(bytes, &word, 4);
#else
    value = value > 0.0f ? value : Splat(0.0f);
    value = value < 1.0f ? value : Splat(1.0f);
    value = value * 255.0f + 0.5f;
    const I4 words = __builtin_convertvector(value, I4);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(words[i]);
#endif
}

// ---- Four pixels at once, a register per channel -------------------------------------------------

/// One pixel's four bytes as a word, the first byte lowest.
[[gnu::always_inline]] inline std::uint32_t Word(const std::uint8_t* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) word = __builtin_bswap32(word);
    return word;
}

/// Four pixels' words split into their channels, each lane as Unpack gives that pixel's channel.
[[gnu::always_inline]] inline void UnpackPlanes(I4 words, F4 (&planes)[4]) {
    using U4 = std::uint32_t __attribute__((vector_size(16)));
    const U4 w = U4(words);
    const U4 mask = {0xFFu, 0xFFu, 0xFFu, 0xFFu};
    planes[0] = __builtin_convertvector(I4(w & mask), F4) * kInv255;
    planes[1] = __builtin_convertvector(I4((w >> 8) & mask), F4) * kInv255;
    planes[2] = __builtin_convertvector(I4((w >> 16) & mask), F4) * kInv255;
    planes[3] = __builtin_convertvector(I4(w >> 24), F4) * kInv255;
}

/// Four consecutive pixels (sixteen bytes) as UnpackPlanes gives them.
[[gnu::always_inline]] inline void UnpackPlanes(const std::uint8_t* bytes, F4 (&planes)[4]) {
#if defined(__SSE2__)
    UnpackPlanes(I4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))), planes);
#else
    UnpackPlanes(I4{static_cast<std::int32_t>(Word(bytes)), static_cast<std::int32_t>(Word(bytes + 4)),
                    static_cast<std::int32_t>(Word(bytes + 8)), static_cast<std::int32_t>(Word(bytes + 12))},
                 planes);
#endif
}

/// Four consecutive pixels from a register per channel, each byte as Pack gives it.
[[gnu::always_inline]] inline void PackPlanes(const F4 (&planes)[4], std::uint8_t* bytes) {
#if defined(__SSE2__)
    __m128i words[4];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        F4 value = F4(_mm_min_ps(_mm_set1_ps(1.0f), __m128(planes[k])));
        value = value * 255.0f + 0.5f;
        words[k] = _mm_cvttps_epi32(__m128(value));
    }
    // The same saturating packs as Pack, then the channels interleaved pixel by pixel.
    const __m128i rb = _mm_packs_epi32(words[0], words[2]);  // r0..r3 b0..b3
    const __m128i ga = _mm_packs_epi32(words[1], words[3]);  // g0..g3 a0..a3
    const __m128i rg = _mm_unpacklo_epi16(rb, ga);           // r0 g0 r1 g1 ...
    const __m128i ba = _mm_unpackhi_epi16(rb, ga);           // b0 a0 b1 a1 ...
    const __m128i packed = _mm_packus_epi16(_mm_unpacklo_epi32(rg, ba), _mm_unpackhi_epi32(rg, ba));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), packed);
#else
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        F4 value = planes[k];
        value = value > 0.0f ? value : Splat(0.0f);
        value = value < 1.0f ? value : Splat(1.0f);
        value = value * 255.0f + 0.5f;
        const I4 words = __builtin_convertvector(value, I4);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) bytes[j * 4 + k] = static_cast<std::uint8_t>(words[j]);
    }
#endif
}

}  // namespace eng::raster::detail
