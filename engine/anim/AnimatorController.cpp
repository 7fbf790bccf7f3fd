/*
 * Builds an animation controller in code and turns its name-based links into indices for playback.
 * Each accepted edit appends to or changes the parameter and layer lists and raises the version; a
 * rejected one logs an error and leaves both as they were. Name maps kept beside the lists give
 * the position of a parameter or state. Transitions and default states are stored by name and
 * looked up only when the resolved table is asked for, which is rebuilt when its version no longer
 * matches. Layers must exist before states are added to them, and a state before transitions out
 * of it.
 */
#include "engine/anim/AnimatorController.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/runtime/Format.h"

namespace eng {

void AnimatorController::AddParameter(AnimatorControllerParameter parameter) {
    if (_parameterIndex.find(std::string_view(parameter.name)) != _parameterIndex.end()) {
        Debug::LogError(
            Format("AnimatorController '{0}': parameter '{1}' already exists", _name, parameter.name));
        return;
    }
    // The index entry copies the name and takes the size before the push, so it equals the new
    // element's position. It must come before the move, which may leave the name empty.
    _parameterIndex.emplace(parameter.name, static_cast<int>(_parameters.size()));
    _parameters.push_back(std::move(parameter));
    ++_version;
}

void AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter parameter;
    parameter.name = std::move(name);
    parameter.type = type;
    AddParameter(std::move(parameter));
}

int AnimatorController::AddLayer(std::string name, bool iKPass, float defaultWeight) {
    AnimatorControllerLayer layer;
    layer.name = std::move(name);
    layer.iKPass = iKPass;
    layer.defaultWeight = defaultWeight;
    _layers.push_back(std::move(layer));
    // Keeps one name map per layer, so the same layer index is valid in both lists; AddState and
    // FindState rely on this.
    _stateIndex.emplace_back();
    ++_version;
    return static_cast<int>(_layers.size()) - 1;
}

int AnimatorController::AddState(int layer, AnimatorState state) {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
        Debug::LogError(
            Format("AnimatorController '{0}': no layer {1} for state '{2}'", _name, layer, state.name));
        return -1;
    }
    NameMap& index = _stateIndex[static_cast<std::size_t>(layer)];
    // Names need to be unique only within their layer, so two layers may each have a state called
    // "Idle".
    if (index.find(std::string_view(state.name)) != index.end()) {
        Debug::LogError(Format("AnimatorController '{0}': state '{1}' already exists", _name, state.name));
        return -1;
    }
    auto& states = _layers[static_cast<std::size_t>(layer)].states;
    const int at = static_cast<int>(states.size());
    index.emplace(state.name, at);
    states.push_back(std::move(state));
    ++_version;
    return at;
}

void AnimatorController::AddTransition(int layer, std::string_view from, AnimatorStateTransition transition) {
    // FindState gives -1 for a bad layer as well as an unknown name, so this one check guards both
    // subscripts below. The destination is not checked here and may name a state that is added
    // later.
    const int state = FindState(layer, from);
    if (state < 0) {
        Debug::LogError(Format("AnimatorController '{0}': no state '{1}' in layer {2}", _name, from, layer));
        return;
    }
    _layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].transitions.push_back(
        std::move(transition));
    ++_version;
}

void AnimatorController::AddAnyStateTransition(int layer, AnimatorStateTransition transition) {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
        Debug::LogError(Format("AnimatorController '{0}': no layer {1}", _name, layer));
        return;
    }
    _layers[static_cast<std::size_t>(layer)].anyStateTransitions.push_back(std::move(transition));
    ++_version;
}

void AnimatorController::SetDefaultState(int layer, std::string name) {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
        Debug::LogError(Format("AnimatorController '{0}': no layer {1}", _name, layer));
        return;
    }
    // The name is stored unchecked, so the default may be chosen before its state exists;
    // resolved() looks it up.
    _layers[static_cast<std::size_t>(layer)].defaultState = std::move(name);
    ++_version;
}

int AnimatorController::FindParameter(std::string_view name) const {
    const auto it = _parameterIndex.find(name);
    return it == _parameterIndex.end() ? -1 : it->second;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(_stateIndex.size())) return -1;
    const NameMap& index = _stateIndex[static_cast<std::size_t>(layer)];
    const auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

// Turns one transition's names into indices, looking the destination up in the same layer. Unknown
// names are logged and kept as -1 instead of being dropped: without its entry, a condition on a
// misspelled parameter would no longer hold the transition back.
AnimatorController::ResolvedTransition AnimatorController::Resolve(
    int layer, const AnimatorStateTransition& transition) const {
    ResolvedTransition out;
    // Points into the controller's own vectors, which may reallocate on an edit, so the pointer is
    // good only until the next change.
    out.source = &transition;
    out.destination = FindState(layer, transition.destination);
    if (out.destination < 0) {
        Debug::LogError(Format("AnimatorController '{0}': transition to unknown state '{1}'", _name,
                               transition.destination));
    }
    for (const AnimatorCondition& condition : transition.conditions) {
        ResolvedCondition resolved;
        resolved.parameter = FindParameter(condition.parameter);
        resolved.mode = condition.mode;
        resolved.threshold = condition.threshold;
        if (resolved.parameter < 0) {
            Debug::LogError(Format("AnimatorController '{0}': condition on unknown parameter '{1}'", _name,
                                   condition.parameter));
        }
        out.conditions.push_back(resolved);
    }
    return out;
}

// Rebuilds the whole table after any change, however small. The cached version starts at -1 and
// the real one at 0, so the first call builds too. The returned reference stays the same object,
// but its contents are replaced on a rebuild.
const std::vector<AnimatorController::ResolvedLayer>& AnimatorController::resolved() const {
    if (_resolvedVersion == _version) return _resolved;
    _resolvedVersion = _version;
    _resolved.clear();
    for (std::size_t l = 0; l < _layers.size(); ++l) {
        const AnimatorControllerLayer& layer = _layers[l];
        const int li = static_cast<int>(l);
        ResolvedLayer out;
        if (!layer.states.empty()) {
            // With states Idle and Run, no default name gives 0, "Run" gives 1, and "Rnu" is
            // logged and falls back to 0. A layer without states keeps -1.
            out.defaultState = layer.defaultState.empty() ? 0 : FindState(li, layer.defaultState);
            if (out.defaultState < 0) {
                Debug::LogError(Format("AnimatorController '{0}': unknown default state '{1}'", _name,
                                       layer.defaultState));
                out.defaultState = 0;
            }
        }
        for (const AnimatorStateTransition& t : layer.anyStateTransitions)
            out.anyState.push_back(Resolve(li, t));
        // One entry is pushed per state, even one without transitions, so state indices from
        // FindState fit this list too.
        for (const AnimatorState& state : layer.states) {
            ResolvedState rs;
            for (const AnimatorStateTransition& t : state.transitions)
                rs.transitions.push_back(Resolve(li, t));
            out.states.push_back(std::move(rs));
        }
        _resolved.push_back(std::move(out));
    }
    return _resolved;
}

}  // namespace eng
