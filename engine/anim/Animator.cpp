/*
 * Runs one state machine per layer of a shared controller and applies the result to the components
 * of the owning object. Public calls only change parameters, weights or a pending state; Tick does
 * the work: it binds, steps the layers in order, writes sprites and curve values, then runs the IK
 * callbacks. Run-time data lives in _values and _layers, indexed like the controller's parameters
 * and layers, so both must be rebuilt by Bind when the controller or its version changes. While
 * Tick runs, a rebind is put off to its end, because state behaviours are executing from those
 * lists.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <utility>

#include "engine/anim/IAnimatedFloats.h"
#include "engine/anim/ISpriteTarget.h"
#include "engine/core/Debug.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/runtime/Format.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

namespace {

// parameters() returns a reference, so the empty answer needs an object that outlives the call;
// one static list serves all animators.
const std::vector<AnimatorControllerParameter>& NoParameters() {
    static const std::vector<AnimatorControllerParameter> none;
    return none;
}

// Used for the type-mismatch warning in Lookup. The final return covers a value outside the four
// enumerators.
const char* TypeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

}  // namespace

Animator::~Animator() = default;

// The pointer changes at once, but during a tick the binding waits for the guard in Tick, since
// Bind would destroy the behaviour that may be making this call. Outside a tick it binds
// immediately, and passing the current controller again therefore restarts everything from
// defaults.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    if (_ticking) {
        _rebindAfterTick = true;
        return;
    }
    Bind();
}

// StepLayer multiplies the speed into the accumulated layer time, where one NaN or infinity would
// stay for good. Zero and negative speeds pass the check.
void Animator::SetSpeed(float value) {
    if (!std::isfinite(value)) {
        Debug::LogError(Format("Animator on '{0}': speed must be finite, got {1}", name(), value), this);
        return;
    }
    _speed = value;
}

// The shared gate for Tick, Play and the parameter calls: a controller, an owner that is active in
// the hierarchy, and an owner that is not an asset.
bool Animator::canPlay() const {
    const GameObject* object = owner();
    return _controller != nullptr && object != nullptr && object->activeInHierarchy() && !object->isAsset();
}

// Reads the controller's own list and not _values, so it needs no binding first.
const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    return canPlay() ? _controller->parameters() : NoParameters();
}

// Compares both the pointer and the version, so replacing the controller and editing it in place
// each lead to a new binding. With no controller and nothing bound there is nothing to do.
void Animator::EnsureBound() const {
    if (_controller.get() != _bound || (_controller != nullptr && _controller->version() != _boundVersion)) {
        // Binding is run-time state of an object the engine owns; const readers may trigger it.
        auto* self = const_cast<Animator*>(this);
        // Never under a running behaviour: binding replaces the behaviour instances.
        if (_ticking) {
            // The guard at the end of Tick sees this flag and binds then; until that moment
            // callers keep working with the old _values and _layers.
            self->_rebindAfterTick = true;
        } else {
            self->Bind();
        }
    }
}

// Throws away all values, layer states and behaviour instances, then rebuilds them from the
// controller. _bound is set first because ResetToDefaults, called at the end, returns early unless
// it matches the controller. Without a controller the lists stay empty and the version is -1.
void Animator::Bind() {
    _bound = _controller.get();
    _boundVersion = _controller != nullptr ? _controller->version() : -1;
    _values.clear();
    _layers.clear();
    if (_controller == nullptr) return;
    _values.resize(_controller->parameters().size());
    const auto& layers = _controller->layers();
    _layers.resize(layers.size());
    for (std::size_t l = 0; l < layers.size(); ++l) {
        LayerRuntime& runtime = _layers[l];
        // One list per state, at the same index as the state, even for states without behaviours:
        // Enter, Update and Exit index it by state number.
        runtime.behaviours.resize(layers[l].states.size());
        for (std::size_t s = 0; s < layers[l].states.size(); ++s) {
            for (const StateBehaviourFactory& factory : layers[l].states[s].behaviours) {
                // Empty factories and null results are dropped, so the lists hold only real
                // instances and the callbacks can call through them unchecked.
                if (!factory) continue;
                std::unique_ptr<StateMachineBehaviour> behaviour = factory();
                if (behaviour != nullptr) runtime.behaviours[s].push_back(std::move(behaviour));
            }
        }
    }
    ResetToDefaults();
}

// Does nothing when a new controller is set but not yet bound, as the sizes may not match; the
// coming Bind calls this again. Behaviour instances are kept and no exit callback runs.
void Animator::ResetToDefaults() {
    if (_controller == nullptr || _bound != _controller.get()) return;
    const auto& parameters = _controller->parameters();
    // Both sizes limit the loop, because the controller's list may have changed length since
    // _values was sized.
    for (std::size_t i = 0; i < _values.size() && i < parameters.size(); ++i) {
        const AnimatorControllerParameter& p = parameters[i];
        Value& v = _values[i];
        switch (p.type) {
            case AnimatorControllerParameterType::Float:
                v.f = p.defaultFloat;
                break;
            case AnimatorControllerParameterType::Int:
                v.i = p.defaultInt;
                break;
            case AnimatorControllerParameterType::Bool:
            case AnimatorControllerParameterType::Trigger:
                v.b = p.defaultBool;
                break;
        }
    }
    const auto& resolved = _controller->resolved();
    const auto& layers = _controller->layers();
    for (std::size_t l = 0; l < _layers.size(); ++l) {
        LayerRuntime& runtime = _layers[l];
        runtime.state = resolved[l].defaultState;
        runtime.time = 0.0;
        // With this cleared, the next StepLayer goes through Enter even though the state number is
        // already set. A Play request still pending is dropped just below.
        runtime.entered = false;
        runtime.pendingState = -1;
        // The first layer starts at full weight whatever its defaultWeight says.
        runtime.weight = l == 0 ? 1.0f : layers[l].defaultWeight;
    }
}

// The switch silences warnings only; the error logs in this class go straight to Debug. Callers
// build the text before the switch is tested.
void Animator::Warn(std::string_view text) const {
    if (_logWarnings) Debug::LogWarning(text, this);
}

// Common path of every parameter getter and setter: checks that the animator can play, binds if
// needed, then matches name and type. A result of 0 or more is a valid index into _values, so
// callers need only test the sign.
int Animator::Lookup(std::string_view parameter, AnimatorControllerParameterType type,
                     const char* call) const {
    if (!canPlay()) {
        Warn(Format("Animator on '{0}' is not playing a controller: {1}('{2}') ignored", name(), call,
                    parameter));
        return -1;
    }
    EnsureBound();
    const int index = _controller->FindParameter(parameter);
    if (index < 0) {
        Warn(Format("Animator on '{0}': parameter '{1}' does not exist", name(), parameter));
        return -1;
    }
    if (index >= static_cast<int>(_values.size())) return -1;  // added while a behaviour runs: bound next
    const AnimatorControllerParameterType actual =
        _controller->parameters()[static_cast<std::size_t>(index)].type;
    // A trigger may be read as a bool but not written as one: SetBool on a trigger still warns.
    // The test compares the call name, so the text passed by GetBool must stay exactly that.
    const bool boolLike = type == AnimatorControllerParameterType::Bool &&
                          actual == AnimatorControllerParameterType::Trigger &&
                          std::string_view(call) == "GetBool";
    if (actual != type && !boolLike) {
        Warn(Format("Animator on '{0}': parameter '{1}' is a {2}, not a {3}", name(), parameter,
                    TypeName(actual), TypeName(type)));
        return -1;
    }
    return index;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = Lookup(name, AnimatorControllerParameterType::Float, "SetFloat");
    if (i >= 0) _values[static_cast<std::size_t>(i)].f = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int i = Lookup(name, AnimatorControllerParameterType::Int, "SetInteger");
    if (i >= 0) _values[static_cast<std::size_t>(i)].i = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = Lookup(name, AnimatorControllerParameterType::Bool, "SetBool");
    if (i >= 0) _values[static_cast<std::size_t>(i)].b = value;
}

// A trigger shares the bool slot of its value. It stays true over any number of frames until
// ConsumeTriggers, ResetTrigger or a reset clears it.
void Animator::SetTrigger(std::string_view name) {
    const int i = Lookup(name, AnimatorControllerParameterType::Trigger, "SetTrigger");
    if (i >= 0) _values[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = Lookup(name, AnimatorControllerParameterType::Trigger, "ResetTrigger");
    if (i >= 0) _values[static_cast<std::size_t>(i)].b = false;
}

// Reading may bind first, through Lookup, so an animator never ticked already answers with the
// controller's default values.
float Animator::GetFloat(std::string_view name) const {
    const int i = Lookup(name, AnimatorControllerParameterType::Float, "GetFloat");
    return i >= 0 ? _values[static_cast<std::size_t>(i)].f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Lookup(name, AnimatorControllerParameterType::Int, "GetInteger");
    return i >= 0 ? _values[static_cast<std::size_t>(i)].i : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Lookup(name, AnimatorControllerParameterType::Bool, "GetBool");
    return i >= 0 ? _values[static_cast<std::size_t>(i)].b : false;
}

// Only records a request on the layer; StepLayer carries it out on the next step of that layer. A
// second call for the same layer before then replaces the first.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!canPlay()) {
        Warn(Format("Animator on '{0}' is not playing a controller: Play('{1}') ignored", name(), stateName));
        return;
    }
    EnsureBound();
    int targetLayer = -1;
    int state = -1;
    const int layers = static_cast<int>(_layers.size());
    // Writes the target only on success, so a failed search leaves state at -1 and the loops below
    // can go on to the next layer.
    auto find = [&](int l, std::string_view n) {
        const int s = _controller->FindState(l, n);
        if (s >= 0) {
            targetLayer = l;
            state = s;
        }
        return s >= 0;
    };
    // A full "Layer.State" name picks its layer.
    auto findFull = [&](int l) {
        // For a layer "Base", the name "Base.Run" has 8 characters, more than 4 + 1, and a dot at
        // index 4, so "Run" is looked up. "Base." has only 5 and is rejected, as nothing follows
        // the dot.
        const std::string& layerName = _controller->layers()[static_cast<std::size_t>(l)].name;
        return stateName.size() > layerName.size() + 1 && stateName.starts_with(layerName) &&
               stateName[layerName.size()] == '.' && find(l, stateName.substr(layerName.size() + 1));
    };
    // With a given layer, the name is tried as a plain state name and then as a full one. With a
    // negative layer, plain names are tried on all layers before any full name, so a state whose
    // own name contains a dot wins. An index past the last layer finds nothing and ends in the
    // warning.
    if (layer >= 0 && layer < layers) {
        if (!find(layer, stateName)) findFull(layer);
    } else if (layer < 0) {
        for (int l = 0; l < layers && state < 0; ++l) find(l, stateName);
        for (int l = 0; l < layers && state < 0; ++l) findFull(l);
    }
    if (state < 0) {
        Warn(Format("Animator on '{0}': state '{1}' could not be found", name(), stateName));
        return;
    }
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(targetLayer)];
    runtime.pendingState = state;
    // The default argument is minus infinity, which stands for "no time given"; NaN is treated the
    // same way. The flag matters in StepLayer, where replaying the current state without a time
    // must not rewind it.
    runtime.pendingHasTime = std::isfinite(normalizedTime);
    runtime.pendingTime = runtime.pendingHasTime ? normalizedTime : 0.0f;
}

// Counts the bound run-time layers, and binds first, so an index below this count is valid for
// _layers.
int Animator::layerCount() const {
    EnsureBound();
    return static_cast<int>(_layers.size());
}

// The result is a view of the controller's string, not a copy. A bad index gives an empty view
// without a log, unlike SetLayerWeight.
std::string_view Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return _controller->layers()[static_cast<std::size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return _layers[static_cast<std::size_t>(layer)].weight;
}

// The weight is stored without clamping. ApplyClips uses it as a switch for layers after the
// first, above zero or not, and does not blend by it; a reset restores the default.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Debug::LogError(Format("Animator on '{0}': no layer {1}", name(), layer), this);
        return;
    }
    if (!std::isfinite(weight)) {
        Debug::LogError(Format("Animator on '{0}': layer weight must be finite", name()), this);
        return;
    }
    _layers[static_cast<std::size_t>(layer)].weight = weight;
}

// Every index is checked against the current controller, which during a tick may already differ
// from the bound one. Callers treat null as "no such state".
const AnimatorState* Animator::StateOf(int layer, int state) const {
    if (_controller == nullptr || layer < 0 || state < 0) return nullptr;
    const auto& layers = _controller->layers();
    if (layer >= static_cast<int>(layers.size())) return nullptr;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    return state < static_cast<int>(states.size()) ? &states[static_cast<std::size_t>(state)] : nullptr;
}

// The caller must have checked the layer against _layers. A missing state gives a default info; a
// state without a motion counts as 1 second long and not looping, the same length StepLayer uses.
AnimatorStateInfo Animator::InfoOf(int layer) const {
    AnimatorStateInfo info;
    const LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    const AnimatorState* state = StateOf(layer, runtime.state);
    if (state == nullptr) return info;
    info.stateName = state->name;
    info.layerName = _controller->layers()[static_cast<std::size_t>(layer)].name;
    info.normalizedTime = runtime.entered ? static_cast<float>(runtime.time) : 0.0f;
    info.length = state->motion != nullptr ? state->motion->effectiveLength() : 1.0f;
    info.loop = state->motion != nullptr && state->motion->loop;
    info.speed = state->speed;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (_controller == nullptr) return {};
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
        Debug::LogError(Format("Animator on '{0}': no layer {1}", name(), layer), this);
        return {};
    }
    return InfoOf(layer);
}

// ---- the frame ----

void Animator::Tick(double deltaTime) {
    // canPlay comes first, so _controller and the owner are non-null for what follows.
    if (!canPlay()) return;
    EnsureBound();
    // From here on binding is postponed. The guard object below clears the flag on every way out,
    // including the early return in the loop, and then does a rebind that was asked for meanwhile.
    _ticking = true;
    struct Done {
        Animator& self;
        ~Done() {
            self._ticking = false;
            if (self._rebindAfterTick) {
                self._rebindAfterTick = false;
                self.Bind();
            }
        }
    } done{*this};
    for (int l = 0; l < static_cast<int>(_layers.size()); ++l) {
        StepLayer(l, deltaTime);
        // A behaviour may have switched the animator off or swapped its controller.
        if (!isActiveAndEnabled() || IsPendingDestroy() || _rebindAfterTick) return;
    }
    // Clips are applied once all layers have stepped, so the pose shown belongs to the states
    // chosen this frame; the IK callbacks then run after those writes.
    ApplyClips();
    RunIKPass();
}

// Takes one of three paths: a pending Play, the first entry into the current state, or advancing
// time and testing transitions. A layer makes at most one transition per frame, and a state
// entered here gets no time added until the next step.
void Animator::StepLayer(int layer, double deltaTime) {
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    if (runtime.state < 0) return;  // a layer without states
    if (runtime.pendingState >= 0) {
        const int target = runtime.pendingState;
        // Cleared before any behaviour runs, so a Play made from a callback is kept for the next
        // step.
        runtime.pendingState = -1;
        // Playing the state already running only moves its time, if one was given; no exit or
        // enter callbacks run.
        if (runtime.entered && target == runtime.state) {
            if (runtime.pendingHasTime) runtime.time = runtime.pendingTime;
            Update(layer);
            return;
        }
        if (runtime.entered) Exit(layer);
        Enter(layer, target, runtime.pendingHasTime ? runtime.pendingTime : 0.0);
        return;
    }
    if (!runtime.entered) {
        Enter(layer, runtime.state, 0.0);
        return;
    }
    const AnimatorState* state = StateOf(layer, runtime.state);
    // Time counts in lengths of the clip, not seconds. With a length of 2, a delta of 0.5,
    // animator speed 1 and state speed 2, it grows by 0.5 * 1 * 2 / 2 = 0.5, half a pass.
    const double length = state->motion != nullptr ? state->motion->effectiveLength() : 1.0;
    runtime.time += deltaTime * static_cast<double>(_speed) * static_cast<double>(state->speed) / length;

    const auto& resolved = _controller->resolved()[static_cast<std::size_t>(layer)];
    const AnimatorController::ResolvedTransition* fired = nullptr;
    // Any-state transitions are tested before the state's own, and in both lists the first match
    // wins, so list order is priority.
    for (const auto& t : resolved.anyState) {
        // Without this test, an any-state transition whose condition stays true would re-enter its
        // own destination every frame.
        if (t.destination == runtime.state && !t.source->canTransitionToSelf) continue;
        if (ConditionsHold(t) && ExitTimeReached(t, runtime)) {
            fired = &t;
            break;
        }
    }
    if (fired == nullptr) {
        for (const auto& t : resolved.states[static_cast<std::size_t>(runtime.state)].transitions) {
            if (ConditionsHold(t) && ExitTimeReached(t, runtime)) {
                fired = &t;
                break;
            }
        }
    }
    if (fired == nullptr) {
        Update(layer);
        return;
    }
    // Copied because fired points into the controller's tables, and a behaviour called by Exit may
    // replace the controller.
    const int destination = fired->destination;
    // Cleared before the callbacks, so a trigger that a behaviour sets again in its exit or enter
    // call survives for a later transition.
    ConsumeTriggers(*fired);
    Exit(layer);
    Enter(layer, destination, 0.0);
}

// All conditions must hold; a transition without conditions passes here and depends on its exit
// time alone. A negative destination or parameter index makes it fail.
bool Animator::ConditionsHold(const AnimatorController::ResolvedTransition& transition) const {
    if (transition.destination < 0) return false;
    const auto& parameters = _controller->parameters();
    for (const auto& c : transition.conditions) {
        if (c.parameter < 0) return false;
        const Value& v = _values[static_cast<std::size_t>(c.parameter)];
        const AnimatorControllerParameterType type = parameters[static_cast<std::size_t>(c.parameter)].type;
        const bool isFloat = type == AnimatorControllerParameterType::Float;
        const bool isInt = type == AnimatorControllerParameterType::Int;
        const bool isFlag = !isFloat && !isInt;
        // Ints are converted to float to compare with the same threshold field. Flags get 0, which
        // is not used, because the numeric modes below also require a non-flag.
        const float number = isFloat ? v.f : (isInt ? static_cast<float>(v.i) : 0.0f);
        bool holds = false;
        switch (c.mode) {
            // If and IfNot hold only for bools and triggers, the other modes only for floats and
            // ints. A mode that does not fit the type is false, even IfNot and NotEqual.
            case AnimatorConditionMode::If:
                holds = isFlag && v.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = isFlag && !v.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = !isFlag && number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = !isFlag && number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = !isFlag && number == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = !isFlag && number != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorController::ResolvedTransition& transition,
                               const LayerRuntime& runtime) const {
    const AnimatorStateTransition& source = *transition.source;
    // Without an exit time the conditions alone decide.
    if (!source.hasExitTime) return true;
    const double e = source.exitTime;
    // The layer number is found from the position of runtime in _layers, so the argument must be
    // an element of that vector and not a copy.
    const AnimatorState* state = StateOf(static_cast<int>(&runtime - _layers.data()), runtime.state);
    const bool loops = state != nullptr && state->motion != nullptr && state->motion->loop;
    // Below 1 on a looping state: the fraction of the current loop; otherwise the normalised time.
    if (e < 1.0 && loops) return runtime.time - std::floor(runtime.time) >= e;
    // With an exit time of 0.75 on a looping state, time 2.8 passes (fraction 0.8) and 3.1 does
    // not (0.1). Without looping, every time from 0.75 on passes. An exit time of 1.5 waits for
    // one and a half passes, looping or not.
    return runtime.time >= e;
}

// Clears only the triggers this transition names. Values are shared by all layers, so a trigger
// used by an earlier layer is already gone when a later one tests it in the same tick.
void Animator::ConsumeTriggers(const AnimatorController::ResolvedTransition& transition) {
    const auto& parameters = _controller->parameters();
    for (const auto& c : transition.conditions) {
        if (c.parameter >= 0 && parameters[static_cast<std::size_t>(c.parameter)].type ==
                                    AnimatorControllerParameterType::Trigger) {
            _values[static_cast<std::size_t>(c.parameter)].b = false;
        }
    }
}

// The behaviour lists stay put while their calls run: binding, which remakes them, waits for the tick to end.
void Animator::Enter(int layer, int state, double time) {
    // The new state and time are stored before the info is taken, so the callbacks see the state
    // being entered. The Update at the end gives the state its first update in the same frame.
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    runtime.state = state;
    runtime.time = time;
    runtime.entered = true;
    const AnimatorStateInfo info = InfoOf(layer);
    auto& behaviours = runtime.behaviours[static_cast<std::size_t>(state)];
    for (const std::unique_ptr<StateMachineBehaviour>& behaviour : behaviours)
        detail::GuardedCall(*this, [&] { behaviour->OnStateEnter(*this, info, layer); });
    Update(layer);
}

// The info is a snapshot taken once, so each behaviour of the state receives the same values,
// whatever an earlier one changed.
void Animator::Update(int layer) {
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    const AnimatorStateInfo info = InfoOf(layer);
    auto& behaviours = runtime.behaviours[static_cast<std::size_t>(runtime.state)];
    for (const std::unique_ptr<StateMachineBehaviour>& behaviour : behaviours)
        detail::GuardedCall(*this, [&] { behaviour->OnStateUpdate(*this, info, layer); });
}

// Must run before Enter overwrites state and time: the info then still describes the state being
// left, at its final time.
void Animator::Exit(int layer) {
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    const AnimatorStateInfo info = InfoOf(layer);
    auto& behaviours = runtime.behaviours[static_cast<std::size_t>(runtime.state)];
    for (const std::unique_ptr<StateMachineBehaviour>& behaviour : behaviours)
        detail::GuardedCall(*this, [&] { behaviour->OnStateExit(*this, info, layer); });
}

// A first pass over the layers picks the sprite and notes whether there are curves; if there is
// neither, the component walk is skipped. Otherwise each component is offered the sprite and then
// the curve values.
void Animator::ApplyClips() {
    GameObject* object = owner();
    const SpriteKey* shown = nullptr;
    bool anyCurves = false;
    for (std::size_t l = 0; l < _layers.size(); ++l) {
        const LayerRuntime& runtime = _layers[l];
        // Written as a negated comparison so that a NaN weight is skipped along with zero and
        // negative ones. The first layer plays whatever its weight.
        if (l > 0 && !(runtime.weight > 0.0f)) continue;
        const AnimatorState* state = StateOf(static_cast<int>(l), runtime.state);
        if (state == nullptr || state->motion == nullptr || !runtime.entered) continue;
        const AnimationClip& clip = *state->motion;
        const float t = clip.ClipTime(runtime.time);
        // The last layer with a key wins; a layer whose clip has no key at this time leaves the
        // earlier layer's sprite in place.
        if (const SpriteKey* key = clip.SpriteAt(t)) shown = key;
        anyCurves = anyCurves || !clip.curves.empty();
    }
    if (shown == nullptr && !anyCurves) return;
    const std::vector<Component*>& components = object->components();
    // Walks by index and reads the size again each round, so no iterator is held across the setter
    // calls.
    for (std::size_t c = 0; c < components.size(); ++c) {
        if (shown != nullptr) {
            // The interface is tried first, so a component that is both kinds is set once, through
            // ISpriteTarget.
            if (auto* target = dynamic_cast<ISpriteTarget*>(components[c])) {
                target->SetSprite(shown->sprite);
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(components[c])) {
                sr->SetSprite(shown->sprite);
            }
        }
        if (!anyCurves) continue;
        auto* floats = dynamic_cast<IAnimatedFloats*>(components[c]);
        if (floats == nullptr) continue;
        // Layers in order: a later layer overrides what an earlier one wrote.
        for (std::size_t l = 0; l < _layers.size(); ++l) {
            const LayerRuntime& runtime = _layers[l];
            if (l > 0 && !(runtime.weight > 0.0f)) continue;
            const AnimatorState* state = StateOf(static_cast<int>(l), runtime.state);
            if (state == nullptr || state->motion == nullptr || !runtime.entered) continue;
            const float t = state->motion->ClipTime(runtime.time);
            for (const FloatCurveBinding& binding : state->motion->curves) {
                floats->SetAnimatedFloat(binding.property, binding.curve.Evaluate(t));
            }
        }
    }
}

// Each layer with its IK pass enabled gives one round of OnAnimatorIK calls, with the layer number
// as argument, so a behaviour is called twice when two layers enable it.
void Animator::RunIKPass() {
    const auto& layers = _controller->layers();
    for (std::size_t l = 0; l < layers.size(); ++l) {
        if (!layers[l].iKPass) continue;
        GameObject* object = owner();
        if (object == nullptr) return;
        // The receivers are collected before any is called, because a handler may add or remove
        // components while the round runs. The vector is a member so that its storage is reused.
        _targets.clear();
        for (Component* component : object->components()) {
            if (component->GetType().Overrides(Message::OnAnimatorIK)) _targets.emplace_back(component);
        }
        for (const Ref<Component>& ref : _targets) {
            // Checked just before the call, as an earlier handler may have disabled or destroyed
            // this one; a null reference also comes out of the cast as null.
            auto* behaviour = dynamic_cast<MonoBehaviour*>(ref.Get());
            if (behaviour == nullptr || behaviour->IsPendingDestroy() || !behaviour->isActiveAndEnabled())
                continue;
            const int layer = static_cast<int>(l);
            detail::GuardedCall(*behaviour, [&] { behaviour->OnAnimatorIK(layer); });
        }
        // A handler may have switched this animator off, in which case the remaining layers get no
        // round.
        if (!isActiveAndEnabled() || IsPendingDestroy()) return;
    }
}

// ---- IK ----

const Animator::IKGoal* Animator::Goal(AvatarIKGoal goal) const {
    // The enum value is the slot number, 0 to 3. A cast value such as 4 or -1 logs an error and
    // gives null, on which the setters below do nothing and the getters return zero or identity.
    const int i = static_cast<int>(goal);
    if (i < 0 || i >= static_cast<int>(_goals.size())) {
        Debug::LogError(Format("Animator on '{0}': unknown IK goal {1}", name(), i), this);
        return nullptr;
    }
    return &_goals[static_cast<std::size_t>(i)];
}

// Goals are stored as given, without clamping or a canPlay check, and ResetToDefaults leaves them
// alone, so they keep their values until set again.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float value) {
    if (IKGoal* g = Goal(goal)) g->positionWeight = value;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g != nullptr ? g->positionWeight : 0.0f;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float value) {
    if (IKGoal* g = Goal(goal)) g->rotationWeight = value;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g != nullptr ? g->rotationWeight : 0.0f;
}
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    if (IKGoal* g = Goal(goal)) g->position = position;
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g != nullptr ? g->position : Vector3::zero();
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    if (IKGoal* g = Goal(goal)) g->rotation = rotation;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g != nullptr ? g->rotation : Quaternion::identity();
}
// Like the goals, the look-at weight and position outlast a reset or a change of controller.
void Animator::SetLookAtWeight(float weight) { _lookAtWeight = weight; }
void Animator::SetLookAtPosition(const Vector3& position) { _lookAtPosition = position; }

}  // namespace eng
