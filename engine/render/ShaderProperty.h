#pragma once

#include <string>

#include "engine/math/Vector4.h"

namespace eng {

enum class ShaderPropertyType { Color, Vector, Float, Range, Int, Texture };

/// One property a shader declares. Colours and vectors default to `defaultValue`, floats, ranges and
/// ints to its x; textures to the built-in texture named by `defaultTexture`: "white", "black", "gray"
/// or "bump" (a flat normal). Any other name, the empty one included, means white.
struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue;
    std::string defaultTexture = "white";
};

}  // namespace eng
