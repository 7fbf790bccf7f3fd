#pragma once

#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Animator;
class Collider2D;
}  // namespace eng

namespace flow {
class AutoRespawn;
}  // namespace flow

namespace combat {

/// A platform that shakes while a character stands on it, falls once the character has stood on it
/// for TimeBeforeFall seconds in all, and below the level is handed to its auto-respawn (or deactivated)
/// and put back at its start. The first collider on the object is the solid one whose top counts.
class FallingPlatform : public eng::MonoBehaviour {
    ENG_COMPONENT(FallingPlatform, eng::MonoBehaviour)
public:
    static constexpr std::string_view kShakingParameter = "Shaking";

    /// Seconds a character must stand on it before it falls; 0 or less never falls.
    float TimeBeforeFall = 2.0f;
    /// Units per second.
    float FallSpeed = 2.0f;
    ENG_FIELDS(TimeBeforeFall, FallSpeed)

    virtual void Initialization();
    virtual void DisableFallingPlatform();
    virtual void UpdateAnimator();
    virtual void ResetFallingPlatform();

    float Timer() const { return _timer; }
    bool Shaking() const { return _shaking; }

protected:
    void Start() override;
    void Update() override;
    void OnTriggerStay2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;
    void OnEnable() override;
    void OnDisable() override;

    eng::Ref<eng::Animator> _animator;
    bool _shaking = false;
    eng::Vector2 _newPosition = eng::Vector2::zero();
    eng::Bounds _bounds;
    eng::Ref<eng::Collider2D> _collider2D;
    eng::Vector3 _initialPosition = eng::Vector3::zero();
    float _timer = 0.0f;
    float _platformTopY = 0.0f;
    eng::Ref<flow::AutoRespawn> _autoRespawn;
    eng::Ref<flow::AutoRespawn> _reviveHooked;
    eng::DelegateToken _reviveToken;
};

}  // namespace combat
