#pragma once

#include "engine/core/MonoBehaviour.h"

namespace demo {

/// Stand-in for the presentation helper that registers its object with the camera rig: at Start it
/// adds its transform as a target (influence 1 on both axes, no fade, no offset) of the scene's rails
/// when the scene has rails (the rig then follows the rails' proxy), else of the scene's rig, and does
/// nothing in a scene with neither.
class CameraTargetOnStart : public eng::MonoBehaviour {
    ENG_COMPONENT(CameraTargetOnStart, eng::MonoBehaviour)
public:
    float horizontalInfluence = 1.0f;
    float verticalInfluence = 1.0f;
    ENG_FIELDS(horizontalInfluence, verticalInfluence)

protected:
    void Start() override;
};

}  // namespace demo
