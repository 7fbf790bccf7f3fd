/*
 * Recomputes the follower's place from its target every frame and refuses any step that would go
 * backwards or too near the bounds' edge ahead. Each placement falls back on the last accepted
 * position, so that must be recorded before the first one. A respawn event starts the cycle again,
 * which lets the follower jump back with the player.
 */
#include "flow/level/OneWayFollower.h"

#include "engine/math/Vector3.h"
#include "flow/level/LevelManager.h"
#include "foundation/EventManager.h"

namespace flow {

void OneWayFollower::OnEnable() { foundation::EventManager::AddListener<character::EngineEvent>(*this); }

void OneWayFollower::OnDisable() { foundation::EventManager::RemoveListener<character::EngineEvent>(*this); }

void OneWayFollower::Start() { Initialization(); }

void OneWayFollower::Update() { Place(true); }

void OneWayFollower::OnEvent(character::EngineEvent record) {
    if (record.EventType != character::EngineEventTypes::Respawn) return;
    Initialization();
    Place(true);
}

// The current position is stored first because Place falls back on it when the bounds refuse the
// new coordinate. The bounds are copied, so a later change to the level's bounds is seen only
// after the next initialization.
void OneWayFollower::Initialization() {
    const eng::Vector3 at = transform()->position();
    _previousPosition = {at.x, at.y};
    _hasBounds = LevelManager::HasInstance();
    if (_hasBounds) _levelBounds = LevelManager::Instance()->LevelBounds;
    Place(false);
}

void OneWayFollower::Place(bool oneWay) {
    if (Target == nullptr) return;
    const eng::Vector3 target = Target->position();
    _newPosition = {target.x, target.y};
    const eng::Vector3 min = _levelBounds.min();
    const eng::Vector3 max = _levelBounds.max();
    // Half the object's size is added so that, for a centred object, Distance is measured from its
    // near edge.
    const float alongX = Distance + ObjectWidth / 2.0f;
    const float alongY = Distance + ObjectHeight / 2.0f;
    // A coordinate closer than the margin to the stop edge, or past it, keeps the previous one.
    switch (FollowMode) {
        case FollowModes::None:
            break;
        case FollowModes::FromLeft:
            // With Distance 5 and ObjectWidth 5, a target at x 20 puts the follower at 12.5. If
            // the target returns to 18, the candidate 10.5 is refused and 12.5 stays.
            _newPosition.x = target.x - alongX;
            if ((oneWay && _newPosition.x < _previousPosition.x) ||
                (_hasBounds && max.x - _newPosition.x < BoundsMargin)) {
                _newPosition.x = _previousPosition.x;
            }
            break;
        case FollowModes::FromRight:
            _newPosition.x = target.x + alongX;
            if ((oneWay && _newPosition.x > _previousPosition.x) ||
                (_hasBounds && _newPosition.x - min.x < BoundsMargin)) {
                _newPosition.x = _previousPosition.x;
            }
            break;
        case FollowModes::FromTop:
            _newPosition.y = target.y + alongY;
            if ((oneWay && _newPosition.y > _previousPosition.y) ||
                (_hasBounds && _newPosition.y - min.y < BoundsMargin)) {
                _newPosition.y = _previousPosition.y;
            }
            break;
        case FollowModes::FromBottom:
            _newPosition.y = target.y - alongY;
            if ((oneWay && _newPosition.y < _previousPosition.y) ||
                (_hasBounds && max.y - _newPosition.y < BoundsMargin)) {
                _newPosition.y = _previousPosition.y;
            }
            break;
    }
    transform()->SetPosition({_newPosition.x, _newPosition.y, 0.0f});
    _previousPosition = _newPosition;
}

}  // namespace flow
