#pragma once

#include <string>
#include <string_view>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {

class AudioClip;

/// Speaks texts through the AudioSource on its object (added when missing): each text becomes a mono
/// clip at 22,050 Hz made by espeak-ng, cached for the run by (text, base frequency, voicing source), at
/// most 64 clips, the longest unused released first.
///
/// The voice: Natural is espeak-ng's plain English voice, Buzz its Klatt variant and Whisper its whisper
/// variant. The base frequency maps onto the synthesiser's pitch as pitch = 50 + (Hz - 120) / 2,
/// clamped to 0-100, so the default 120 Hz is its default pitch. A text longer than 1,000 bytes is cut
/// at a character boundary with one warning; an empty text speaks nothing. Without voice data a sine
/// tone at the base frequency plays instead, 0.05 s per character (0.1 to 3 s), with one warning a run.
class SpeechSynth : public MonoBehaviour {
    ENG_COMPONENT(SpeechSynth, MonoBehaviour)
public:
    enum VoicingSource { Natural = 0, Buzz = 1, Whisper = 2 };
    static constexpr int kSampleRate = 22050;
    static constexpr std::size_t kMaxTextBytes = 1000;
    static constexpr std::size_t kCacheSize = 64;

    float baseFrequency = 120.0f;
    int voicingSource = Natural;
    ENG_FIELDS(baseFrequency, voicingSource)

    /// With the synthesiser's own settings.
    void Speak(std::string_view text);
    void Speak(std::string_view text, float baseFrequency, int voicingSource);

    /// The syntheses run since the last static-state reset (cache hits and tones not counted).
    static int synthesisCount();
    /// Tests switch the voice data off (true again at each reset).
    static void SetVoiceDataEnabled(bool enabled);
    /// The pitch a base frequency maps to.
    static int PitchFor(float baseFrequency);

private:
    Ref<AudioClip> Tone(std::string_view text, float frequency);
    void Play(const Ref<AudioClip>& clip);

    Ref<AudioClip> _tone;
};

}  // namespace eng
