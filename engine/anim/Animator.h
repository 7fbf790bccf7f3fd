#pragma once

#include <array>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

class Component;

/// Inverse-kinematics goals.
enum class AvatarIKGoal : int { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

/// Plays a controller: parameters set by name, one state machine per layer, state behaviours, clips
/// (sprite flipbooks and float curves) and the IK pass. Animators run in the animation phase, once per
/// frame, on scaled time (the Animation module in engine/anim/AnimationSystem.h).
///
/// While its object is inactive or it has no controller, `parameters()` is empty and every set or get
/// is ignored. Disabling the animator or deactivating its object resets it: parameters back to their
/// defaults, every layer back to its default state, entered again in the next animation phase.
class Animator : public Behaviour {
    ENG_OBJECT(Animator, Behaviour)
public:
    Animator() = default;
    ~Animator() override;

    std::shared_ptr<AnimatorController> runtimeAnimatorController() const { return _controller; }
    /// Binds to the controller: own behaviour instances, default parameters, default states.
    void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);

    /// Warnings for missing parameters, wrong types and ignored calls (on by default).
    bool logWarnings() const { return _logWarnings; }
    void SetLogWarnings(bool value) { _logWarnings = value; }

    /// Playback speed multiplier (1 by default); a NaN or infinite value logs an error and changes nothing.
    float speed() const { return _speed; }
    void SetSpeed(float value);

    /// The controller's parameters in declaration order; empty while the object is inactive or without
    /// a controller.
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }

    // Parameters by exact name (one hash lookup, no allocation). A missing name or another type changes
    // nothing and logs one warning (unless logWarnings is off); getters then read 0 / false.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    /// Stays set until a transition that uses it fires or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    /// A bool's value, or a trigger's state.
    bool GetBool(std::string_view name) const;

    /// Switches a layer (-1: the first layer having the state) to the state in the next animation phase
    /// (the same frame when called from Update), at that normalised time (default: the start; playing
    /// state again without a time changes nothing). An unknown state logs one warning and changes nothing.
    void Play(std::string_view stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());

    /// The layer's current state; before the first update after enabling, its default state at time 0.
    /// A bad layer logs an error and gives an empty info (IsName always false).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    int layerCount() const;
    std::string_view GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    /// The first behaviour instance of that type on any state, or null (valid within one call).
    template <class T>
    T* GetBehaviour() {
        EnsureBound();
        for (auto& layer : _layers) {
            for (auto& state : layer.behaviours) {
                for (auto& behaviour : state) {
                    if (auto* found = dynamic_cast<T*>(behaviour.get())) return found;
                }
            }
        }
        return nullptr;
    }

    // IK goals and look-at: stored and read back; no skeleton is moved.
    void SetIKPositionWeight(AvatarIKGoal goal, float value);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    void SetIKRotationWeight(AvatarIKGoal goal, float value);
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    void SetLookAtWeight(float weight);
    float lookAtWeight() const { return _lookAtWeight; }
    void SetLookAtPosition(const Vector3& position);
    Vector3 lookAtPosition() const { return _lookAtPosition; }

    ENG_FIELDS(_controller, _speed, _logWarnings);

    /// Internal (the animation system): one frame of state machines, clips and the IK pass.
    void Tick(double deltaTime);
    /// Internal (the animation system): back to default parameters and states, entered anew next frame.
    void ResetToDefaults();

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRuntime {
        int state = -1;
        double time = 0.0;  // normalised
        bool entered = false;
        float weight = 1.0f;
        int pendingState = -1;
        float pendingTime = 0.0f;
        bool pendingHasTime = false;
        // Behaviour instances per state.
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;
    };
    struct IKGoal {
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
        Vector3 position;
        Quaternion rotation = Quaternion::identity();
    };

    bool canPlay() const;
    void EnsureBound() const;
    void Bind();
    // The parameter of that name and type, or -1 after the warning.
    int Lookup(std::string_view name, AnimatorControllerParameterType type, const char* call) const;
    void Warn(std::string_view text) const;
    AnimatorStateInfo InfoOf(int layer) const;
    void StepLayer(int layer, double deltaTime);
    void Enter(int layer, int state, double time);
    void Exit(int layer);
    void Update(int layer);
    bool ConditionsHold(const AnimatorController::ResolvedTransition& transition) const;
    bool ExitTimeReached(const AnimatorController::ResolvedTransition& transition,
                         const LayerRuntime& runtime) const;
    void ConsumeTriggers(const AnimatorController::ResolvedTransition& transition);
    void ApplyClips();
    void RunIKPass();
    const AnimatorState* StateOf(int layer, int state) const;
    const IKGoal* Goal(AvatarIKGoal goal) const;
    IKGoal* Goal(AvatarIKGoal goal) { return const_cast<IKGoal*>(std::as_const(*this).Goal(goal)); }

    std::shared_ptr<AnimatorController> _controller;
    float _speed = 1.0f;
    bool _logWarnings = true;

    // Run-time state, bound lazily (so copies made by Instantiate bind on first use).
    const AnimatorController* _bound = nullptr;
    int _boundVersion = -1;
    std::vector<Value> _values;
    std::vector<LayerRuntime> _layers;
    bool _ticking = false;
    bool _rebindAfterTick = false;
    std::array<IKGoal, 4> _goals{};
    float _lookAtWeight = 0.0f;
    Vector3 _lookAtPosition;
    std::vector<Ref<Component>> _targets;  // scratch for the IK pass
};

}  // namespace eng
