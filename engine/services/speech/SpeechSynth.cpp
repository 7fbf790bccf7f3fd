/*
 * Turns text into mono clips and plays them through the AudioSource on the same object. Speak
 * limits the text, then takes one of three paths: a sine tone when there is no voice data, a
 * cached clip, or a new synthesis that is stored in the cache. The cache, its use counter and the
 * warning flag are static state shared by all synthesisers, while the tone belongs to one
 * component.
 */
#include "engine/services/speech/SpeechSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Mathf.h"
#include "engine/services/speech/internal/Espeak.h"

namespace eng {

namespace {

struct CachedClip {
    std::string text;
    int pitch = 0;
    int voice = 0;
    Ref<AudioClip> clip;
    std::uint64_t lastUse = 0;
};

struct SpeechState {
    std::vector<CachedClip> cache;
    // Serves as a clock for the cache: each Speak that gets past the voice check raises it and
    // stamps the clip it plays, so the smallest lastUse marks the clip unused the longest.
    std::uint64_t uses = 0;
    int syntheses = 0;
    bool voiceDataEnabled = true;
    bool warnedNoVoice = false;
};

SpeechState& Current() {
    static StaticState<SpeechState> state(SpeechState{});
    return *state;
}

const char* VoiceName(int source) {
    switch (source) {
        case SpeechSynth::Buzz:
            return "en+klatt";
        case SpeechSynth::Whisper:
            return "en+whisper";
        default:
            return "en";
    }
}

// The longest prefix of at most `limit` bytes that ends on a character boundary.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
    // Reads text[limit], so the text must be longer than the limit; Speak calls this only then. If
    // a three-byte character fills bytes 999 to 1001, the byte at 1000 is a continuation, so end
    // steps back to 999 and the whole character is dropped.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others gives one per
    // character, whatever its length in bytes.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

int SpeechSynth::synthesisCount() { return Current().syntheses; }
void SpeechSynth::SetVoiceDataEnabled(bool enabled) { Current().voiceDataEnabled = enabled; }

int SpeechSynth::PitchFor(float frequency) {
    // NaN has no defined result in lround, so it gets the middle pitch first. Otherwise 200 Hz
    // gives 50 + 40 = 90, while 20 Hz and 220 Hz land exactly on the limits 0 and 100.
    if (std::isnan(frequency)) return 50;
    return static_cast<int>(std::clamp(std::lround(50.0f + (frequency - 120.0f) * 0.5f), 0L, 100L));
}

void SpeechSynth::Speak(std::string_view text) { Speak(text, baseFrequency, voicingSource); }

void SpeechSynth::Speak(std::string_view text, float frequency, int source) {
    if (text.empty()) return;
    if (text.size() > kMaxTextBytes) {
        Debug::LogWarning(Format("SpeechSynth: a text of {0} bytes is cut to {1}",
                                 static_cast<int>(text.size()), static_cast<int>(kMaxTextBytes)),
                          this);
        text = CutAtCharacter(text, kMaxTextBytes);
    }
    SpeechState& state = Current();
    if (!state.voiceDataEnabled || !detail::Espeak::available()) {
        if (!state.warnedNoVoice) {
            state.warnedNoVoice = true;
            Debug::LogWarning("SpeechSynth: no voice data; speaking tones instead", this);
        }
        // Only the latest tone of this synthesiser is kept.
        if (_tone != nullptr) Object::Destroy(_tone);
        _tone = Tone(text, frequency);
        Play(_tone);
        return;
    }
    const int pitch = PitchFor(frequency);
    // The clamped value is also the cache key: a source of 7 shares its clips with Whisper, and -1
    // with Natural.
    const int voice = std::clamp(source, 0, 2);
    ++state.uses;
    for (CachedClip& cached : state.cache) {
        if (cached.text == text && cached.pitch == pitch && cached.voice == voice && cached.clip != nullptr) {
            cached.lastUse = state.uses;
            Play(cached.clip);
            return;
        }
    }
    std::optional<std::vector<std::int16_t>> samples =
        detail::Espeak::Synthesize(text, VoiceName(voice), pitch);
    // Counted before the result is checked, so a failed or silent synthesis counts too.
    ++state.syntheses;
    if (!samples || samples->empty()) {
        Debug::LogWarning("SpeechSynth: the synthesiser gave no sound", this);
        return;
    }
    std::vector<float> data(samples->size());
    // Maps the 16-bit range onto -1 to just under 1: -32768 becomes -1 and 16384 becomes 0.5.
    std::transform(samples->begin(), samples->end(), data.begin(),
                   [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    Ref<AudioClip> clip = AudioClip::Create("speech", static_cast<int>(data.size()), 1, kSampleRate);
    clip->SetData(data, 0);
    // Room for it: the clip unused the longest goes.
    std::erase_if(state.cache, [](const CachedClip& c) { return c.clip == nullptr; });
    // Null entries are already gone, so they cannot push out a usable clip. The new clip is not in
    // the list yet and cannot be the one destroyed.
    if (state.cache.size() >= kCacheSize) {
        const auto oldest =
            std::min_element(state.cache.begin(), state.cache.end(),
                             [](const CachedClip& a, const CachedClip& b) { return a.lastUse < b.lastUse; });
        Object::Destroy(oldest->clip);
        state.cache.erase(oldest);
    }
    state.cache.push_back(CachedClip{std::string(text), pitch, voice, clip, state.uses});
    Play(clip);
}

Ref<AudioClip> SpeechSynth::Tone(std::string_view text, float frequency) {
    // Ten characters give 0.5 s, or 11,025 samples; a single one is raised to 0.1 s, and from 60
    // on the length stays at 3 s.
    const float seconds = std::clamp(0.05f * static_cast<float>(CharacterCount(text)), 0.1f, 3.0f);
    const int count = static_cast<int>(std::lround(seconds * kSampleRate));
    const float hz = std::isfinite(frequency) && frequency > 0.0f ? frequency : 120.0f;
    std::vector<float> data(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        data[static_cast<std::size_t>(i)] =
            0.5f * std::sin(2.0f * Mathf::PI * hz * static_cast<float>(i) / static_cast<float>(kSampleRate));
    }
    Ref<AudioClip> clip = AudioClip::Create("speech tone", count, 1, kSampleRate);
    clip->SetData(data, 0);
    return clip;
}

void SpeechSynth::Play(const Ref<AudioClip>& clip) {
    // Each Speak reuses the one source, so a new clip takes the place of the previous one.
    Ref<AudioSource> source = GetComponent<AudioSource>();
    if (source == nullptr) source = gameObject()->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->Play();
}

}  // namespace eng
