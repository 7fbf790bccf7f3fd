/*
 * Moves a container placed above the rig and turns the component's own transform to shake the
 * camera. A regular shake becomes a list of points; a sequence routine plays them one step at a
 * time, each step queues its offset every tick, and a shared apply routine smooths the sum onto
 * the container. Constant shakes instead average random layer offsets and queue the result as
 * immediate offsets, which Update applies unsmoothed. All of this depends on Awake having found a
 * rig: without one _container stays null and the public calls return early.
 */
#include "camera/extensions/Shake.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "camera/CameraTexts.h"
#include "camera/CameraUtils.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Containers.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace camera {

namespace {

constexpr float kMinimumStep = 0.0001f;
constexpr float kSequenceSmoothness = 0.1f;
// Both limits must be met before ApplyRoutine ends; ResetShake then snaps away whatever small
// remainder is left.
constexpr float kSettledDistance = 0.01f;
constexpr float kSettledDegrees = 0.01f;

eng::Pinned<Shake>& InstanceSlot() {
    static eng::StaticState<eng::Pinned<Shake>> instance;
    return instance.get();
}

}  // namespace

// Works in two passes: durations first, then offsets and rotations for every point but the last.
// With strength (3, 4) and vibrato 4 there are 5 points, whose reach runs 5, 4, 3, 2 and then 0 at
// the rest point.
ShakePoints BuildShakePoints(float duration, eng::Vector2 strength, int vibrato, float randomness,
                             float initialAngle, const eng::Vector3& rotation,
                             const eng::Quaternion& baseRotation) {
    // At least two points keeps count - 1 at 1 or more, so the division for t below cannot hit
    // zero.
    const int count = std::max(vibrato + 1, 2);
    ShakePoints points;
    points.offsets.resize(static_cast<std::size_t>(count));
    points.rotations.resize(static_cast<std::size_t>(count));
    points.durations.resize(static_cast<std::size_t>(count));

    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float d = static_cast<float>(i + 1) / static_cast<float>(count) * duration;
        points.durations[static_cast<std::size_t>(i)] = d;
        sum += d;
    }
    // Rescales the growing steps so they add up to duration. For duration 1 and 4 points the raw
    // values 0.25, 0.5, 0.75 and 1 sum to 2.5, and the factor 0.4 turns them into 0.1, 0.2, 0.3
    // and 0.4.
    for (float& d : points.durations) d = d * (duration / sum);

    const float strengthLength = strength.magnitude();
    float magnitude = strengthLength;
    eng::Vector2 limit = strength;
    float angle = initialAngle == -1.0f ? eng::Random::Range(0.0f, 360.0f) : initialAngle;

    points.offsets.back() = eng::Vector2::zero();
    points.rotations.back() = baseRotation;

    const eng::Quaternion full = eng::Quaternion::Euler(rotation);
    for (int k = 0; k < count - 1; ++k) {
        // The first point keeps the start angle; later ones flip to the opposite side, so the
        // camera swings back and forth across its rest position.
        if (k > 0) angle = angle - 180.0f + static_cast<float>(eng::Random::Range(-90, 90)) * randomness;
        const float turn = static_cast<float>(eng::Random::Range(-90, 90)) * randomness;
        const float radians = angle * eng::Mathf::Deg2Rad;
        // The turn about the vertical axis tips part of the horizontal reach into depth, and the
        // depth is then dropped. With randomness 0 the turn is 0 and nothing is lost.
        const eng::Vector3 v =
            eng::Quaternion::AngleAxis(turn, eng::Vector3::up()) *
            eng::Vector3(magnitude * std::cos(radians), magnitude * std::sin(radians), 0.0f);
        // The reach is the length of the whole strength vector, so each axis is cut back to its
        // own limit. With strength (3, 4) and angle 0 the vector is (5, 0), which the x limit
        // reduces to (3, 0).
        const float x = eng::Vector2::ClampMagnitude({v.x, v.y}, limit.x).x;
        const float y = eng::Vector2::ClampMagnitude({x, v.y}, limit.y).y;
        points.offsets[static_cast<std::size_t>(k)] = {x, y};

        magnitude -= strengthLength / static_cast<float>(count);
        // Shrinks the per-axis limits along with the reach while keeping their ratio: (3, 4)
        // clamped to length 4 becomes (2.4, 3.2).
        limit = eng::Vector2::ClampMagnitude(limit, magnitude);

        // For 5 points t takes 0, 0.25, 0.5 and 0.75, so the first point gets the full rotation
        // and later ones less; odd points are inverted to turn the other way.
        const float t = static_cast<float>(k) / static_cast<float>(count - 1);
        eng::Quaternion q = eng::Quaternion::Lerp(full, eng::Quaternion::identity(), t);
        if (k % 2 == 1) q = eng::Quaternion::Inverse(q);
        points.rotations[static_cast<std::size_t>(k)] = q * baseRotation;
    }
    return points;
}

// ---- the instance ----

eng::Ref<Shake> Shake::Instance() {
    eng::Pinned<Shake>& slot = InstanceSlot();
    // The search runs again once the recorded component is gone, so a destroyed instance is
    // replaced by another one found in the scene.
    if (!slot.IsAlive()) {
        const eng::Ref<Shake> found = eng::Object::FindObjectOfType<Shake>();
        if (found == nullptr) throw eng::ScriptError(texts::kNoShakeInScene);
        slot = eng::Pinned<Shake>(found);
    }
    return slot.ref();
}

bool Shake::Exists() { return InstanceSlot().IsAlive(); }

// ---- life cycle ----

void Shake::Awake() {
    ExtensionBase::Awake();
    // Recorded before the rig check, so Instance() finds this component even when no rig exists
    // and shaking is disabled.
    InstanceSlot() = eng::Pinned<Shake>(this);
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) {
        eng::Debug::LogError(std::string(texts::kShakeWithoutRig) + gameObject()->name(), this);
        return;
    }
    const eng::Ref<eng::Transform> rigTransform = rig->transform();
    const eng::Ref<eng::Transform> parent = rigTransform->parent();
    _container = eng::GameObject::Create(texts::kShakeContainerName)->transform();
    // At the parent's local zero, so the rig's recorded parent position stays right and the camera
    // does not move.
    if (parent != nullptr) _container->SetParent(parent, false);
    rigTransform->SetParent(_container);
    // Every shake rotation is built on this value and every reset returns to it. A local rotation
    // set elsewhere after Awake is therefore overwritten when a shake ends.
    _baseRotation = transform()->localRotation();
    _rotationTarget = _baseRotation;
}

void Shake::Start() {
    if (startConstantShakePreset != nullptr) StartConstantShake(startConstantShakePreset);
}

void Shake::Update() {
    if (_container == nullptr) return;
    // An immediate offset counts for one frame. With an empty queue the container is left where it
    // is, so code that wants it back at zero has to queue a zero offset.
    _immediateOffset = eng::Vector3::zero();
    if (_immediateOffsets.empty()) return;
    _immediateOffset = CameraUtils::GetVectorsSum(_immediateOffsets);
    _immediateOffsets.clear();
    _container->SetLocalPosition(_immediateOffset);
}

// ---- regular shakes ----

void Shake::StartShake(float duration, eng::Vector2 strength, int vibrato, float randomness,
                       float initialAngle, eng::Vector3 rotation, float smoothness, bool ignoreTimeScale) {
    if (!enabled() || _container == nullptr) return;
    ShakePoints points =
        BuildShakePoints(duration, strength, vibrato, randomness, initialAngle, rotation, _baseRotation);
    // Ids start at 1; id 0 marks a sequence from ShakeSequence, which gets no entry in
    // _sequenceRoutines.
    const std::uint64_t id = _nextShakeId++;
    // The entry must exist before PlayPoints, because the sequence runs up to its first wait
    // inside the start and records its first step here.
    _sequenceRoutines.push_back({id, {}, {}});
    eng::Coroutine started;
    PlayPoints(std::move(points), smoothness, ignoreTimeScale, id, &started);
    // The sequence may have ended (and dropped its entry) inside the start.
    for (RunningShake& running : _sequenceRoutines) {
        if (running.id == id) running.sequence = started;
    }
}

void Shake::StartShake(const ShakePreset& preset) {
    StartShake(preset.duration, {preset.strength.x, preset.strength.y}, preset.vibrato, preset.randomness,
               preset.useRandomInitialAngle ? -1.0f : preset.initialAngle, preset.rotation, preset.smoothness,
               preset.ignoreTimeScale);
}

void Shake::ShakeWithPresetIndex(int index) {
    if (_container == nullptr) return;
    if (index < 0 || index >= static_cast<int>(shakePresets.size())) {
        eng::Debug::LogWarning(std::string(texts::kNoShakePresetAt) + eng::FormatInt(index), this);
        return;
    }
    StartShake(*eng::At(shakePresets, index));
}

void Shake::ShakeWithPreset(const std::string& name) {
    if (_container == nullptr) return;
    // Empty list entries are skipped.
    for (const eng::Ref<ShakePreset>& preset : shakePresets) {
        if (preset != nullptr && preset->name() == name) {
            StartShake(*preset);
            return;
        }
    }
    eng::Debug::LogWarning(std::string(texts::kNoShakePresetNamed) + name, this);
}

// Offsets and rotations are read at each index of durations, so both need at least as many entries
// as durations has.
eng::Coroutine Shake::ShakeSequence(const std::vector<eng::Vector2>& offsets,
                                    const std::vector<eng::Vector3>& rotations,
                                    const std::vector<float>& durations) {
    if (!enabled() || _container == nullptr) return {};
    ShakePoints points;
    points.durations = durations;
    for (int i = 0; i < static_cast<int>(durations.size()); ++i) {
        points.offsets.push_back(eng::At(offsets, i));
        points.rotations.push_back(eng::Quaternion::Euler(eng::At(rotations, i)) * _baseRotation);
    }
    eng::Coroutine started;
    PlayPoints(std::move(points), kSequenceSmoothness, false, 0, &started);
    return started;
}

void Shake::StopShaking() {
    if (_container == nullptr) return;
    // Stopping a sequence does not stop the step it waits on; left running, that step would keep
    // adding offsets that the next shake's first pass would sum all at once.
    std::vector<RunningShake> running;
    running.swap(_sequenceRoutines);
    for (const RunningShake& shake : running) {
        StopCoroutine(shake.sequence);
        StopCoroutine(shake.step);
    }
    // The queue, the entries and the apply handle are cleared before ResetShake raises
    // OnShakeCompleted, so a handler can start a new shake from there. The event is raised even
    // when nothing was shaking.
    _pendingOffsets.clear();
    StopCoroutine(_applyRoutine);
    _applyRoutine = {};
    ResetShake();
}

// The sequence starts first so that its first step has queued an offset by the time ApplyRoutine
// checks whether the camera has settled; in the other order that routine would find nothing to do
// and end at once.
void Shake::PlayPoints(ShakePoints points, float smoothness, bool ignoreTimeScale, std::uint64_t id,
                       eng::Coroutine* started) {
    *started = StartCoroutine(SequenceRoutine(std::move(points), ignoreTimeScale, id));
    // One apply routine serves all overlapping regular shakes. A shake started while it runs is
    // therefore smoothed with the smoothness and time scale choice of the shake that started it.
    if (!_applyRoutine.IsRunning()) _applyRoutine = StartCoroutine(ApplyRoutine(ignoreTimeScale, smoothness));
}

eng::Routine Shake::SequenceRoutine(ShakePoints points, bool ignoreTimeScale, std::uint64_t id) {
    for (std::size_t i = 0; i < points.durations.size(); ++i) {
        const eng::Coroutine step = StartCoroutine(
            StepRoutine(points.offsets[i], points.rotations[i], points.durations[i], ignoreTimeScale));
        // Keeps the tracked entry pointing at the current step, since StopShaking has to stop that
        // routine separately.
        if (id != 0) {
            for (RunningShake& running : _sequenceRoutines) {
                if (running.id == id) running.step = step;
            }
        }
        co_yield step;
    }
    if (id != 0)
        std::erase_if(_sequenceRoutines, [id](const RunningShake& running) { return running.id == id; });
}

// Queues the same offset on each tick because ApplyRoutine empties the queue after each pass. A
// 0.05 second step at 0.02 per tick queues three times, as remaining goes to 0.03, 0.01 and -0.01;
// a step of duration 0 queues nothing.
eng::Routine Shake::StepRoutine(eng::Vector2 offset, eng::Quaternion rotation, float duration,
                                bool ignoreTimeScale) {
    _rotationProgress = 0.0f;
    _rotationVelocity = 0.0f;
    float remaining = duration;
    while (remaining > 0.0f) {
        remaining -= ignoreTimeScale ? eng::Time::unscaledDeltaTime() : RigDeltaTime();
        _pendingOffsets.push_back(fromHV(offset.x, offset.y));
        // Offsets of overlapping shakes add up, but the rotation target is a single value: the
        // last step to write it in a tick wins.
        _rotationTarget = rotation;
        co_yield StepWait();
    }
}

eng::Routine Shake::ApplyRoutine(bool ignoreTimeScale, float smoothness) {
    const eng::Ref<eng::Transform> shaken = transform();
    // Each run of shakes starts from rest, not with the speed the last one settled or stopped at.
    _offsetVelocity = eng::Vector3::zero();
    while (true) {
        const eng::Vector3 position = _container->localPosition();
        // Distance is measured from the immediate offset rather than from zero, so a running
        // constant shake does not keep this routine alive.
        if (_pendingOffsets.empty() && (position - _immediateOffset).magnitude() < kSettledDistance &&
            eng::Quaternion::Angle(shaken->localRotation(), _baseRotation) < kSettledDegrees) {
            ResetShake();
            co_return;
        }
        const eng::Vector3 target = CameraUtils::GetVectorsSum(_pendingOffsets) + _immediateOffset;
        const float rigDelta = RigDeltaTime();
        eng::Vector3 next = eng::Vector3::zero();
        if (ignoreTimeScale) {
            next = eng::Vector3::SmoothDamp(position, target, _offsetVelocity, smoothness,
                                            eng::Mathf::Infinity, eng::Time::unscaledDeltaTime());
        } else if (rigDelta > 0.0f) {
            next = eng::Vector3::SmoothDamp(position, target, _offsetVelocity, smoothness,
                                            eng::Mathf::Infinity, eng::Time::deltaTime());
        }
        _container->SetLocalPosition(next);
        _pendingOffsets.clear();

        // The progress is the Slerp factor from the current rotation, so the turn speeds up as it
        // climbs from 0 towards 1; StepRoutine sets it back to 0 for each new point.
        if (ignoreTimeScale) {
            _rotationProgress = eng::Mathf::SmoothDamp(_rotationProgress, 1.0f, _rotationVelocity, smoothness,
                                                       eng::Mathf::Infinity, eng::Time::unscaledDeltaTime());
        } else if (rigDelta > 0.0f) {
            _rotationProgress = eng::Mathf::SmoothDamp(_rotationProgress, 1.0f, _rotationVelocity, smoothness,
                                                       eng::Mathf::Infinity, rigDelta);
        }
        shaken->SetLocalRotation(
            eng::Quaternion::Slerp(shaken->localRotation(), _rotationTarget, _rotationProgress));
        // A running step writes its target again on its next tick. Once no step does, the rotation
        // heads back to the base by itself.
        _rotationTarget = _baseRotation;
        co_yield StepWait();
    }
}

// Returns to the immediate offset so a constant shake is not interrupted. The handle is cleared
// before the event: a handler that starts a shake must not mistake the ending apply routine for
// one still at work.
void Shake::ResetShake() {
    _container->SetLocalPosition(_immediateOffset);
    transform()->SetLocalRotation(_baseRotation);
    _applyRoutine = {};
    OnShakeCompleted();
}

// ---- constant shake ----

void Shake::StartConstantShake(eng::Ref<ConstantShakePreset> preset) {
    if (_container == nullptr) return;
    // Also ends the regular shakes. While an earlier constant shake is fading out the flag is
    // already false, so this is skipped and the new generation ends the fade instead.
    if (_constantShaking) StopConstantShaking(0.0f);
    _currentConstantPreset = preset;
    _constantShaking = true;
    const std::uint64_t generation = ++_constantGeneration;
    const std::vector<ConstantShakeLayer>& layers = preset->layers;
    // Sized before the layer routines start, since each writes its own slot as soon as it runs.
    _layerOffsets.assign(layers.size(), eng::Vector3::zero());
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        StartCoroutine(LayerRoutine(i, layers[static_cast<std::size_t>(i)], generation));
    }
    StartCoroutine(ConstantApplyRoutine(preset->smoothness, generation));
}

void Shake::ConstantShakeWithPreset(const std::string& name) {
    if (_container == nullptr) return;
    for (const eng::Ref<ConstantShakePreset>& preset : constantShakePresets) {
        if (preset != nullptr && preset->name() == name) {
            StartConstantShake(preset);
            return;
        }
    }
    eng::Debug::LogWarning(
        std::string(texts::kNoConstantShakePresetNamed) + name + texts::kConstantShakeNotStarted, this);
}

void Shake::ConstantShakeWithPresetIndex(int index) {
    if (_container == nullptr) return;
    if (index < 0 || index >= static_cast<int>(constantShakePresets.size())) {
        eng::Debug::LogWarning(std::string(texts::kNoConstantShakePresetAt) + eng::FormatInt(index) +
                                   texts::kConstantShakeNotStarted,
                               this);
        return;
    }
    StartConstantShake(eng::At(constantShakePresets, index));
}

void Shake::StopConstantShaking(float duration) {
    if (_container == nullptr) return;
    _currentConstantPreset = nullptr;
    _constantShaking = false;
    // The layer and apply routines end at their next check because the flag is now false, leaving
    // the fade routine to drive the offset alone.
    if (duration > 0.0f) {
        StartCoroutine(StopConstantRoutine(duration, _constantGeneration));
        return;
    }
    // Ends the regular shakes too; the next one starts its own apply routine from a clean state.
    StopAllCoroutines();
    // The stopped routines can no longer remove their own entries or clear the apply handle, so it
    // is done here.
    _sequenceRoutines.clear();
    _pendingOffsets.clear();
    _applyRoutine = {};
    transform()->SetLocalRotation(_baseRotation);
    _constantOffset = eng::Vector3::zero();
    _immediateOffsets.clear();
    // Update skips an empty queue, so this zero entry is what makes it move the container back to
    // rest.
    _immediateOffsets.push_back(eng::Vector3::zero());
}

// The frequency pair is a range of seconds between jumps, not a rate: (0.1, 0.3) picks a new
// random offset every 0.1 to 0.3 seconds. The jumps are smoothed later, in ConstantApplyRoutine.
eng::Routine Shake::LayerRoutine(int index, ConstantShakeLayer layer, std::uint64_t generation) {
    while (IsCurrentConstantShake(generation)) {
        const float wait = eng::Random::Range(layer.frequency.x, layer.frequency.y);
        const eng::Vector3 u = eng::Random::insideUnitSphere();
        if (index < static_cast<int>(_layerOffsets.size())) {
            _layerOffsets[static_cast<std::size_t>(index)] = fromHVD(
                u.x * layer.amplitudeHorizontal, u.y * layer.amplitudeVertical, u.z * layer.amplitudeDepth);
        }
        co_yield eng::WaitForSeconds{wait};
    }
}

eng::Routine Shake::ConstantApplyRoutine(float smoothness, std::uint64_t generation) {
    while (IsCurrentConstantShake(generation)) {
        const float dt = RigDeltaTime();
        // Without layers there is nothing to average: the offset stays where it is.
        if (dt > 0.0f && !_layerOffsets.empty()) {
            // An average, so adding layers does not enlarge the shake by itself: offsets (2, 0, 0)
            // and (0, 4, 0) give (1, 2, 0).
            const eng::Vector3 average =
                CameraUtils::GetVectorsSum(_layerOffsets) / static_cast<float>(_layerOffsets.size());
            if (smoothness > 0.0f) {
                _constantOffset = {
                    CameraUtils::SmoothApproach(_constantOffset.x, average.x, average.x, smoothness, dt),
                    CameraUtils::SmoothApproach(_constantOffset.y, average.y, average.y, smoothness, dt),
                    CameraUtils::SmoothApproach(_constantOffset.z, average.z, average.z, smoothness, dt)};
            } else {
                _constantOffset = average;
            }
        }
        // Queued again on each tick because Update consumes the queue every frame.
        if (dt > 0.0f) _immediateOffsets.push_back(_constantOffset);
        co_yield StepWait();
    }
}

// Uses the time left as the smoothing time, so the pull towards zero tightens as the fade nears
// its end.
eng::Routine Shake::StopConstantRoutine(float duration, std::uint64_t generation) {
    eng::Vector3 velocity = eng::Vector3::zero();
    _immediateOffsets.clear();
    float remaining = duration;
    // A constant shake started meanwhile takes over the offset.
    while (remaining >= 0.0f && generation == _constantGeneration) {
        remaining -= RigDeltaTime();
        _constantOffset =
            eng::Vector3::SmoothDamp(_constantOffset, eng::Vector3::zero(), velocity, remaining);
        _immediateOffsets.push_back(_constantOffset);
        co_yield StepWait();
    }
}

void Shake::AddImmediateOffset(const eng::Vector2& offset) {
    if (_container == nullptr) return;
    if (eng::Time::deltaTime() < kMinimumStep) return;
    // A single NaN would spread through the sum into the container's position.
    if (std::isnan(offset.x) || std::isnan(offset.y)) return;
    _immediateOffsets.push_back(fromHV(offset.x, offset.y));
}

// The rig is used without a null check: the routines that call this start only when _container
// exists, and Awake creates that only after finding a rig.
float Shake::RigDeltaTime() { return Rig()->DeltaTime(); }

eng::Yield Shake::StepWait() { return Rig()->GetStepWait(); }

}  // namespace camera
