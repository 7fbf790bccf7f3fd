#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/RaycastHit2D.h"

namespace eng {
class BoxCollider2D;
class GameObject;
}  // namespace eng

namespace character {
class Health;
class TalonfieldController;
}  // namespace character

namespace combat {

/// Lets a character damage this object by landing on it: every frame a row of short rays goes up from
/// the top edge of the object's box, and a controller they hit that is entirely above that edge is
/// knocked back and damages the object.
class Stompable : public eng::MonoBehaviour {
    ENG_COMPONENT(Stompable, eng::MonoBehaviour)
public:
    enum class KnockbackStyles : std::int32_t { NoKnockback = 0, SetForce = 1, AddForce = 2 };
    static constexpr const char* kDefaultStompText = "Stomp!";

    eng::Vector2 KnockbackForce = eng::Vector2(0.0f, 15.0f);
    KnockbackStyles KnockbackStyle = KnockbackStyles::SetForce;
    /// Base damage of one stomp; the upgrade's extra stomp damage is added.
    int DamagePerStomp = 0;
    bool ResetNumberOfJumpsOnStomp = false;
    /// Flicker and invincibility given to this object's health by a stomp.
    float StompInvincibilityDuration = 0.5f;
    // Stomp detection raycasts.
    /// At least 2: the rays are spread evenly from the top-left to the top-right corner.
    int NumberOfRays = 5;
    float RaycastLength = 0.5f;
    /// Layers that can stomp.
    eng::LayerMask PlayerMask;
    /// Copied at the object on each stomp, with the object's scale.
    eng::Ref<eng::GameObject> StompEffect;
    std::string StompText = kDefaultStompText;
    ENG_FIELDS(KnockbackForce, KnockbackStyle, DamagePerStomp, ResetNumberOfJumpsOnStomp,
               StompInvincibilityDuration, NumberOfRays, RaycastLength, PlayerMask, StompEffect, StompText)

    virtual void CastRaysAbove();
    virtual void PerformStomp(eng::Ref<character::TalonfieldController> stomper);

protected:
    void Start() override;
    void Update() override;

    eng::Ref<eng::BoxCollider2D> _boxCollider;
    eng::Ref<character::Health> _health;
    eng::Vector2 _boundsTopLeftCorner = eng::Vector2::zero();
    eng::Vector2 _boundsTopRightCorner = eng::Vector2::zero();
    /// One hit per ray, made at start so the per-frame check allocates nothing.
    std::vector<eng::RaycastHit2D> _hitsStorage;
};

}  // namespace combat
