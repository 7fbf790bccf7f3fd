#pragma once

#include <string>

namespace eng {

/// Parameter kinds; the numbers are fixed because game code compares them.
enum class AnimatorControllerParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

/// One parameter of a controller with its default value (the field matching its type is used).
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

}  // namespace eng
