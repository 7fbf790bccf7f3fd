#pragma once

#include <vector>

#include "character/Health.h"
#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

/// Swaps two sets of objects while the sibling health is low: every frame its current health is at or
/// below `threshold`, the first set is switched on and the second off.
class HealthThresholdSwitch : public eng::MonoBehaviour {
    ENG_COMPONENT(HealthThresholdSwitch, eng::MonoBehaviour)
public:
    int threshold = 0;
    std::vector<eng::Ref<eng::GameObject>> activateWhenLow;
    std::vector<eng::Ref<eng::GameObject>> deactivateWhenLow;
    ENG_FIELDS(threshold, activateWhenLow, deactivateWhenLow)

protected:
    void Start() override;
    void Update() override;

private:
    eng::Ref<character::Health> _health;
};

}  // namespace game
