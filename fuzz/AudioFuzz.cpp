// The audio decoder, over every container and codec the installed codec library reads. Decoded audio
// keeps the decoder's bounds: 1 or 2 channels, a supported rate, whole frames, at most the longest clip.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/decode/AudioDecoder.h"
#include "fuzz/FuzzSupport.h"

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
