#pragma once

namespace combat {

/// A component on a player character that a booster pickup boosts.
class IBoostReceiver {
public:
    virtual ~IBoostReceiver() = default;
    /// Applies a boost of that strength.
    virtual void Boost(float value) = 0;
};

}  // namespace combat
