#pragma once

#include "engine/core/MonoBehaviour.h"

namespace eng {

/// Overrides the sizes a layout group reads from an object; a negative value leaves that size alone.
class LayoutElement : public MonoBehaviour {
    ENG_COMPONENT(LayoutElement, MonoBehaviour)
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
    ENG_FIELDS(ignoreLayout, minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth,
               flexibleHeight)
};

}  // namespace eng
