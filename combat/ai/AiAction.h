#pragma once

#include "combat/ai/AiExecOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace combat {

class AiBrain;

/// Work a brain state does every frame while it is current. A component beside the brain; Start finds
/// the brain, then runs Initialization.
class AiAction : public eng::MonoBehaviour {
    ENG_COMPONENT(AiAction, eng::MonoBehaviour, eng::ExecOrder(kAiExecOrder))
public:
    virtual void PerformAction() = 0;
    void Start() override;
    virtual void Initialization() {}
    /// Run when a state listing this action is entered (never for the brain's initial state at Start).
    virtual void OnEnterState() {}
    virtual void OnExitState() {}

    eng::Ref<AiBrain> Brain() const { return _brain; }

protected:
    eng::Ref<AiBrain> _brain;
};

}  // namespace combat
