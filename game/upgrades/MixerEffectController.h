#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

/// The shield's effect on the shield object: while active the player cannot be hit (+1 dodge chance)
/// and the sound is muffled through two mixer parameters; it switches its object off after `lifetime`.
///
/// The dodge bonus is paired: added once per enable and removed by the matching disable, so a re-pick
/// (off, then on) never stacks it. The mixer is taken from the game manager when none is set, also for
/// an enable before Start; without one the mixer steps are skipped.
class MixerEffectController : public eng::MonoBehaviour {
    ENG_COMPONENT(MixerEffectController, eng::MonoBehaviour)
public:
    eng::Ref<eng::AudioMixer> mixer;
    float effectValue = 1500.0f;
    float tweenDuration = 0.3f;
    float lifetime = 5.0f;
    float elapsed = 0.0f;
    ENG_FIELDS(mixer, effectValue, tweenDuration, lifetime, elapsed)

    /// Whether this effect's dodge bonus is applied now.
    bool BonusApplied() const { return _applied; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void TakeMixer();
    bool _applied = false;  // run-time state
};

}  // namespace game
