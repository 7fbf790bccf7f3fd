#pragma once

#include "character/EngineEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "foundation/IEventListener.h"

namespace demo {

/// Plays the camera's screen transitions at the level's edges: the enter transition when the level
/// starts, the exit transition when it ends. Does nothing while the scene has no TransitionsFX.
class TransitionStarter : public eng::MonoBehaviour,
                          public foundation::IEventListener<character::EngineEvent> {
    ENG_COMPONENT(TransitionStarter, eng::MonoBehaviour)
public:
    void OnEvent(character::EngineEvent record) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace demo
