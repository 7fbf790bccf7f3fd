#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace eng::detail {

/// espeak-ng in synchronous mode on the main thread: initialised once per process on first use and
/// terminated at exit. Plain text only: no markup, no phoneme input.
class Espeak {
public:
    /// The synthesiser's output rate.
    static constexpr int kSampleRate = 22050;

    /// Whether the voice data loaded (initialising on the first call).
    static bool available();
    /// The text spoken by `voice` (an espeak-ng voice name with its variant) at `pitch` 0-100, as 16-bit
    /// mono samples at kSampleRate; none when the synthesiser is unavailable or fails.
    static std::optional<std::vector<std::int16_t>> Synthesize(std::string_view text, const char* voice,
                                                               int pitch);
};

}  // namespace eng::detail
