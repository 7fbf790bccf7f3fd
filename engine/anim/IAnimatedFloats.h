#pragma once

#include <string_view>

namespace eng {

/// A component whose named float properties clips may animate; the animator calls it with the sampled
/// value of every curve bound to a property name.
class IAnimatedFloats {
public:
    virtual ~IAnimatedFloats() = default;
    virtual void SetAnimatedFloat(std::string_view property, float value) = 0;
};

}  // namespace eng
