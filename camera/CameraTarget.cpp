/*
 * Each read of a live transform refreshes the cached position that later reads fall back on.
 */
#include "camera/CameraTarget.h"

#include "engine/core/Transform.h"

namespace camera {

eng::Vector3 CameraTarget::Position() {
    if (const eng::Transform* followed = FollowedTransform.Get()) lastPosition = followed->position();
    return lastPosition;
}

}  // namespace camera
