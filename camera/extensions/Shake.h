#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "camera/ExtensionBase.h"
#include "camera/extensions/ConstantShakePreset.h"
#include "camera/extensions/ShakePreset.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace camera {

/// The points of one shake: a rig-plane offset, a local rotation and a step duration each, the last
/// one the resting point (no offset, the base rotation).
struct ShakePoints {
    std::vector<eng::Vector2> offsets;
    std::vector<eng::Quaternion> rotations;
    std::vector<float> durations;
};

/// Builds a decaying shake of max(vibrato + 1, 2) points whose durations grow linearly and sum to
/// `duration`. Each point turns about half a circle from the last (plus up to ±90° × randomness),
/// shrinking toward the rest point; rotations alternate between R and its inverse, fading from the
/// Euler rotation R to none. An initialAngle of exactly -1 draws a random start angle. Draws from the
/// global random generator.
ShakePoints BuildShakePoints(float duration, eng::Vector2 strength, int vibrato, float randomness,
                             float initialAngle, const eng::Vector3& rotation,
                             const eng::Quaternion& baseRotation);

/// Shakes the camera: decaying regular shakes played step by step and smoothed, and an endless
/// constant shake from layered random offsets; both add up.
///
/// In Awake it puts the rig's transform under a container object (under the rig's old parent, at
/// local zero) and from then on moves the container's local position, and rotates its own transform.
/// At most one per scene. Without a rig in the scene it logs one error and does nothing.
class Shake : public ExtensionBase {
    ENG_COMPONENT(Shake, ExtensionBase)
public:
    /// Raised when a shake has settled or was stopped.
    eng::Delegate<> OnShakeCompleted;
    std::vector<eng::Ref<ShakePreset>> shakePresets;
    std::vector<eng::Ref<ConstantShakePreset>> constantShakePresets;
    /// Started in Start when set.
    eng::Ref<ConstantShakePreset> startConstantShakePreset;
    ENG_FIELDS(shakePresets, constantShakePresets, startConstantShakePreset)

    /// The recorded shake, else the first in the scene (then recorded). Raises ScriptError when the
    /// scene has none: test Exists() first where that can happen.
    static eng::Ref<Shake> Instance();
    static bool Exists();

    /// Builds and plays one shake (ignored while disabled). initialAngle -1 starts in a random
    /// direction.
    void StartShake(float duration, eng::Vector2 strength, int vibrato, float randomness, float initialAngle,
                    eng::Vector3 rotation, float smoothness, bool ignoreTimeScale);
    void StartShake(const ShakePreset& preset);
    /// Warns and does nothing for an index outside the list.
    void ShakeWithPresetIndex(int index);
    /// The first preset of that name (ordinal); warns and does nothing when none matches.
    void ShakeWithPreset(const std::string& name);
    /// Plays a caller-made sequence on scaled time with smoothness 0.1 and returns its routine, which
    /// StopShaking does not stop. Rotations are Euler angles applied on the base rotation; the number
    /// of steps is that of durations. None while disabled.
    eng::Coroutine ShakeSequence(const std::vector<eng::Vector2>& offsets,
                                 const std::vector<eng::Vector3>& rotations,
                                 const std::vector<float>& durations);
    /// Stops every shake StartShake started, with its running step, and puts the camera back.
    void StopShaking();

    /// Starts (or restarts) the constant shake of the preset.
    void StartConstantShake(eng::Ref<ConstantShakePreset> preset);
    void ConstantShakeWithPreset(const std::string& name);
    void ConstantShakeWithPresetIndex(int index);
    /// Fades the constant shake out over duration seconds; with 0, stops it and every regular shake
    /// at once.
    void StopConstantShaking(float duration);

    /// An offset (H, V) applied in the next Update without smoothing; ignored while the frame's delta
    /// time is below 0.0001 or when either component is not a number.
    void AddImmediateOffset(const eng::Vector2& offset);

    /// The container the rig's transform was put under (none without a rig).
    eng::Ref<eng::Transform> Container() const { return _container; }
    bool IsConstantShaking() const { return _constantShaking; }
    eng::Vector3 ConstantOffset() const { return _constantOffset; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct RunningShake {
        std::uint64_t id = 0;
        eng::Coroutine sequence;
        /// The step the sequence waits on: a routine of its own, stopped with the sequence.
        eng::Coroutine step;
    };

    void PlayPoints(ShakePoints points, float smoothness, bool ignoreTimeScale, std::uint64_t id,
                    eng::Coroutine* started);
    eng::Routine SequenceRoutine(ShakePoints points, bool ignoreTimeScale, std::uint64_t id);
    eng::Routine StepRoutine(eng::Vector2 offset, eng::Quaternion rotation, float duration,
                             bool ignoreTimeScale);
    eng::Routine ApplyRoutine(bool ignoreTimeScale, float smoothness);
    eng::Routine LayerRoutine(int index, ConstantShakeLayer layer, std::uint64_t generation);
    eng::Routine ConstantApplyRoutine(float smoothness, std::uint64_t generation);
    eng::Routine StopConstantRoutine(float duration, std::uint64_t generation);
    bool IsCurrentConstantShake(std::uint64_t generation) const {
        return _constantShaking && generation == _constantGeneration;
    }
    void ResetShake();
    float RigDeltaTime();
    eng::Yield StepWait();

    eng::Ref<ConstantShakePreset> _currentConstantPreset;
    eng::Ref<eng::Transform> _container;
    std::vector<RunningShake> _sequenceRoutines;
    std::uint64_t _nextShakeId = 1;
    eng::Coroutine _applyRoutine;
    eng::Vector3 _offsetVelocity;
    std::vector<eng::Vector3> _pendingOffsets;
    eng::Quaternion _rotationTarget = eng::Quaternion::identity();
    eng::Quaternion _baseRotation = eng::Quaternion::identity();
    float _rotationProgress = 0.0f;
    float _rotationVelocity = 0.0f;
    std::vector<eng::Vector3> _immediateOffsets;
    eng::Vector3 _immediateOffset;
    std::vector<eng::Vector3> _layerOffsets;
    eng::Vector3 _constantOffset;
    bool _constantShaking = false;
    // Counts constant shakes started: the routines of an earlier one end even when a new one started
    // before they noticed the stop.
    std::uint64_t _constantGeneration = 0;
};

}  // namespace camera
