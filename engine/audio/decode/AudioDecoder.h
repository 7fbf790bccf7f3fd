#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

/// Audio decoded whole: interleaved float frames.
struct DecodedAudio {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;  // frames × channels
    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

/// Decodes WAV (PCM 8-32 bit and float), FLAC, Ogg Vorbis and, where the installed codec library has
/// it, Opus, from bytes in memory. The bytes may come from anywhere, so every size is bounded before
/// it is trusted: at most kMaxInputBytes of input, kMaxSeconds of audio, 1 or 2 channels and a rate of
/// 8-192 kHz; the frames are read in chunks, never sized from the header.
class AudioDecoder {
public:
    static constexpr std::size_t kMaxInputBytes = 64u * 1024u * 1024u;
    static constexpr int kMaxSeconds = 600;
    static constexpr int kMinFrequency = 8000;
    static constexpr int kMaxFrequency = 192000;

    /// True with `out` filled, or false with `error` saying why.
    static bool Decode(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);
    /// Reads the file (refusing one over kMaxInputBytes) and decodes it.
    static bool DecodeFile(const std::string& path, DecodedAudio& out, std::string& error);
};

}  // namespace eng
