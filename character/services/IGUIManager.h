#pragma once

#include <string>

namespace character {

/// What character code calls on the scene's interface manager (implemented by the game flow's
/// GUIManager).
class IGUIManager {
public:
    virtual ~IGUIManager() = default;
    /// Updates the heads-up health bars that belong to `playerID`.
    virtual void UpdateHealthBar(float currentHealth, float minHealth, float maxHealth,
                                 std::string playerID) = 0;
    /// Shows or hides the jetpack bars of `playerID`.
    virtual void SetJetpackBar(bool state, std::string playerID) = 0;
    /// Updates the jetpack bars of `playerID` with the fuel left.
    virtual void UpdateJetpackBar(float currentFuel, float minFuel, float maxFuel, std::string playerID) = 0;
};

}  // namespace character
