#pragma once

#include <string>

#include "audio/AudioConstants.h"
#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace audio {

/// Makes its object give off a sound group while the audio listener is within the group's range. On
/// enable it creates a ClosestPointFollower under the manager's holder; the follower plays and stops
/// the group as the listener enters and leaves its sphere.
class AmbientSound : public eng::MonoBehaviour {
    ENG_COMPONENT(AmbientSound, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kAmbientSound))
public:
    std::string soundGroupName{text::kNoSelectionName};
    /// The voice follows the object while it plays.
    bool followCaller = false;
    /// The voice sits at the point of the object's colliders closest to the listener (over
    /// `followCaller`).
    bool useClosestColliderPosition = false;
    /// The object's own collider counts for the closest point.
    bool useTopCollider = true;
    /// The colliders of the object's direct children count too.
    bool useChildColliders = false;
    /// The follower made for this component (for diagnosis only).
    eng::Ref<eng::Transform> runtimeFollower;
    ENG_FIELDS(soundGroupName, followCaller, useClosestColliderPosition, useTopCollider, useChildColliders,
               runtimeFollower)

    /// The follower's name: object, group and this component's instance id, so it is unique.
    std::string FollowerName() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace audio
