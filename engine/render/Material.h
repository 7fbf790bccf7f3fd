#pragma once

#include "engine/core/Declare.h"
#include "engine/core/Object.h"

namespace eng {

/// A shader with its property values. Only the handle type exists so far: interface graphics keep a
/// material reference (none means the shared default interface material).
class Material : public Object {
    ENG_OBJECT(Material, Object)
public:
    Material() = default;
};

}  // namespace eng
