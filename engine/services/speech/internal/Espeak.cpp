#include "engine/services/speech/internal/Espeak.h"

#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <string>

namespace eng::detail {

namespace {

int Collect(short* samples, int count, espeak_EVENT* events) {
    if (samples != nullptr && count > 0 && events != nullptr && events->user_data != nullptr) {
        auto& out = *static_cast<std::vector<std::int16_t>*>(events->user_data);
        out.insert(out.end(), samples, samples + count);
    }
    return 0;  // go on
}

// The sample rate, or 0 when the voice data could not be loaded.
int Initialise() {
    static const int rate = [] {
        // Without DONT_EXIT the library ends the process when the data is missing.
        const int result =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (result <= 0) return 0;
        espeak_SetSynthCallback(Collect);
        std::atexit([] { espeak_Terminate(); });
        return result;
    }();
    return rate;
}

}  // namespace

bool Espeak::available() { return Initialise() == kSampleRate; }

std::optional<std::vector<std::int16_t>> Espeak::Synthesize(std::string_view text, const char* voice,
                                                            int pitch) {
    if (!available()) return std::nullopt;
    if (espeak_SetVoiceByName(voice) != EE_OK) return std::nullopt;
    espeak_SetParameter(espeakPITCH, pitch, 0);
    std::vector<std::int16_t> samples;
    const std::string terminated(text);
    // espeakCHARS_UTF8 alone: neither espeakSSML nor espeakPHONEMES, so the text is read as plain text.
    const espeak_ERROR error = espeak_Synth(terminated.c_str(), terminated.size() + 1, 0, POS_CHARACTER, 0,
                                            espeakCHARS_UTF8, nullptr, &samples);
    if (error != EE_OK) return std::nullopt;
    espeak_Synchronize();
    return samples;
}

}  // namespace eng::detail
