/*
 * Controls the upgrade panel from opening to closing. Open shows the panel, muffles the music,
 * raises the dodge chance and schedules PauseGame; Close undoes these steps and clears the pooled
 * upgrade objects. The `_open` flag pairs the two, and `_pausedByPanel` records whether the
 * delayed pause was reached. Awake also registers the panel with the combat layer's slot, through
 * which it can be reached as an IUpgradePanel.
 */
#include "game/upgrades/UpgradePanel.h"

#include "character/EngineEvent.h"
#include "engine/core/StaticState.h"
#include "flow/GameManager.h"
#include "foundation/EventManager.h"
#include "game/pools/ObjectPool.h"
#include "game/progress/UpgradeStats.h"
#include "game/upgrades/MixerTweens.h"

namespace game {

namespace {

constexpr float kClearValue = 10.0f;

eng::Ref<UpgradePanel>& Current() {
    static eng::StaticState<eng::Ref<UpgradePanel>> current;
    return *current;
}

void RaisePauseToggle() {
    foundation::EventManager::TriggerEvent(character::EngineEvent(character::EngineEventTypes::Pause));
}

bool GamePaused() {
    const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance();
    return manager != nullptr && manager->Paused;
}

}  // namespace

eng::Ref<UpgradePanel> UpgradePanel::Instance() {
    const eng::Ref<UpgradePanel>& current = Current();
    return current != nullptr ? current : eng::Ref<UpgradePanel>();
}

void UpgradePanel::Awake() {
    Current() = eng::Ref<UpgradePanel>(this);
    combat::UpgradePanelSlot::Register(eng::Ref<combat::IUpgradePanel>(this));
}

void UpgradePanel::Start() { TakeMixer(); }

void UpgradePanel::OnDestroy() {
    const eng::Ref<UpgradePanel> self(this);
    // Cleared only if it still points here: a panel that woke later has replaced this one and must
    // stay registered. The slot below follows the same rule.
    if (Current() == self) Current() = {};
    if (combat::UpgradePanelSlot::Instance() == eng::Ref<combat::IUpgradePanel>(this))
        combat::UpgradePanelSlot::Register({});
}

void UpgradePanel::TakeMixer() {
    if (mixer != nullptr) return;
    if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance(); manager != nullptr)
        mixer = manager->TargetMixer;
}

void UpgradePanel::Open() {
    if (_open) return;
    _open = true;
    _pausedByPanel = false;
    if (panel != nullptr) panel->SetActive(true);
    Muffle();
    if (const eng::Ref<UpgradeStats> stats = UpgradeStats::Instance(); stats != nullptr)
        stats->dodgeChance += 1.0f;
    Invoke(upgradetexts::kPauseInvoke, pauseDelay);
}

void UpgradePanel::PauseGame() {
    // PauseGame is also a message others can send, so a closed panel ignores it.
    if (!_open) return;
    _pausedByPanel = true;
    RaisePauseToggle();
}

void UpgradePanel::Close() {
    if (!_open) return;
    _open = false;
    CancelInvoke(upgradetexts::kPauseInvoke);
    // The event is a toggle, so raising it when the game is already running would pause it. Both
    // conditions must hold: the panel asked for the pause and the game is still paused.
    if (_pausedByPanel && GamePaused()) RaisePauseToggle();
    _pausedByPanel = false;
    Unmuffle();
    ObjectPool::DespawnCategory(upgradetexts::kPanelPoolCategory);
    if (panel != nullptr) panel->SetActive(false);
    // Subtracting 1 instead of restoring a saved value keeps what the chosen card added: 0.2
    // becomes 1.2 on opening, 1.3 with a card of 0.1, and 0.3 here.
    if (const eng::Ref<UpgradeStats> stats = UpgradeStats::Instance(); stats != nullptr)
        stats->dodgeChance -= 1.0f;
}

void UpgradePanel::Muffle() {
    TakeMixer();
    // The shield tweens this parameter too; the later request replaces the running tween.
    TweenMixerParameter(mixer, mixertexts::kMuffleParameter, muffledValue, tweenDuration);
}

void UpgradePanel::Unmuffle() {
    TakeMixer();
    TweenMixerParameter(mixer, mixertexts::kMuffleParameter, kClearValue, tweenDuration);
}

}  // namespace game
