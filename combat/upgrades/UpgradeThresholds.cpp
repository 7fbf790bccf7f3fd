#include "combat/upgrades/UpgradeThresholds.h"

#include <cstddef>
#include <string>

#include "combat/services/IUpgradePanel.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager
#include "engine/core/Debug.h"
#include "flow/GameManager.h"

namespace combat {

void UpgradeThresholds::Start() { _currentPoints = 0; }

void UpgradeThresholds::Update() {
    if (!flow::GameManager::HasInstance()) return;
    _currentPoints = flow::GameManager::Instance()->Points;
    // The next threshold and the one after it must both exist.
    const std::size_t following = static_cast<std::size_t>(_thresholdIndex) + 2;
    if (_thresholdIndex < 0 || following >= PointThresholds.size()) return;
    const int next = PointThresholds[following - 1];
    if (_currentPoints < next || _waiting) return;
    eng::Debug::Log(ThresholdLog + std::to_string(next), this);
    ++_thresholdIndex;
    if (Notice != nullptr) Notice->SetActive(true);
    _waiting = true;
    Invoke("OpenUpgradePanel", PanelDelay);
}

void UpgradeThresholds::OpenUpgradePanel() {
    _waiting = false;
    // Without a registered panel this is the null-reference error.
    UpgradePanelSlot::Instance()->Open();
}

}  // namespace combat
