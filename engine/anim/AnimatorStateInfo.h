#pragma once

#include <string_view>

namespace eng {

/// What a layer is playing. The names point into the controller, which outlives the animators using it.
struct AnimatorStateInfo {
    std::string_view stateName;
    std::string_view layerName;
    /// Elapsed / clip length; keeps growing past 1 on looping and non-looping clips alike.
    float normalizedTime = 0.0f;
    /// Clip length in seconds.
    float length = 0.0f;
    bool loop = false;
    /// The state's own speed.
    float speed = 1.0f;

    /// The state's name, or "Layer.State".
    bool IsName(std::string_view name) const {
        if (stateName.empty()) return false;
        if (name == stateName) return true;
        return name.size() == layerName.size() + 1 + stateName.size() && name.starts_with(layerName) &&
               name[layerName.size()] == '.' && name.ends_with(stateName);
    }
};

}  // namespace eng
