#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class Collider2D;
class GameObject;
}  // namespace eng

namespace combat {

/// A pickup that slows time: any character touching it runs time at TimeSpeed for Duration real
/// seconds while the interface shows its time splash. The object stays active, renderer and collider
/// off, until the effect ends, then deactivates.
class TimeModifier : public eng::MonoBehaviour {
    ENG_COMPONENT(TimeModifier, eng::MonoBehaviour)
public:
    /// Copied at the item's pose when touched.
    eng::Ref<eng::GameObject> PickEffect;
    /// The time scale asked for.
    float TimeSpeed = 0.5f;
    /// How long, in real seconds.
    float Duration = 1.0f;
    ENG_FIELDS(PickEffect, TimeSpeed, Duration)

    /// Asks for the time scale, shows the splash, waits out the effect, then restores the item and
    /// deactivates it.
    virtual eng::Routine ChangeTime();

protected:
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;

    /// Duration × TimeSpeed scaled seconds: Duration real ones while time runs at TimeSpeed.
    eng::WaitForSeconds _changeTimeWait;
};

}  // namespace combat
