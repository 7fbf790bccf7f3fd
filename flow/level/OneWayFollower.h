#pragma once

#include "character/EngineEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "foundation/IEventListener.h"

namespace flow {

/// The side of its target on which a one-way follower stays; the level is played away from it.
enum class FollowModes : int { None = 0, FromLeft = 1, FromRight = 2, FromTop = 3, FromBottom = 4 };

/// Keeps an object at a distance on one side of its target and never lets it move back: the level
/// manager's blocker that stops the player from going back. It stops BoundsMargin short of the level
/// bounds' edge it moves towards (no level manager: no bounds), keeps z at 0, and on a respawn is placed
/// behind the target again, wherever that is.
class OneWayFollower : public eng::MonoBehaviour, public foundation::IEventListener<character::EngineEvent> {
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

    /// Respawn: initialises again and places the follower behind the target.
    void OnEvent(character::EngineEvent record) override;

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Takes the current position as the previous one and the level bounds, then places the follower.
    virtual void Initialization();
    /// `oneWay` refuses a coordinate that moves against the allowed direction.
    virtual void Place(bool oneWay);

    bool _hasBounds = false;
    eng::Bounds _levelBounds;
    eng::Vector2 _newPosition;
    eng::Vector2 _previousPosition;
};

}  // namespace flow
