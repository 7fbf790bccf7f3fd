#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace waves {

class Killable;

/// Stands on a collider object below a killable and passes its hits on, so a hit on the child counts
/// as a hit on the killable. Without an authored `killable` it takes the one on its direct parent at
/// the first message; when there is none it reports once and ignores every later message.
class KillableChildCollision : public eng::MonoBehaviour {
    ENG_COMPONENT(KillableChildCollision, eng::MonoBehaviour)
public:
    /// The killable the hits count for; none until resolved.
    eng::Ref<Killable> killable;
    /// Cleared once no killable could be found.
    bool isValid = true;
    ENG_FIELDS(killable, isValid);

protected:
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Ref<eng::Collider> other) override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) override;

private:
    Killable* Target();
};

/// Stands on a renderer object below a killable and passes its visibility changes on, finding the
/// killable as KillableChildCollision does.
class KillableChildVisibility : public eng::MonoBehaviour {
    ENG_COMPONENT(KillableChildVisibility, eng::MonoBehaviour)
public:
    eng::Ref<Killable> killable;
    bool isValid = true;
    ENG_FIELDS(killable, isValid);

protected:
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    Killable* Target();
};

}  // namespace waves
