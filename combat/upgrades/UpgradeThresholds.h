#pragma once

#include <vector>

#include "engine/core/GameObject.h"  // complete for the serialised notice
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace combat {

/// Opens the upgrade panel each time the game's points reach the next threshold: the notice shows at
/// once and the panel PanelDelay seconds later. Each threshold needs one more entry after it, so the
/// last one never opens the panel. Needs a registered upgrade panel.
class UpgradeThresholds : public eng::MonoBehaviour {
    ENG_COMPONENT(UpgradeThresholds, eng::MonoBehaviour)
public:
    static constexpr const char* ThresholdLog = "Upgrade threshold reached: ";

    std::vector<int> PointThresholds;
    eng::Ref<eng::GameObject> Notice;
    /// Scaled seconds between the notice and the panel.
    float PanelDelay = 2.0f;
    ENG_FIELDS(PointThresholds, Notice, PanelDelay)
    ENG_MESSAGES(OpenUpgradePanel)

    virtual void OpenUpgradePanel();

protected:
    void Start() override;
    void Update() override;

    int _currentPoints = 0;
    int _thresholdIndex = 0;
    bool _waiting = false;
};

}  // namespace combat
