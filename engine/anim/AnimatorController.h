#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorControllerParameter.h"

namespace eng {

class StateMachineBehaviour;

/// How a condition tests its parameter.
enum class AnimatorConditionMode : int { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

/// If / IfNot test a bool or trigger; Greater / Less a float or int; Equals / NotEqual an int.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

/// A switch to `destination` (a state of the same layer) when every condition holds and, with an exit
/// time e, the state has reached it (e < 1: the fraction of the current loop; e >= 1: the normalised
/// time). Transitions switch at once; `duration` is kept for readers only.
struct AnimatorStateTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;
    float duration = 0.0f;
    /// For any-state transitions: whether one may fire while its destination is already playing.
    bool canTransitionToSelf = true;
};

using StateBehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> motion;  // null: an empty state of length 1
    float speed = 1.0f;
    std::vector<StateBehaviourFactory> behaviours;
    std::vector<AnimatorStateTransition> transitions;  // checked in order
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.0f;
    bool iKPass = false;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;  // checked before the state's own
};

/// A controller asset built in code: parameters, then layers with their states and transitions. One
/// controller serves any number of animators (share it through the shared_ptr). Animators see later
/// additions the next time they use it.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : _name(std::move(name)) {}

    const std::string& name() const { return _name; }

    /// Appends a parameter; a name already taken logs an error and adds nothing.
    void AddParameter(AnimatorControllerParameter parameter);
    void AddParameter(std::string name, AnimatorControllerParameterType type);
    /// Appends a layer and returns its index.
    int AddLayer(std::string name, bool iKPass = false, float defaultWeight = 1.0f);
    /// Appends a state to a layer (the first one is the default unless the layer names another); a name
    /// already taken in the layer or a bad layer logs an error and gives -1.
    int AddState(int layer, AnimatorState state);
    /// A transition out of state `from`; an unknown layer or state logs an error.
    void AddTransition(int layer, std::string_view from, AnimatorStateTransition transition);
    void AddAnyStateTransition(int layer, AnimatorStateTransition transition);
    void SetDefaultState(int layer, std::string name);

    const std::vector<AnimatorControllerParameter>& parameters() const { return _parameters; }
    const std::vector<AnimatorControllerLayer>& layers() const { return _layers; }
    /// Grows with every change, so animators know when to bind again.
    int version() const { return _version; }

    /// The parameter index of that exact name, or -1: one hash lookup, no allocation.
    int FindParameter(std::string_view name) const;
    /// The state index of that exact name in a layer, or -1.
    int FindState(int layer, std::string_view name) const;

    // Names resolved to indices, for the animators' hot loop.
    struct ResolvedCondition {
        int parameter = -1;  // -1: unknown (the condition never holds)
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0.0f;
    };
    struct ResolvedTransition {
        const AnimatorStateTransition* source = nullptr;
        int destination = -1;  // -1: unknown (never fires)
        std::vector<ResolvedCondition> conditions;
    };
    struct ResolvedState {
        std::vector<ResolvedTransition> transitions;
    };
    struct ResolvedLayer {
        int defaultState = -1;
        std::vector<ResolvedTransition> anyState;
        std::vector<ResolvedState> states;
    };
    /// Resolves names (once per version; unknown names log an error then).
    const std::vector<ResolvedLayer>& resolved() const;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

    ResolvedTransition Resolve(int layer, const AnimatorStateTransition& transition) const;

    std::string _name;
    std::vector<AnimatorControllerParameter> _parameters;
    NameMap _parameterIndex;
    std::vector<AnimatorControllerLayer> _layers;
    std::vector<NameMap> _stateIndex;  // per layer
    int _version = 0;
    mutable std::vector<ResolvedLayer> _resolved;
    mutable int _resolvedVersion = -1;
};

}  // namespace eng
