#pragma once

#include "engine/core/MonoBehaviour.h"

namespace eng {

/// Clips the drawing and the hits of everything below it to its rect.
class RectMask2D : public MonoBehaviour {
    ENG_COMPONENT(RectMask2D, MonoBehaviour)
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
