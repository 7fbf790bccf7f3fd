#pragma once

#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/physics2d/Collider2D.h"

namespace eng {
class Renderer;
}

namespace foundation {
class PoolableObject;
}

namespace combat {

/// A timed explosive, usually what a thrown weapon throws: from each activation it counts down,
/// flickers, then explodes (its damage area on, its sprite hidden, an explosion effect and a sound),
/// and once the area has been on long enough it ends: back to its pool, or deactivated without one.
class Bomb : public eng::MonoBehaviour {
    ENG_COMPONENT(Bomb, eng::MonoBehaviour)
public:
    /// The warning of a bomb without a damage area: the bomb's name, then this.
    static constexpr std::string_view kNoDamageAreaWarning =
        " has no damage area collider: it will not explode.";
    /// The blink period of the flicker, in seconds.
    static constexpr float kFlickerSpeed = 0.05f;

    // Explosion.
    /// Seconds from activation to the explosion.
    float TimeBeforeExplosion = 2.0f;
    /// Copied at the explosion with the bomb's position, rotation and local scale.
    eng::Ref<eng::GameObject> ExplosionEffect;
    /// Played once at the bomb's position through the platformer sound manager.
    eng::Ref<eng::AudioClip> ExplosionSfx;
    // Flicker.
    bool Flicker = true;
    /// Seconds after activation at which the flicker starts; it lasts until the explosion.
    float FlickerStartTime = 1.0f;
    // Damage area.
    /// Made a trigger and kept disabled until the explosion.
    eng::Ref<eng::Collider2D> DamageAreaCollider;
    /// Seconds the area stays on after the explosion.
    float DamageAreaActiveDuration = 1.0f;
    eng::Color FlickerColor{1.0f, 20.0f / 255.0f, 20.0f / 255.0f, 1.0f};
    ENG_FIELDS(TimeBeforeExplosion, ExplosionEffect, ExplosionSfx, Flicker, FlickerStartTime,
               DamageAreaCollider, DamageAreaActiveDuration, FlickerColor)

    void OnEnable() override;
    /// Arms the bomb; without a damage area it warns and stays unarmed.
    virtual void Initialization();
    void Update() override;
    /// Shows the bomb again with its colour back, then ends it. Hides the engine's static Destroy, which
    /// code inside the bomb calls qualified.
    virtual void Destroy();
    virtual void InstantiateExplosionEffect();
    virtual void PlayExplosionSound();
    virtual void EnableDamageArea();
    virtual void DisableDamageArea();

    /// Whether the last activation armed the bomb.
    bool Armed() const { return _armed; }

protected:
    float _timeSinceStart = 0.0f;
    eng::Ref<eng::Renderer> _renderer;
    eng::Ref<foundation::PoolableObject> _poolableObject;
    bool _flickering = false;
    bool _damageAreaActive = false;
    eng::Color _initialColor = eng::Color::white();
    bool _hasColor = false;
    bool _armed = false;
};

}  // namespace combat
