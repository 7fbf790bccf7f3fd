#pragma once

namespace character {

/// A bar showing an object's health. Health finds it on its own object and calls UpdateBar on every
/// change of health; `show` asks a bar that is not always visible to appear for a while.
class IHealthBar {
public:
    virtual ~IHealthBar() = default;
    virtual void UpdateBar(float currentHealth, float minHealth, float maxHealth, bool show) = 0;
};

}  // namespace character
