#pragma once

#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Animator;
class Collider2D;
class GameObject;
class Renderer;
}  // namespace eng

namespace character {

class Character;
class IAutoRespawn;
class IHealthBar;
class TalonfieldController;

/// Hit points of a character or a plain object (a crate, a breakable block): damage with temporary
/// invincibility, a flicker, a sound and an effect on every hit, healing, death (points, a death force,
/// deactivation or hand-over to an auto-respawn) and revival. A dead player is handed to the level
/// manager, which decides about lives and respawn and kills it itself.
class Health : public eng::MonoBehaviour {
    ENG_COMPONENT(Health, eng::MonoBehaviour)
public:
    static constexpr const char* HelpText =
        "Add this component to an object and it'll have health, will be able to get damaged and "
        "potentially die.";
    // Trigger parameters set on the animator found at start-up, and the material colour property.
    static constexpr std::string_view DamageTrigger = "Damage";
    static constexpr std::string_view DeathTrigger = "Death";
    static constexpr std::string_view ColorProperty = "_Color";
    /// Seconds between the two colours of the hit flicker.
    static constexpr float FlickerPeriod = 0.05f;

    // Health.
    /// Current hit points; set to InitialHealth at start, on enable and on revive.
    int CurrentHealth = 0;
    /// While true, Damage does nothing.
    bool Invulnerable = false;
    int InitialHealth = 10;
    /// Upper bound of GetHealth; the value ResetHealthToMaxHealth sets.
    int MaximumHealth = 10;
    // Damage.
    /// Copied at the object's pose, without a parent, on every damage.
    eng::Ref<eng::GameObject> DamageEffect;
    /// Played once on every damage.
    eng::Ref<eng::AudioClip> DamageSfx;
    bool FlickerSpriteOnHit = true;
    /// Read by damage zones, which give such an object no knockback; health itself ignores it.
    bool ImmuneToKnockback = false;
    // Death.
    /// Copied on death with the dying object's local scale.
    eng::Ref<eng::GameObject> DeathEffect;
    /// When false, DestroyObject does nothing.
    bool DestroyOnDeath = true;
    /// Seconds between Kill and DestroyObject.
    float DelayBeforeDestruction = 0.0f;
    /// Turns the controller's collisions and the 2D collider off on death.
    bool CollisionsOffOnDeath = true;
    /// Set on the controller on death; exactly (0, 0) sets none.
    eng::Vector2 DeathForce = eng::Vector2(0.0f, 10.0f);
    /// Points added on death; 0 adds none.
    int PointsWhenDestroyed = 0;
    bool VibrateOnDeath = false;
    /// Revive moves the object back to where it stood at start-up.
    bool RespawnAtInitialLocation = false;
    ENG_FIELDS(CurrentHealth, Invulnerable, InitialHealth, MaximumHealth, DamageEffect, DamageSfx,
               FlickerSpriteOnHit, ImmuneToKnockback, DeathEffect, DestroyOnDeath, DelayBeforeDestruction,
               CollisionsOffOnDeath, DeathForce, PointsWhenDestroyed, VibrateOnDeath,
               RespawnAtInitialLocation)
    ENG_MESSAGES(DestroyObject)

    /// Invoked inside damage, with health possibly still below 0.
    eng::Delegate<> OnHit;
    /// Invoked at the end of a revive.
    eng::Delegate<> OnRevive;
    /// Invoked when the object is killed.
    eng::Delegate<> OnDeath;

    /// Finds the character, renderer, animator, controller, health bar, collider and auto-respawn,
    /// captures the position and restores InitialHealth and vulnerability.
    virtual void Initialization();
    /// Captures the renderer material's colour (only when flickering on hits).
    virtual void InitializeSpriteColor();
    /// Puts the captured colour back.
    virtual void ResetSpriteColor();
    /// Takes `damage` hit points unless invulnerable or already dead (an object whose InitialHealth is 0
    /// keeps taking damage at 0), then makes the object invulnerable for `invincibilityDuration`
    /// seconds (when positive) and flickers for `flickerDuration`; at zero a player goes to the level
    /// manager, anything else is killed.
    virtual void Damage(int damage, eng::Ref<eng::GameObject> instigator, float flickerDuration,
                        float invincibilityDuration);
    /// Death: effects, points, the controller stopped and pushed, the character dead; a non-player
    /// object is then destroyed at once or after DelayBeforeDestruction. No guard: a second call
    /// repeats everything.
    virtual void Kill();
    /// Brings a killed object back; nothing before the start-up ran.
    virtual void Revive();
    /// Deactivates the object, or hands it to its auto-respawn; nothing when DestroyOnDeath is false.
    virtual void DestroyObject();
    /// Heals, up to MaximumHealth, and shows the bar. `instigator` is not used.
    virtual void GetHealth(int health, eng::Ref<eng::GameObject> instigator);
    /// Plays DamageSfx at the object's position.
    virtual void PlayHitSfx();
    /// Back to the maximum health.
    virtual void ResetHealthToMaxHealth();
    /// The object's own health bar, and for a player the interface's bars of its player id.
    virtual void UpdateHealthBar(bool show);
    virtual void DamageDisabled();
    virtual void DamageEnabled();
    /// Waits `delay` scaled seconds, then makes the object vulnerable again.
    virtual eng::Routine EnableDamageAfterDelay(float delay);

protected:
    /// Kill's first steps: the vibration, damage off, the death effect.
    void BeginDeath();
    /// Kill's last steps, after the points: the death trigger, the controller, OnDeath, the dead
    /// condition, then destruction (a player is left to the level manager).
    void FinishDeath();
    /// The start-up: Initialization, then InitializeSpriteColor. It runs in Start, after the Awake of
    /// every component of the character.
    void Start() override;
    void OnEnable() override;

    eng::Vector3 _initialPosition = eng::Vector3::zero();
    eng::Color _initialColor;
    eng::Color _flickerColor = eng::Color32(255, 20, 20, 255);
    eng::Ref<eng::Renderer> _renderer;
    eng::Ref<Character> _character;
    eng::Ref<TalonfieldController> _controller;
    eng::Ref<IHealthBar> _healthBar;
    eng::Ref<eng::Collider2D> _collider2D;
    bool _initialized = false;
    eng::Ref<IAutoRespawn> _autoRespawn;
    eng::Ref<eng::Animator> _animator;

private:
    bool IsPlayer() const;
};

}  // namespace character
