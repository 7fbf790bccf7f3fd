#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace eng::mix {

/// Output rate of the mixer, in frames per second.
inline constexpr double kOutputRate = 48000.0;
/// Frames of one render block.
inline constexpr int kBlockFrames = 256;

enum class PlayState : std::uint8_t { Stopped = 0, Scheduled = 1, Playing = 2, Paused = 3 };

/// Where one voice is in its clip and when it starts and ends, in output frames of the DSP clock.
/// Positions are clip frames as a double.
struct PlaybackCursor {
    static constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

    PlayState state = PlayState::Stopped;
    /// Read only: written through SetPosition and the advance.
    double position = 0.0;
    std::int64_t startSample = 0;  // scheduled start
    std::int64_t endSample = kNoEnd;
    bool loop = false;
    // The position is origin + elapsed output frames at anchorRate, computed from the anchor rather
    // than summed run by run, so whole-number rates land exactly on the clip's end.
    double origin = 0.0;
    std::int64_t elapsed = 0;
    double anchorRate = 0.0;

    bool sounding() const { return state == PlayState::Playing || state == PlayState::Scheduled; }
    void SetPosition(double value) {
        position = origin = value;
        elapsed = 0;
    }
    void Stop() {
        state = PlayState::Stopped;
        SetPosition(0.0);
        endSample = kNoEnd;
    }
};

/// The position `outputFrames` frames after `origin` at `rateHz` clip frames per second (signed).
inline double MovePosition(double origin, std::int64_t outputFrames, double rateHz) {
    return origin + (static_cast<double>(outputFrames) * rateHz) / kOutputRate;
}

/// Output frames from the cursor's position until the clip's end (forward) or its start (backward)
/// is reached: the smallest k ≥ 0 whose position is at or past that edge; `cap` + 1 when it lies
/// beyond `cap`.
std::int64_t FramesUntilEdge(const PlaybackCursor& c, int clipFrames, double rateHz, std::int64_t cap);

/// Runs the cursor's state machine over output frames [from, to): scheduled starts, natural ends, loop
/// wraps and scheduled ends, each on its exact frame. `onRun(outFrame, count, position, step)` is told
/// every stretch that sounds: `count` frames from output frame `outFrame`, the first at clip position
/// `position`, each next one `step` clip frames further (negative backwards).
template <class OnRun>
void AdvanceCursor(PlaybackCursor& c, int clipFrames, double rateHz, std::int64_t from, std::int64_t to,
                   OnRun&& onRun) {
    std::int64_t t = from;
    while (t < to) {
        if (c.state == PlayState::Scheduled) {
            const std::int64_t start = c.startSample > t ? c.startSample : t;
            if (start >= to) return;
            t = start;
            c.state = PlayState::Playing;
        }
        if (c.state != PlayState::Playing) return;
        if (clipFrames <= 0) {
            c.Stop();
            return;
        }
        std::int64_t limit = to;
        if (c.endSample != PlaybackCursor::kNoEnd) {
            if (c.endSample <= t) {
                c.Stop();
                return;
            }
            if (c.endSample < to) limit = c.endSample;
        }
        if (rateHz == 0.0 || !std::isfinite(rateHz)) {
            onRun(t, static_cast<int>(limit - t), c.position, 0.0);
            t = limit;
            continue;
        }
        if (rateHz != c.anchorRate) {
            c.SetPosition(c.position);
            c.anchorRate = rateHz;
        }
        // Backwards from the start means from the end.
        if (rateHz < 0.0 && c.position <= 0.0) c.SetPosition(clipFrames);
        const std::int64_t edge = FramesUntilEdge(c, clipFrames, rateHz, limit - t);
        const std::int64_t n = edge < limit - t ? edge : limit - t;
        if (n > 0) onRun(t, static_cast<int>(n), c.position, rateHz / kOutputRate);
        c.elapsed += n;
        c.position = MovePosition(c.origin, c.elapsed, rateHz);
        t += n;
        if (n == edge) {
            if (c.loop) {
                c.SetPosition(rateHz > 0.0 ? std::fmod(c.position, clipFrames)
                                           : clipFrames + std::fmod(c.position, clipFrames));
                continue;
            }
            // A forward end reads 0, a backward end reads the clip's length.
            const double rest = rateHz > 0.0 ? 0.0 : clipFrames;
            c.Stop();
            c.SetPosition(rest);
            return;
        }
    }
}

}  // namespace eng::mix
