#pragma once

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics2d/Collider2D.h"

namespace foundation {
class PoolableObject;
}

namespace game {

/// A pooled explosive: `fuseTime` scaled seconds after each enabling its damage area switches on and
/// its blast effect appears; `blastDuration` later it goes back to its pool (or, without a poolable
/// component, deactivates itself once). Without `blastArea` it warns once and disables itself.
class TimedExplosive : public eng::MonoBehaviour {
    ENG_COMPONENT(TimedExplosive, eng::MonoBehaviour)
public:
    static constexpr const char* NoAreaLineStart = "TimedExplosive: ";
    static constexpr const char* NoAreaLineEnd = " has no blast area; it will not explode.";

    // Explosion.
    float fuseTime = 2.0f;
    eng::Ref<eng::GameObject> blastEffect;
    // Damage area.
    eng::Ref<eng::Collider2D> blastArea;
    float blastDuration = 1.0f;
    ENG_FIELDS(fuseTime, blastEffect, blastArea, blastDuration)

    /// Arms the fuse: the area a disabled trigger, the poolable lifetime 0, the fuse at 0.
    void Prime();

    float FuseElapsed() const { return _fuseElapsed; }
    bool Blasted() const { return _blasted; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _fuseElapsed = 0.0f;
    eng::Ref<foundation::PoolableObject> _poolable;
    bool _blasted = false;
    bool _removed = false;
};

}  // namespace game
