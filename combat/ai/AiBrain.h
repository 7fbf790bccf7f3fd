#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "character/CharacterLinkedBehaviours.h"
#include "combat/ai/AiAction.h"
#include "combat/ai/AiDecision.h"
#include "combat/ai/AiExecOrder.h"
#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "foundation/SerializedList.h"

namespace combat {

class AiBrain;

/// One transition of a state: the decision asked every frame, and the state to go to on each answer
/// (empty: stay).
class AiTransition {
public:
    eng::Ref<AiDecision> Decision;
    std::string TrueState;
    std::string FalseState;
    ENG_RECORD_FIELDS(Decision, TrueState, FalseState)
};

class AiActionsList : public foundation::SerializedList<eng::Ref<AiAction>> {};
class AiTransitionsList : public foundation::SerializedList<AiTransition> {};

/// A named state of a brain: its actions run every frame, then its transitions are decided.
class AiState {
public:
    std::string StateName;
    AiActionsList Actions;
    AiTransitionsList Transitions;
    ENG_RECORD_FIELDS(StateName, Actions, Transitions)

    virtual ~AiState() = default;
    AiState() = default;
    AiState(const AiState&) = default;
    AiState& operator=(const AiState&) = default;
    AiState(AiState&&) = default;
    AiState& operator=(AiState&&) = default;

    virtual void SetBrain(eng::Ref<AiBrain> brain);
    /// The actions, then the transitions.
    virtual void UpdateState();
    /// The enter hooks of the actions, then of the transitions' live decisions.
    virtual void EnterState();
    virtual void ExitState();
    /// Each live action in order; an empty or destroyed entry logs an error and is passed over.
    virtual void PerformActions();
    /// Asks every live decision in order, even after one has moved the brain to another state.
    virtual void EvaluateTransitions();

    eng::Ref<AiBrain> Brain() const { return _brain; }

private:
    eng::Ref<AiBrain> _brain;
};

/// The data-driven mind of an enemy: named states, the first of which is current after Start. Each frame
/// the current state acts and decides; a transition exits the old state, resets the time in state and
/// enters the new one within the deciding frame. The character disables it when it dies.
class AiBrain : public eng::MonoBehaviour, public character::IAiBrain {
    ENG_COMPONENT(AiBrain, eng::MonoBehaviour, eng::ExecOrder(kAiExecOrder))
public:
    /// The first entry is the initial state.
    std::vector<AiState> States;
    /// While false the brain does nothing.
    bool BrainActive = true;
    /// Seconds in the current state, in scaled time.
    float TimeInThisState = 0.0f;
    /// Chosen by decisions; aimed at, moved towards and shot at by actions.
    eng::Ref<eng::Transform> Target;
    ENG_FIELDS(States, BrainActive, TimeInThisState, Target)

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Leaves the current state for the named one; the current state's own name does nothing, and so
    /// does any name while there is no current state.
    virtual void TransitionToState(std::string_view newStateName);
    virtual void ResetTimeInState();
    /// Initialization of every decision of the object.
    virtual void InitializeDecisions();
    /// The first state of that name, or null after logging the error.
    AiState* FindState(std::string_view stateName);

    /// The running state, null before Start, with no states, or after a transition to a missing name.
    AiState* CurrentState();
    const AiState* CurrentState() const;

protected:
    /// Null clears it; otherwise a state of States.
    void SetCurrentState(const AiState* state);

private:
    // An index, so that states added later do not leave it dangling.
    int _currentIndex = -1;
    std::vector<eng::Ref<AiDecision>> _decisions;
};

}  // namespace combat
