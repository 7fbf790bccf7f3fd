/*
 * Tracks where a source is in its clip and when it starts, pauses or ends. Playback state is
 * brought up to date on demand: SyncTo() moves the main cursor and the one-shots from the last
 * synced output frame to the present one. Calls that read the position or change how it advances
 * therefore sync first, so that time already elapsed is counted under the old settings. The main
 * clip has one cursor, while each one-shot carries its own.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioCallLog.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Numeric.h"

namespace eng {

namespace {

float Clamp(float value, float low, float high) {
    // std::clamp would let NaN through; here it becomes the low bound, so a NaN volume is 0.
    if (std::isnan(value)) return low;
    return std::clamp(value, low, high);
}

std::int64_t ToSample(double dspTime) {
    if (!(dspTime > 0.0)) return 0;
    // The cap keeps the product within 64 bits: 1e12 seconds at 48000 frames each is 4.8e16. Zero,
    // negative and NaN times have already become frame 0.
    return static_cast<std::int64_t>(std::llround(std::min(dspTime, 1e12) * mix::kOutputRate));
}

// Handed to AdvanceCursor() when only the position should move and no sound is wanted.
void NoRender(std::int64_t, int, double, double) {}

}  // namespace

Ref<AudioClip> AudioSource::clip() const { return _s.clip; }

void AudioSource::SetClip(Ref<AudioClip> clip) {
    if (clip == _s.clip && clip.IsSet() == _s.clip.IsSet()) return;
    // Must come before the assignment, so the elapsed stretch is counted with the old clip's
    // length and rate.
    Stop();
    _s.clip = clip;
}

void AudioSource::SetVolume(float value) { _s.volume = Clamp(value, 0.0f, 1.0f); }

void AudioSource::SetPitch(float value) {
    // Without this, the frames since the last sync would be replayed at the new pitch.
    SyncTo(Audio::DspSample());
    _s.pitch = Clamp(value, -3.0f, 3.0f);
}

void AudioSource::SetLoop(bool value) {
    SyncTo(Audio::DspSample());
    _s.loop = value;
    _cursor.loop = value;
}

void AudioSource::SetPriority(int value) { _s.priority = std::clamp(value, 0, 256); }
void AudioSource::SetPanStereo(float value) { _s.panStereo = Clamp(value, -1.0f, 1.0f); }
void AudioSource::SetSpatialBlend(float value) { _s.spatialBlend = Clamp(value, 0.0f, 1.0f); }
void AudioSource::SetMinDistance(float value) {
    _s.minDistance = std::max(0.0f, std::isnan(value) ? 0.0f : value);
}
void AudioSource::SetMaxDistance(float value) {
    // The floor is the current minimum distance, so set that first: with a minimum of 10, asking
    // for 5 stores 10.
    _s.maxDistance = std::max(_s.minDistance, std::isnan(value) ? 0.0f : value);
}

Ref<AudioMixerGroup> AudioSource::outputAudioMixerGroup() const { return _s.outputAudioMixerGroup; }

float AudioSource::RoutePitch() const {
    double pitch = 1.0;
    for (const AudioMixerGroup* group = _s.outputAudioMixerGroup.Get(); group != nullptr;
         group = group->parent().Get()) {
        // One group without its mixer makes the whole route neutral, dropping the pitches
        // multiplied so far.
        if (group->audioMixer() == nullptr) return 1.0f;
        pitch *= group->pitch();
    }
    return static_cast<float>(pitch);
}

double AudioSource::RateHz(const AudioClip& clip) const {
    // Clip frames per second, negative when playing backwards: pitch -1, route 0.5 and a 44100 Hz
    // clip give -22050.
    return static_cast<double>(_s.pitch) * RoutePitch() * clip.frequency();
}

const AudioClip* AudioSource::PlayableClip() const {
    const AudioClip* clip = _s.clip.Get();
    return clip != nullptr && clip->hasData() ? clip : nullptr;
}

void AudioSource::SyncTo(std::int64_t now) const {
    // Checked before the time test below, so a lost clip stops the source even when no frame has
    // passed.
    if (_cursor.state != mix::PlayState::Stopped && PlayableClip() == nullptr) {
        // The clip was destroyed or its data unloaded: the source stops.
        _cursor.Stop();
        if (_s.clip == nullptr) _oneShots.clear();
    }
    if (now <= _synced) return;
    // A scheduled cursor is advanced too, since its start may fall within this stretch.
    if (_cursor.state != mix::PlayState::Stopped && _cursor.state != mix::PlayState::Paused) {
        const AudioClip* clip = PlayableClip();
        if (clip == nullptr) {
            _cursor.Stop();
        } else {
            mix::AdvanceCursor(_cursor, clip->samples(), RateHz(*clip), _synced, now, NoRender);
        }
    }
    // One-shots advance whatever the main cursor's state, each at its own clip's frequency but
    // with this source's pitch and route.
    for (OneShot& shot : _oneShots) {
        const AudioClip* clip = shot.clip.Get();
        if (clip == nullptr || !clip->hasData()) {
            shot.cursor.Stop();
            continue;
        }
        mix::AdvanceCursor(shot.cursor, clip->samples(), RateHz(*clip), _synced, now, NoRender);
    }
    std::erase_if(_oneShots, [](const OneShot& shot) { return !shot.cursor.sounding(); });
    // Moves on even when nothing plays, so silent time is not added to a later start.
    _synced = now;
}

bool AudioSource::isPlaying() const {
    SyncTo(Audio::DspSample());
    return _cursor.sounding();
}

float AudioSource::time() const {
    SyncTo(Audio::DspSample());
    const AudioClip* clip = _s.clip.Get();
    if (clip == nullptr || clip->frequency() <= 0) return 0.0f;
    return static_cast<float>(_cursor.position / clip->frequency());
}

int AudioSource::timeSamples() const {
    SyncTo(Audio::DspSample());
    return FloatToInt(std::floor(_cursor.position));
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* clip = _s.clip.Get();
    if (clip == nullptr) return;
    SyncTo(Audio::DspSample());
    const double position = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds) * clip->frequency();
    // Set after the sync, or the elapsed stretch would be added to the new position. At 44100 Hz,
    // 1.5 seconds is frame 66150, limited to the clip's length.
    _cursor.SetPosition(std::clamp(position, 0.0, static_cast<double>(clip->samples())));
}

void AudioSource::SetTimeSamples(int samples) {
    const AudioClip* clip = _s.clip.Get();
    if (clip == nullptr) return;
    SyncTo(Audio::DspSample());
    _cursor.SetPosition(std::clamp(static_cast<double>(samples), 0.0, static_cast<double>(clip->samples())));
}

void AudioSource::Play() {
    const std::int64_t now = Audio::DspSample();
    SyncTo(now);
    AudioClip* clip = _s.clip.Get();
    if (clip == nullptr) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(Format("AudioSource on '{0}': a disabled source cannot play", name()), this);
        return;
    }
    if (!clip->LoadAudioData()) return;
    const mix::PlayState was = _cursor.state;
    // Restarts a source already playing or scheduled; a paused one resumes in place and a stopped
    // one starts from its current position.
    if (was == mix::PlayState::Playing || was == mix::PlayState::Scheduled) _cursor.SetPosition(0.0);
    // Only a paused source keeps its scheduled end.
    if (was != mix::PlayState::Paused) _cursor.endSample = mix::PlaybackCursor::kNoEnd;
    // Backwards from the start means from the end, and reads so at once.
    if (_s.pitch < 0.0f && _cursor.position <= 0.0) _cursor.SetPosition(clip->samples());
    _cursor.state = mix::PlayState::Playing;
    _cursor.loop = _s.loop;
    ResetFilters();
}

void AudioSource::Stop() {
    SyncTo(Audio::DspSample());
    _cursor.Stop();
    _oneShots.clear();
    ResetFilters();
}

void AudioSource::Pause() {
    SyncTo(Audio::DspSample());
    // Only the main cursor pauses; one-shots are left as they are.
    if (_cursor.sounding()) _cursor.state = mix::PlayState::Paused;
}

void AudioSource::UnPause() {
    SyncTo(Audio::DspSample());
    if (_cursor.state == mix::PlayState::Paused) _cursor.state = mix::PlayState::Playing;
}

void AudioSource::PlayScheduled(double time) {
    AudioCallLog::Record(AudioCallKind::PlayScheduled, GetInstanceID(), {}, time);
    SyncTo(Audio::DspSample());
    AudioClip* clip = _s.clip.Get();
    if (clip == nullptr) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(Format("AudioSource on '{0}': a disabled source cannot play", name()), this);
        return;
    }
    if (!clip->LoadAudioData()) return;
    // Also drops one-shots. A stopped source skips this and keeps a position set beforehand.
    if (_cursor.state != mix::PlayState::Stopped) Stop();
    if (_s.pitch < 0.0f && _cursor.position <= 0.0) _cursor.SetPosition(clip->samples());
    _cursor.state = mix::PlayState::Scheduled;
    _cursor.startSample = ToSample(time);
    // Clears any earlier end, so SetScheduledEndTime() must be called after this method.
    _cursor.endSample = mix::PlaybackCursor::kNoEnd;
    _cursor.loop = _s.loop;
    ResetFilters();
}

void AudioSource::SetScheduledStartTime(double time) {
    SyncTo(Audio::DspSample());
    if (_cursor.state == mix::PlayState::Scheduled) _cursor.startSample = ToSample(time);
}

void AudioSource::SetScheduledEndTime(double time) {
    AudioCallLog::Record(AudioCallKind::SetScheduledEndTime, GetInstanceID(), {}, time);
    SyncTo(Audio::DspSample());
    // A stopped source ignores the end time; it is not kept for the next start.
    if (_cursor.state == mix::PlayState::Stopped) return;
    _cursor.endSample = ToSample(time);
}

void AudioSource::PlayOneShot(Ref<AudioClip> clip, float volumeScale) {
    SyncTo(Audio::DspSample());
    AudioClip* c = clip.Get();
    if (c == nullptr) {
        Debug::LogError(Format("AudioSource on '{0}': PlayOneShot was called with no clip", name()), this);
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(Format("AudioSource on '{0}': a disabled source cannot play", name()), this);
        return;
    }
    if (!c->LoadAudioData()) return;
    OneShot shot;
    shot.clip = clip;
    shot.volumeScale = std::isnan(volumeScale) ? 0.0f : volumeScale;
    shot.cursor.state = mix::PlayState::Playing;
    // Having its own cursor lets the shot overlap others and leaves the main clip's position
    // alone.
    _oneShots.push_back(shot);
}

void AudioSource::ResetFilters() {
    const GameObject* object = owner();
    if (object == nullptr || IsDestroyed()) return;
    // Clears the filters' history so the previous sound does not ring into the next.
    for (const Ref<AudioLowPassFilter>& filter : GetComponents<AudioLowPassFilter>()) filter->ResetState();
}

void AudioSource::OnActivated() {
    // Skips the time spent inactive, so it is not counted as playback.
    _synced = std::max(_synced, Audio::DspSample());
    if (_s.playOnAwake && _s.clip != nullptr) Play();
}

void AudioSource::OnDeactivated() {
    SyncTo(Audio::DspSample());
    // Unlike Stop(), this leaves the filters alone; the next Play() or PlayScheduled() that starts
    // resets them.
    _cursor.Stop();
    _oneShots.clear();
}

}  // namespace eng
