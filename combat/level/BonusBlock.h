#pragma once

#include "engine/core/GameObject.h"  // complete for the serialised prefab
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "flow/checkpoints/IRespawnable.h"

namespace eng {
class Animator;
class Collider2D;
}  // namespace eng

namespace combat {

/// A block that releases an object each time a character bumps it from below, a set number of times.
/// Its animator shows the bump (HitParameter, true in the frame of a hit) and the spent state
/// (OffParameter).
class BonusBlock : public eng::MonoBehaviour, public flow::IRespawnable {
    ENG_COMPONENT(BonusBlock, eng::MonoBehaviour)
public:
    static constexpr const char* OffParameter = "Off";
    static constexpr const char* HitParameter = "Hit";

    eng::Ref<eng::GameObject> SpawnedObject;
    int NumberOfAllowedHits = 3;
    /// The player's respawn at the block's checkpoint restores the hits.
    bool ResetOnRespawn = false;
    /// Seconds the released object takes to rise out of the block.
    float SpawnDuration = 0.2f;
    /// Offset of the released object's end point, from the top of the block when animated.
    eng::Vector3 SpawnDestination = eng::Vector3::zero();
    bool AnimateSpawn = true;
    ENG_FIELDS(SpawnedObject, NumberOfAllowedHits, ResetOnRespawn, SpawnDuration, SpawnDestination,
               AnimateSpawn)

    int HitsLeft() const { return _hitsLeft; }

    void OnPlayerRespawn(eng::Ref<flow::Checkpoint> checkpoint,
                         eng::Ref<character::Character> player) override;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    virtual void Initialization();
    virtual void UpdateAnimator();
    void SetAnimatorBool(const char* name, bool value);

    eng::Ref<eng::Animator> _animator;
    bool _hit = false;
    int _hitsLeft = 0;
};

}  // namespace combat
