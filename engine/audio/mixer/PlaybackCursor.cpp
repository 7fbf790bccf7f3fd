/*
 * Estimates the edge frame by division, then corrects it with the MovePosition formula
 * AdvanceCursor also uses, so both agree on the frame.
 */
#include "engine/audio/mixer/PlaybackCursor.h"

namespace eng::mix {

std::int64_t FramesUntilEdge(const PlaybackCursor& c, int clipFrames, double rateHz, std::int64_t cap) {
    const bool forward = rateHz > 0.0;
    const double position = c.position;
    const auto reached = [&](std::int64_t k) {
        const double p = MovePosition(c.origin, c.elapsed + k, rateHz);
        return forward ? p >= clipFrames : p <= 0.0;
    };
    if (reached(0)) return 0;
    const double distance = forward ? clipFrames - position : position;
    // With 100 clip frames left at 44100 Hz, 108.84 rounds up to 109.
    const double estimate = std::ceil(distance * kOutputRate / std::fabs(rateHz));
    // Negated so that a NaN estimate also returns before the integer cast.
    if (!(estimate <= static_cast<double>(cap) + 1.0)) return cap + 1;
    std::int64_t k = estimate < 1.0 ? 1 : static_cast<std::int64_t>(estimate);
    // The estimate may be one off either way after rounding.
    while (k > 1 && reached(k - 1)) --k;
    while (!reached(k)) ++k;
    return k;
}

}  // namespace eng::mix
