#pragma once

#include "combat/ai/AiExecOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace combat {

class AiBrain;

/// The answer a transition of a brain state asks for every frame. A component beside the brain; Start
/// finds the brain, then runs Initialization.
class AiDecision : public eng::MonoBehaviour {
    ENG_COMPONENT(AiDecision, eng::MonoBehaviour, eng::ExecOrder(kAiExecOrder))
public:
    virtual bool Decide() = 0;
    void Start() override;
    virtual void Initialization() {}
    /// Run when a state whose transitions ask this decision is entered (never for the initial state).
    virtual void OnEnterState() {}
    virtual void OnExitState() {}

    eng::Ref<AiBrain> Brain() const { return _brain; }

protected:
    eng::Ref<AiBrain> _brain;
};

}  // namespace combat
