#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/device/VirtualAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {

/// A test world with audio installed, and helpers to make clips and read rendered buffers.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() { world.engine().Install<Audio>(); }

    VirtualAudioDevice& device() { return Audio::virtualDevice(world.engine()); }

    /// A mono or stereo sine of `hz` at `rate`, every channel the same.
    static Ref<AudioClip> Sine(double hz, double seconds, int rate = 48000, float amplitude = 1.0f,
                               int channels = 1) {
        const int frames = static_cast<int>(std::lround(seconds * rate));
        Ref<AudioClip> clip = AudioClip::Create("sine", frames, channels, rate);
        std::vector<float> data(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
        for (int i = 0; i < frames; ++i) {
            const auto v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
            for (int c = 0; c < channels; ++c) data[static_cast<std::size_t>(i * channels + c)] = v;
        }
        clip->SetData(data, 0);
        return clip;
    }

    /// A mono clip holding `value` in every sample.
    static Ref<AudioClip> Constant(float value, double seconds, int rate = 48000) {
        const int frames = static_cast<int>(std::lround(seconds * rate));
        Ref<AudioClip> clip = AudioClip::Create("constant", frames, 1, rate);
        clip->SetData(std::vector<float>(static_cast<std::size_t>(frames), value), 0);
        return clip;
    }

    /// An object with a source for `clip` that does not play on its own; `configure` runs before it wakes.
    Ref<AudioSource> SpawnSource(Ref<AudioClip> clip,
                                 const std::function<void(AudioSource&)>& configure = {}) {
        Ref<AudioSource> source;
        world.Spawn("Source", [&](GameObject& go) {
            source = go.AddComponent<AudioSource>();
            source->SetPlayOnAwake(false);
            source->SetClip(clip);
            if (configure) configure(*source);
        });
        return source;
    }

    TestWorld world;
};

/// RMS of one channel (0 left, 1 right) of interleaved stereo frames [from, from + count).
inline double Rms(const std::vector<float>& stereo, int channel, std::size_t from = 0,
                  std::size_t count = SIZE_MAX) {
    const std::size_t frames = stereo.size() / 2;
    const std::size_t end = count == SIZE_MAX ? frames : std::min(frames, from + count);
    double sum = 0.0;
    for (std::size_t i = from; i < end; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return end > from ? std::sqrt(sum / double(end - from)) : 0.0;
}

/// The first frame whose sample on `channel` is not zero, or -1.
inline std::int64_t FirstNonZero(const std::vector<float>& stereo, int channel) {
    for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
        if (stereo[2 * i + channel] != 0.0f) return static_cast<std::int64_t>(i);
    }
    return -1;
}

/// The last frame whose sample on `channel` is not zero, or -1.
inline std::int64_t LastNonZero(const std::vector<float>& stereo, int channel) {
    for (std::size_t i = stereo.size() / 2; i-- > 0;) {
        if (stereo[2 * i + channel] != 0.0f) return static_cast<std::int64_t>(i);
    }
    return -1;
}

inline bool AllZero(const std::vector<float>& stereo, int channel) {
    return FirstNonZero(stereo, channel) < 0;
}

inline double Decibels(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace eng::test
