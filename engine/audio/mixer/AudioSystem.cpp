/*
 * Mixes the enabled audio sources into interleaved stereo and advances the DSP clock as it
 * renders. RunPhase ticks the mixers, asks the output for a frame count and calls Render, which
 * works in blocks. In a block, sources are resampled, filtered and panned into the output or a
 * mixer group's buffer, MixBuses folds the groups into the output, and the sum is soft-clipped.
 * The clock moves after a block is finished, so its voices all share one start frame. The
 * component hooks maintain the id-sorted lists that rendering walks.
 */
#include "engine/audio/mixer/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/device/AudioOutput.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Format.h"

namespace eng {

namespace {

// Counts floats, not frames. A group's slice of the bus buffer has this size even when a block is
// shorter, so slice offsets stay fixed.
constexpr int kBlockSamples = mix::kBlockFrames * 2;

// Keeps the list sorted by instance id, so the order of mixing does not depend on the order of
// enabling. An id already present is left alone, which keeps a source from being mixed twice.
template <class T>
void InsertById(std::vector<Ref<T>>& list, T& item) {
    const int id = item.GetInstanceID();
    const auto at = std::lower_bound(list.begin(), list.end(), id,
                                     [](const Ref<T>& a, int value) { return a.id() < value; });
    if (at != list.end() && at->id() == id) return;
    list.insert(at, Ref<T>(&item));
}

// Works from the id stored in the reference, without touching the object, and does nothing if the
// id is absent. Disabling and then destroying a component may therefore both call it.
template <class T>
void RemoveById(std::vector<Ref<T>>& list, int id) {
    const auto at = std::lower_bound(list.begin(), list.end(), id,
                                     [](const Ref<T>& a, int value) { return a.id() < value; });
    if (at != list.end() && at->id() == id) list.erase(at);
}

// Leaves |x| ≤ 0.9 untouched and bends larger values smoothly (matching slope at the knee) toward ±1.
float SoftClip(float x) {
    constexpr float kKnee = 0.9f;
    constexpr float kRoom = 1.0f - kKnee;
    const float magnitude = std::fabs(x);
    if (!(magnitude > kKnee)) return x;
    // An input of 1.0 gives 0.9 + 0.1 × tanh(1), about 0.976.
    const float bent = kKnee + kRoom * std::tanh((magnitude - kKnee) / kRoom);
    return x < 0.0f ? -bent : bent;
}

// Decibels to a linear factor; -80 dB or less is exact silence.
float DecibelsToLinear(float decibels) {
    // Written as a negated test so that NaN also becomes silence.
    if (!(decibels > -80.0f)) return 0.0f;
    if (decibels == 0.0f) return 1.0f;
    // For example, -20 dB gives 0.1 and -6 dB about 0.501.
    return std::pow(10.0f, decibels / 20.0f);
}

// Full gain up to the minimum distance, then a falloff by mode. With distances 1 and 500, a source
// 4 away gets 1 - 3/499, about 0.994, in linear mode and 1/4 in logarithmic mode. At 500 and
// beyond, linear is silent while logarithmic stays at 0.002.
float DistanceGain(const AudioSource& source, float distance) {
    const float minDistance = source.minDistance();
    // Keeps the range from inverting when the maximum is set below the minimum.
    const float maxDistance = std::max(source.maxDistance(), minDistance);
    if (distance <= minDistance) return 1.0f;
    if (source.rolloffMode() == AudioRolloffMode::Linear) {
        if (distance >= maxDistance || maxDistance <= minDistance) return 0.0f;
        return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
    }
    // Logarithmic (custom curves fall back to it): held at its value at the maximum distance.
    return minDistance / std::min(distance, maxDistance);
}

// One resampled frame with the edge rules: positions before the start read the first frame, the frame
// after the last is the first again when looping, silence otherwise.
template <int Channels>
void AccumulateEdge(const float* data, int frames, bool loop, float scale, float* out, double p) {
    if (p < 0.0) p = 0.0;
    int i0 = static_cast<int>(p);
    double frac = p - i0;
    // A position past the last frame holds that frame, with no weight on a neighbour.
    if (i0 >= frames) {
        i0 = frames - 1;
        frac = 0.0;
    }
    int i1 = i0 + 1;
    // -1 stands for a missing neighbour, read as silence. In a 100-frame clip, position 99.25
    // mixes 0.75 of frame 99 with 0.25 of frame 0 when looping, or with nothing when not.
    if (i1 >= frames) i1 = loop ? 0 : -1;
    const auto a = static_cast<float>(1.0 - frac);
    const auto b = static_cast<float>(frac);
    const std::size_t at0 = static_cast<std::size_t>(i0) * Channels;
    if constexpr (Channels == 1) {
        const float s1 = i1 >= 0 ? data[static_cast<std::size_t>(i1)] : 0.0f;
        const float v = data[at0] * a + s1 * b;
        out[0] += v * scale;
        out[1] += v * scale;
    } else {
        // Index 0 only keeps the conversion to unsigned valid; the tests below avoid reading it
        // when there is no neighbour.
        const std::size_t at1 = static_cast<std::size_t>(i1 >= 0 ? i1 : 0) * 2;
        const float l1 = i1 >= 0 ? data[at1] : 0.0f;
        const float r1 = i1 >= 0 ? data[at1 + 1] : 0.0f;
        out[0] += (data[at0] * a + l1 * b) * scale;
        out[1] += (data[at0 + 1] * a + r1 * b) * scale;
    }
}

template <int Channels>
void AccumulateFrames(const float* data, int frames, bool loop, float scale, float* out, int count,
                      double position, double step) {
    // Positions in [0, frames - 1) have both neighbours inside the clip: no edge rules needed there.
    const double interiorEnd = static_cast<double>(frames - 1);
    for (int k = 0; k < count; ++k) {
        // Computed from the block position instead of being summed step by step, so rounding
        // errors do not pile up. A negative step works the same way and walks backwards.
        const double p = position + step * k;
        float* o = out + 2 * k;
        // A clip of one frame has an empty interior, so all its positions take the edge path.
        if (!(p >= 0.0 && p < interiorEnd)) {
            AccumulateEdge<Channels>(data, frames, loop, scale, o, p);
            continue;
        }
        const int i0 = static_cast<int>(p);
        const double frac = p - i0;
        const auto a = static_cast<float>(1.0 - frac);
        const auto b = static_cast<float>(frac);
        const float* s = data + static_cast<std::size_t>(i0) * Channels;
        if constexpr (Channels == 1) {
            const float v = s[0] * a + s[1] * b;
            o[0] += v * scale;
            o[1] += v * scale;
        } else {
            // Stereo frames are interleaved, so s[0] and s[2] are the left samples of neighbouring
            // frames, and s[1] and s[3] the right ones.
            o[0] += (s[0] * a + s[2] * b) * scale;
            o[1] += (s[1] * a + s[3] * b) * scale;
        }
    }
}

// Adds `count` resampled frames of the clip into the stereo buffer at `out`.
void Accumulate(const AudioClip& clip, bool loop, float scale, float* out, int count, double position,
                double step) {
    const float* data = clip.data().data();
    // The channel count is chosen once per call, which keeps the test out of the per-frame loop.
    if (clip.channels() == 1) {
        AccumulateFrames<1>(data, clip.samples(), loop, scale, out, count, position, step);
    } else {
        AccumulateFrames<2>(data, clip.samples(), loop, scale, out, count, position, step);
    }
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine) : _engine(engine), _virtual(*this) {
    // Sized once for a full block; Render never passes RenderBlock more frames than that.
    _voice.assign(kBlockSamples, 0.0f);
}

AudioSystem::~AudioSystem() = default;

// Skips time without rendering it. Sources are not touched here; they catch up at their next
// SyncTo. A sample equal to the current clock is accepted.
bool AudioSystem::SetDspSample(std::int64_t sample) {
    if (sample < _dsp) {
        Debug::LogError(Format("AudioSettings: the DSP clock only moves forward ({0} s is before {1} s)",
                               static_cast<double>(sample) / mix::kOutputRate,
                               static_cast<double>(_dsp) / mix::kOutputRate));
        return false;
    }
    _dsp = sample;
    return true;
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    _output = std::move(output);
    // With no output given, the virtual device takes over and starts from an empty carry instead
    // of the total of its earlier use.
    if (!_output) _virtual.ResetCarry();
}

void AudioSystem::AddMixer(const Ref<AudioMixer>& mixer) {
    // A second bus for the same mixer would make RunPhase tick it twice.
    for (const MixerBus& bus : _buses) {
        if (bus.mixer == mixer) return;
    }
    MixerBus bus;
    bus.mixer = mixer;
    _buses.push_back(std::move(bus));
}

void AudioSystem::OnComponentEnabled(Component& component) {
    const TypeInfo& type = component.GetType();
    if (type.IsSubclassOf(AudioListener::StaticType())) {
        InsertById(_listeners, static_cast<AudioListener&>(component));
    } else if (type.IsSubclassOf(AudioSource::StaticType())) {
        auto& source = static_cast<AudioSource&>(component);
        InsertById(_sources, source);
        source.OnActivated();
    }
}

void AudioSystem::OnComponentDisabled(Component& component) {
    const TypeInfo& type = component.GetType();
    if (type.IsSubclassOf(AudioListener::StaticType())) {
        RemoveById(_listeners, component.GetInstanceID());
    } else if (type.IsSubclassOf(AudioSource::StaticType())) {
        RemoveById(_sources, component.GetInstanceID());
        static_cast<AudioSource&>(component).OnDeactivated();
    }
}

// Drops the object from the lists without calling OnDeactivated, unlike the disabling path.
void AudioSystem::OnObjectDestroying(Object& object) {
    const TypeInfo& type = object.GetType();
    if (type.IsSubclassOf(AudioListener::StaticType())) RemoveById(_listeners, object.GetInstanceID());
    if (type.IsSubclassOf(AudioSource::StaticType())) RemoveById(_sources, object.GetInstanceID());
}

ListenerPose AudioSystem::CurrentListener() const {
    // Walks from the highest id down and takes the first listener that is alive and active. With
    // none, the default pose is used.
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it) {
        const AudioListener* listener = it->Get();
        if (listener == nullptr || !listener->isActiveAndEnabled()) continue;
        const Transform* transform = listener->transform().Get();
        return {transform->position(), transform->rotation()};
    }
    return {};
}

// Blends the flat 2D values with the 3D ones by the spatial blend. At volume 1, a blend of 0.5 and
// a distance gain of 0.25 give 0.5 + 0.125 = 0.625. Being static, it also serves the virtual
// device's inspection, which therefore reports the values the mix uses.
GainPan AudioSystem::ComputeGainPan(const AudioSource& source, const ListenerPose& listener) {
    const float volume = source.volume();
    const float blend = source.spatialBlend();
    GainPan result{volume, source.panStereo()};
    if (blend > 0.0f) {
        // Undoing the listener's rotation makes x the sideways distance from the listener's point
        // of view. An offset of (3, 0, 4) is 5 long and pans to 0.6.
        const Vector3 offset =
            Quaternion::Inverse(listener.rotation) * (source.transform()->position() - listener.position);
        const float distance = offset.magnitude();
        // At zero distance there is no direction, so the sound is centred and the division
        // avoided.
        const float pan3D = distance > 0.0f ? std::clamp(offset.x / distance, -1.0f, 1.0f) : 0.0f;
        const float gain3D = volume * DistanceGain(source, distance);
        result.gain = (1.0f - blend) * volume + blend * gain3D;
        result.pan = (1.0f - blend) * source.panStereo() + blend * pan3D;
    }
    // Applied last so that mute overrides both the 2D and the 3D share.
    if (source.mute()) result.gain = 0.0f;
    return result;
}

void AudioSystem::CheckListenerCount() {
    int count = 0;
    for (const Ref<AudioListener>& listener : _listeners) {
        if (listener != nullptr && listener->isActiveAndEnabled()) ++count;
    }
    // Compared with the previous phase's count, so the warning comes when the number changes and
    // not in every phase.
    if (count != _listenerCount) {
        _listenerCount = count;
        if (count > 1) {
            Debug::LogWarning(
                Format("There are {0} audio listeners in the scene; the last one created is used", count));
        }
    }
}

void AudioSystem::RunPhase() {
    const double dt = _engine.clocks().unscaledDeltaTime;
    // Has to precede the ticks, which dereference each mixer without a null test.
    std::erase_if(_buses, [](const MixerBus& bus) { return bus.mixer == nullptr; });
    for (MixerBus& bus : _buses) bus.mixer->Tick(dt);
    CheckListenerCount();
    // Asked after the ticks because the virtual device may already render part of a long step
    // inside this call, and that part must hear the updated mixers.
    const std::int64_t frames = output().FramesToRender(dt);
    if (frames <= 0) return;
    const auto samples = static_cast<std::size_t>(frames) * 2;
    // Grows but never shrinks; the span below limits the work to this phase's frames.
    if (_scratch.size() < samples) _scratch.resize(samples);
    const std::span<float> block(_scratch.data(), samples);
    Render(block);
    output().Consume(block);
}

void AudioSystem::Render(std::span<float> interleaved) {
    const std::size_t frames = interleaved.size() / 2;
    std::size_t done = 0;
    while (done < frames) {
        const int n = static_cast<int>(std::min<std::size_t>(mix::kBlockFrames, frames - done));
        RenderBlock(interleaved.data() + done * 2, n);
        // Advanced only after the block, since RenderSource takes the block's start frame from
        // this clock.
        _dsp += n;
        done += static_cast<std::size_t>(n);
    }
}

void AudioSystem::RenderBlock(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (MixerBus& bus : _buses) {
        const AudioMixer* mixer = bus.mixer.Get();
        if (mixer == nullptr) continue;
        const std::size_t size = mixer->groups().size() * kBlockSamples;
        // Reallocates when the number of groups has changed. The fill that follows is needed in
        // any case, because sources and child groups add to what the buffer holds.
        if (bus.buffers.size() != size) bus.buffers.assign(size, 0.0f);
        std::fill(bus.buffers.begin(), bus.buffers.end(), 0.0f);
    }
    const ListenerPose listener = CurrentListener();
    for (const Ref<AudioSource>& ref : _sources) {
        AudioSource* source = ref.Get();
        if (source != nullptr) RenderSource(*source, out, frames, listener);
    }
    MixBuses(out, frames);
    // Clipping the final sum, not single voices, lets loud and quiet sources add up before the
    // limit applies.
    for (int i = 0; i < frames * 2; ++i) out[i] = SoftClip(out[i]);
}

// Finds the buffer a source adds to. It falls back to the output when there is no group or mixer,
// when the mixer has no bus, or when the group's slice lies outside the buffer.
float* AudioSystem::Destination(const AudioSource& source, float* out) {
    const AudioMixerGroup* group = source.outputAudioMixerGroup().Get();
    if (group == nullptr) return out;
    const AudioMixer* mixer = group->audioMixer().Get();
    if (mixer == nullptr) return out;
    for (MixerBus& bus : _buses) {
        if (bus.mixer.Get() != mixer) continue;
        const auto at = static_cast<std::size_t>(group->index()) * kBlockSamples;
        if (at + kBlockSamples > bus.buffers.size()) return out;
        // Tells MixBuses that this bus received sound in the current block.
        bus.used = true;
        return bus.buffers.data() + at;
    }
    return out;
}

void AudioSystem::RenderSource(AudioSource& source, float* out, int frames, const ListenerPose& listener) {
    const std::int64_t start = _dsp;
    const std::int64_t end = _dsp + frames;
    // Brings the voices up to the block start first, which covers time skipped by SetDspSample.
    source.SyncTo(start);
    std::vector<AudioSource::OneShot>& shots = source.oneShots();
    mix::PlaybackCursor& cursor = source.cursor();
    // A silent source still moves its sync point to the block end, but skips the resampling and
    // filter work.
    if (!cursor.sounding() && shots.empty()) {
        source.SyncTo(end);
        return;
    }
    float* voice = _voice.data();
    std::fill(voice, voice + frames * 2, 0.0f);
    bool sounded = false;
    // Shared by the main clip and the one-shots. They all add into one voice buffer, so filters,
    // gain and pan are applied once to their sum.
    const auto renderCursor = [&](const AudioClip& clip, mix::PlaybackCursor& c, float scale) {
        const double rate = source.RateHz(clip);
        const bool loop = c.loop;
        // The callback receives absolute DSP frames. In a block starting at 48000, a run at 48100
        // is written from frame 100, which is float 200 of the voice, so a start can fall inside a
        // block.
        mix::AdvanceCursor(c, clip.samples(), rate, start, end,
                           [&](std::int64_t at, int count, double position, double step) {
                               sounded = true;
                               Accumulate(clip, loop, scale, voice + (at - start) * 2, count, position, step);
                           });
    };
    if (cursor.sounding()) {
        const AudioClip* clip = source.clip().Get();
        if (clip != nullptr && clip->hasData()) {
            renderCursor(*clip, cursor, 1.0f);
        } else {
            // A clip that was destroyed or has no samples ends playback instead of leaving the
            // cursor sounding.
            cursor.Stop();
        }
    }
    for (AudioSource::OneShot& shot : shots) {
        const AudioClip* clip = shot.clip.Get();
        if (clip == nullptr || !clip->hasData()) {
            shot.cursor.Stop();
            continue;
        }
        renderCursor(*clip, shot.cursor, shot.volumeScale);
    }
    // Removed after rendering, so a one-shot ending in this block still has its last frames mixed.
    std::erase_if(shots, [](const AudioSource::OneShot& shot) { return !shot.cursor.sounding(); });
    // Rendering has already advanced the cursors to the block end; without this mark the next
    // SyncTo would advance them over the same frames again.
    source.MarkSynced(end);
    // Nothing was written to the voice, for instance when a scheduled start lies beyond this
    // block.
    if (!sounded) return;

    source.GetComponents<AudioLowPassFilter>(_filters);
    for (const Ref<AudioLowPassFilter>& filter : _filters) {
        AudioLowPassFilter* f = filter.Get();
        if (f != nullptr && f->enabled()) f->Process(voice, frames);
    }
    const GainPan gp = ComputeGainPan(source, listener);
    // Tested after the filters, so their history keeps following the signal while the source is
    // muted or at zero volume.
    if (gp.gain == 0.0f) return;
    // A balance law: the centre leaves both sides at full gain, and panning lowers only the far
    // side. A pan of 0.5 gives left 0.5 and right 1; -1 gives left 1 and right 0.
    const float left = gp.gain * std::min(1.0f, 1.0f - gp.pan);
    const float right = gp.gain * std::min(1.0f, 1.0f + gp.pan);
    float* destination = Destination(source, out);
    for (int i = 0; i < frames; ++i) {
        destination[2 * i] += voice[2 * i] * left;
        destination[2 * i + 1] += voice[2 * i + 1] * right;
    }
}

void AudioSystem::MixBuses(float* out, int frames) {
    for (MixerBus& bus : _buses) {
        const AudioMixer* mixer = bus.mixer.Get();
        if (mixer == nullptr || !bus.used) continue;
        const std::vector<Ref<AudioMixerGroup>>& groups = mixer->groups();
        // Filter state lives in the bus from block to block, because a filter restarted at each
        // block would click at the boundaries.
        if (bus.effects.size() != groups.size()) bus.effects.resize(groups.size());
        // Children come after their parents, so walking backwards finishes each child before its parent.
        for (std::size_t g = groups.size(); g-- > 0;) {
            const AudioMixerGroup* group = groups[g].Get();
            if (group == nullptr) continue;
            float* buffer = bus.buffers.data() + g * kBlockSamples;
            std::vector<mix::StereoBiquad>& effects = bus.effects[g];
            if (effects.size() != static_cast<std::size_t>(group->effectCount())) {
                effects.resize(static_cast<std::size_t>(group->effectCount()));
            }
            for (int e = 0; e < group->effectCount(); ++e) {
                const AudioMixerEffectType type = group->effectType(e);
                const float cutoff = group->GetEffectSetting(e, AudioMixerSetting::Cutoff);
                // The floor keeps the filter's Q away from zero.
                const float q = std::max(group->GetEffectSetting(e, AudioMixerSetting::Resonance), 0.1f);
                mix::StereoBiquad& filter = effects[static_cast<std::size_t>(e)];
                if (type == AudioMixerEffectType::LowPass) {
                    // At 22 kHz or above the low-pass is clear: untouched, its history reset.
                    if (!(cutoff < AudioLowPassFilter::kClearCutoff)) {
                        filter.Reset();
                        continue;
                    }
                    // Coefficients are set anew for each block, so a changed cutoff or resonance
                    // is picked up at the next one.
                    filter.SetLowPass(std::max(cutoff, 10.0f), q, mix::kOutputRate);
                } else if (type == AudioMixerEffectType::HighPass) {
                    // At 10 Hz or below the high-pass is bypassed in the same way as a clear
                    // low-pass.
                    if (!(cutoff > 10.0f)) {
                        filter.Reset();
                        continue;
                    }
                    filter.SetHighPass(cutoff, q, mix::kOutputRate);
                } else {
                    continue;
                }
                filter.Process(buffer, frames);
            }
            const float gain = DecibelsToLinear(group->volume());
            const AudioMixerGroup* parent = group->parent().Get();
            // Gains multiply along the chain because a child lands in its parent's buffer before
            // the parent is processed: -20 dB inside -20 dB comes out at 0.01. A group without a
            // parent adds to the output.
            float* destination =
                parent != nullptr
                    ? bus.buffers.data() + static_cast<std::size_t>(parent->index()) * kBlockSamples
                    : out;
            for (int i = 0; i < frames * 2; ++i) destination[i] += buffer[i] * gain;
        }
        // Cleared for the next block; a bus that no source writes to then is skipped, effects
        // included.
        bus.used = false;
    }
}

}  // namespace eng
