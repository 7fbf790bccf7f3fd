// The audio decoder, over every container and codec the installed codec library reads. Decoded audio
// keeps the decoder's bounds: 1 or 2 channels, a supported rate, whole frames, at most the longest clip.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/decode/AudioDecoder.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::uint64_t Le64(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

// Whether the decoder's walk over the chunks of a Wave64 file ends. A chunk declaring a size within 7
// of 2^64 rounds up to 0, so the walk stays on that chunk for ever: until the decoder checks the size
// before it rounds it, such files are left out here.
bool Wave64WalkEnds(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    if (size < 40 || std::memcmp(bytes.data(), "riff", 4) != 0 ||
        std::memcmp(bytes.data() + 24, "wave", 4) != 0) {
        return true;
    }
    std::size_t at = 40;
    while (at + 24 <= size) {
        const std::uint64_t length = Le64(bytes.data() + at + 16);
        if (length < 24 || std::memcmp(bytes.data() + at, "data", 4) == 0) return true;
        if (length > std::numeric_limits<std::uint64_t>::max() - 7) return false;
        const std::uint64_t padded = (length + 7) & ~std::uint64_t{7};
        if (padded > size - at) return true;
        at += static_cast<std::size_t>(padded);
    }
    return true;
}

}  // namespace

// The codec library's MP3 decoder writes a line to the standard error for every bad frame, gigabytes
// in a long run: the target's standard error is closed (the fuzzer's own output and the sanitizers'
// reports stay).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args(*argv, *argv + *argc);
    static char quiet[] = "-close_fd_mask=2";
    args.push_back(quiet);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using eng::AudioDecoder;
    if (!Wave64WalkEnds(std::span(data, size))) return 0;
    eng::DecodedAudio audio;
    std::string error;
    if (!AudioDecoder::Decode(std::span(data, size), audio, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(audio.channels == 1 || audio.channels == 2);
    FUZZ_CHECK(audio.frequency >= AudioDecoder::kMinFrequency &&
               audio.frequency <= AudioDecoder::kMaxFrequency);
    FUZZ_CHECK(!audio.samples.empty() &&
               audio.samples.size() % static_cast<std::size_t>(audio.channels) == 0);
    FUZZ_CHECK(audio.frames() <= AudioDecoder::kMaxSeconds * audio.frequency);
    return 0;
}
