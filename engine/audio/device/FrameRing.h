#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

/// A lock-free ring of interleaved stereo float frames for exactly one producer thread and one consumer
/// thread. The storage is allocated once, up front; Push and Pop never allocate or block.
class FrameRing {
public:
    /// Room for `capacityFrames` frames (rounded up to a power of two).
    explicit FrameRing(std::size_t capacityFrames) {
        std::size_t capacity = 1;
        while (capacity < capacityFrames) capacity <<= 1;
        _mask = capacity - 1;
        _samples.assign(capacity * 2, 0.0f);
    }
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    std::size_t capacity() const { return _mask + 1; }
    /// Frames waiting; exact on either thread for its own side, a lower bound of room otherwise.
    std::size_t size() const {
        return static_cast<std::size_t>(_written.load(std::memory_order_acquire) -
                                        _read.load(std::memory_order_acquire));
    }

    /// Producer: appends up to `frames` frames; returns how many fitted.
    std::size_t Push(const float* interleaved, std::size_t frames) {
        const std::uint64_t w = _written.load(std::memory_order_relaxed);
        const std::uint64_t r = _read.load(std::memory_order_acquire);
        const std::size_t room = capacity() - static_cast<std::size_t>(w - r);
        const std::size_t n = frames < room ? frames : room;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = static_cast<std::size_t>((w + i) & _mask) * 2;
            _samples[at] = interleaved[2 * i];
            _samples[at + 1] = interleaved[2 * i + 1];
        }
        _written.store(w + n, std::memory_order_release);
        return n;
    }

    /// Consumer: takes up to `frames` frames; returns how many it took.
    std::size_t Pop(float* interleaved, std::size_t frames) {
        const std::uint64_t r = _read.load(std::memory_order_relaxed);
        const std::uint64_t w = _written.load(std::memory_order_acquire);
        const std::size_t available = static_cast<std::size_t>(w - r);
        const std::size_t n = frames < available ? frames : available;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = static_cast<std::size_t>((r + i) & _mask) * 2;
            interleaved[2 * i] = _samples[at];
            interleaved[2 * i + 1] = _samples[at + 1];
        }
        _read.store(r + n, std::memory_order_release);
        return n;
    }

private:
    std::vector<float> _samples;
    std::size_t _mask = 0;
    std::atomic<std::uint64_t> _written{0};
    std::atomic<std::uint64_t> _read{0};
};

}  // namespace eng
