#pragma once

#include "engine/core/Ref.h"
#include "engine/core/StaticState.h"

namespace combat {

/// The game's upgrade panel as the upgrade pickups and the point thresholds open and close it.
class IUpgradePanel {
public:
    virtual ~IUpgradePanel() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

/// The scene's upgrade panel: the slot the game layer's panel fills as it wakes and leaves when it is
/// destroyed. Once the registered panel is destroyed the slot reads null. Per-run state, emptied by the
/// static-state reset.
class UpgradePanelSlot {
public:
    /// Makes `panel` the scene's panel (null empties the slot).
    static void Register(eng::Ref<IUpgradePanel> panel) { Registered() = panel; }
    /// The registered panel while it lives, else null.
    static eng::Ref<IUpgradePanel> Instance() {
        const eng::Ref<IUpgradePanel>& panel = Registered();
        return panel != nullptr ? panel : eng::Ref<IUpgradePanel>();
    }

private:
    static eng::Ref<IUpgradePanel>& Registered() {
        static eng::StaticState<eng::Ref<IUpgradePanel>> panel;
        return *panel;
    }
};

}  // namespace combat
