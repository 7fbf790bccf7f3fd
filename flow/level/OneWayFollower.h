#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace flow {

/// The side of its target on which a one-way follower stays; the level is played away from it.
enum class FollowModes : int { None = 0, FromLeft = 1, FromRight = 2, FromTop = 3, FromBottom = 4 };

/// Keeps an object at a distance on one side of its target and never lets it move back: the level
/// manager's blocker that stops the player from going back.
class OneWayFollower : public eng::MonoBehaviour {
    ENG_COMPONENT(OneWayFollower, eng::MonoBehaviour)
public:
    float Distance = 0.0f;
    eng::Ref<eng::Transform> Target;
    FollowModes FollowMode = FollowModes::None;
    float ObjectWidth = 0.0f;
    float ObjectHeight = 0.0f;
    /// Margin kept from the level bounds.
    float BoundsMargin = 0.0f;
    ENG_FIELDS(Distance, Target, FollowMode, ObjectWidth, ObjectHeight, BoundsMargin)
};

}  // namespace flow
