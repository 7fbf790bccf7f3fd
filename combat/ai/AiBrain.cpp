/*
 * Runs a state machine for an AI. Each active update performs the current state's actions, then
 * asks its decisions in list order; an answer that names a state calls back into the brain, which
 * exits the old state and enters the new one. The current state is kept as an index into States.
 */
#include "combat/ai/AiBrain.h"

#include <string>

#include "combat/ai/AiAction.h"
#include "combat/ai/AiDecision.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace combat {

void AiAction::Start() {
    _brain = GetComponent<AiBrain>();
    Initialization();
}

void AiDecision::Start() {
    _brain = GetComponent<AiBrain>();
    Initialization();
}

void AiState::SetBrain(eng::Ref<AiBrain> brain) { _brain = brain; }

void AiState::UpdateState() {
    PerformActions();
    EvaluateTransitions();
}

void AiState::EnterState() {
    for (const eng::Ref<AiAction>& action : Actions) {
        if (action) action->OnEnterState();
    }
    for (const AiTransition& transition : Transitions) {
        if (transition.Decision) transition.Decision->OnEnterState();
    }
}

void AiState::ExitState() {
    for (const eng::Ref<AiAction>& action : Actions) {
        if (action) action->OnExitState();
    }
    for (const AiTransition& transition : Transitions) {
        if (transition.Decision) transition.Decision->OnExitState();
    }
}

void AiState::PerformActions() {
    // The count is read at every step: an action may change the list.
    for (int i = 0; i < Actions.Count(); ++i) {
        // One lookup per entry: this runs for every enemy every frame.
        if (AiAction* action = Actions[i].Get()) {
            action->PerformAction();
        } else {
            // The owner can be named only while the brain lives. The loop then carries on, so one
            // bad entry does not stop the remaining actions.
            const std::string owner = _brain ? _brain->gameObject()->name() : std::string();
            eng::Debug::LogError("AiBrain on " + owner + ": a state lists an empty or destroyed action",
                                 _brain.Get());
        }
    }
}

void AiState::EvaluateTransitions() {
    for (int i = 0; i < Transitions.Count(); ++i) {
        AiDecision* decision = Transitions[i].Decision.Get();
        if (decision == nullptr) continue;
        const bool answer = decision->Decide();
        // The decision may have edited the list.
        if (!_brain || i >= Transitions.Count()) continue;
        const std::string& next = answer ? Transitions[i].TrueState : Transitions[i].FalseState;
        // The name is copied because exit and enter hooks run during the transition and may change
        // the list it lives in. The loop does not stop afterwards: if one entry names Chase and a
        // later one Flee, both existing states are entered in turn and Flee remains.
        if (!next.empty()) _brain->TransitionToState(std::string(next));
    }
}

void AiBrain::Awake() {
    // Needed before the first update, since EvaluateTransitions ignores the answers of a state
    // without a brain.
    for (AiState& state : States) state.SetBrain(eng::Ref<AiBrain>(this));
    GetComponents<AiDecision>(_decisions);
}

void AiBrain::Start() {
    if (!States.empty()) SetCurrentState(&States.front());
}

void AiBrain::Update() {
    if (!BrainActive) return;
    AiState* state = CurrentState();
    if (state == nullptr) return;
    state->UpdateState();
    // Added after the update, so a state entered during a 0.02 s frame begins its own first update
    // with 0.02 on the timer.
    TimeInThisState += eng::Time::deltaTime();
}

void AiBrain::TransitionToState(std::string_view newStateName) {
    AiState* current = CurrentState();
    // Lost or never started: nothing to leave, and nothing is entered.
    if (current == nullptr) return;
    if (newStateName == current->StateName) return;
    // Exit hooks still see the old state's time, while enter hooks find it at 0.
    current->ExitState();
    ResetTimeInState();
    // An unknown name leaves no current state: the old one has already been exited, and later
    // updates and transitions return early.
    AiState* next = FindState(newStateName);
    SetCurrentState(next);
    if (next != nullptr) next->EnterState();
}

void AiBrain::ResetTimeInState() { TimeInThisState = 0.0f; }

void AiBrain::InitializeDecisions() {
    for (const eng::Ref<AiDecision>& decision : _decisions) {
        if (decision) decision->Initialization();
    }
}

AiState* AiBrain::FindState(std::string_view stateName) {
    // With duplicate names the first in the list wins.
    for (AiState& state : States) {
        if (state.StateName == stateName) return &state;
    }
    eng::Debug::LogError(
        "AiBrain on " + gameObject()->name() + ": no state named \"" + std::string(stateName) + "\"", this);
    return nullptr;
}

AiState* AiBrain::CurrentState() {
    if (_currentIndex < 0 || _currentIndex >= static_cast<int>(States.size())) return nullptr;
    return &States[static_cast<std::size_t>(_currentIndex)];
}

const AiState* AiBrain::CurrentState() const {
    if (_currentIndex < 0 || _currentIndex >= static_cast<int>(States.size())) return nullptr;
    return &States[static_cast<std::size_t>(_currentIndex)];
}

void AiBrain::SetCurrentState(const AiState* state) {
    // The pointer must point into States, as the index is its distance from the first element: the
    // third state gives 2.
    _currentIndex = state == nullptr ? -1 : static_cast<int>(state - States.data());
}

}  // namespace combat
