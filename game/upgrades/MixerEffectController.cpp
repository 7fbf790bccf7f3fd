/*
 * Runs the shield's timed effect through the enable and disable of its object. OnEnable restarts
 * the timer, tweens two mixer parameters up and adds the dodge bonus; Update counts the lifetime
 * and deactivates the object, which brings on OnDisable to tween back and take the bonus away. The
 * mixer and UpgradeStats are both optional, and each half works without the other.
 */
#include "game/upgrades/MixerEffectController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "flow/GameManager.h"
#include "game/progress/UpgradeStats.h"
#include "game/upgrades/MixerTweens.h"

namespace game {

namespace {
namespace text {
constexpr char kOn[] = "Shield on.";
constexpr char kOff[] = "Shield off.";
}  // namespace text
constexpr float kClearValue = 10.0f;
constexpr float kShieldOff = 0.0f;
constexpr float kShieldOn = 50.0f;
}  // namespace

void MixerEffectController::TakeMixer() {
    if (mixer != nullptr) return;
    if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance(); manager != nullptr)
        mixer = manager->TargetMixer;
}

void MixerEffectController::Start() { TakeMixer(); }

void MixerEffectController::OnEnable() {
    elapsed = 0.0f;
    TakeMixer();
    if (mixer != nullptr) {
        // Set before the tweens start, because TweenMixerParameter reads its starting value from
        // the mixer: a restarted shield rises from the clear values again, not from a
        // half-finished fade.
        mixer->SetFloat(mixertexts::kMuffleParameter, kClearValue);
        mixer->SetFloat(mixertexts::kShieldParameter, kShieldOff);
        TweenMixerParameter(mixer, mixertexts::kMuffleParameter, effectValue, tweenDuration);
        TweenMixerParameter(mixer, mixertexts::kShieldParameter, kShieldOn, tweenDuration);
    }
    if (!_applied) {
        if (const eng::Ref<UpgradeStats> stats = UpgradeStats::Instance(); stats != nullptr) {
            stats->dodgeChance += 1.0f;
            // Marked only once the bonus is really added, so an enable without UpgradeStats leaves
            // OnDisable nothing to subtract. A chance of 0.25 goes to 1.25 and back to 0.25.
            _applied = true;
        }
    }
    eng::Debug::Log(text::kOn, this);
}

void MixerEffectController::OnDisable() {
    if (mixer != nullptr) {
        TweenMixerParameter(mixer, mixertexts::kMuffleParameter, kClearValue, tweenDuration);
        TweenMixerParameter(mixer, mixertexts::kShieldParameter, kShieldOff, tweenDuration);
    }
    if (_applied) {
        _applied = false;
        if (const eng::Ref<UpgradeStats> stats = UpgradeStats::Instance(); stats != nullptr)
            stats->dodgeChance -= 1.0f;
    }
    eng::Debug::Log(text::kOff, this);
}

void MixerEffectController::Update() {
    elapsed += eng::Time::deltaTime();
    if (elapsed >= lifetime) gameObject()->SetActive(false);
}

}  // namespace game
