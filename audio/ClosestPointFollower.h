#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audio/PlaySoundOutcome.h"
#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"

namespace eng {
class Collider;
class Collider2D;
class GameObject;
class SphereCollider;
class Transform;
}  // namespace eng

namespace audio {

class SoundGroup;

/// An ambient sound's follower: a trigger sphere as large as the group's range. When the listener
/// follower enters it, the group plays once at (or attached to) the ambient object; when it leaves,
/// the object's voices of the group stop. In closest-point mode it keeps itself, and the voice it
/// played, at the point of the object's colliders nearest the listener (moved by the manager's
/// follower pass). It destroys itself once its object is destroyed or deactivated.
class ClosestPointFollower : public eng::MonoBehaviour {
    ENG_COMPONENT(ClosestPointFollower, eng::MonoBehaviour,
                  eng::ExecOrder(SoundloomScriptOrder::kAmbientSound))
public:
    eng::Ref<eng::Transform> target;
    eng::Ref<eng::GameObject> targetObject;
    std::string soundGroupName;
    bool followCaller = false;
    bool listenerInside = false;
    bool hasPlayed = false;
    bool gaveUpLoading = false;
    bool useClosestPoint = false;
    std::vector<eng::Ref<eng::Collider>> colliders;
    std::vector<eng::Ref<eng::Collider2D>> colliders2D;
    eng::Vector3 lastListenerPosition{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    std::optional<PlaySoundOutcome> playOutcome;

    void Init(eng::Ref<eng::Transform> followed, std::string_view groupName, bool follow, bool closestPoint,
              bool useTopCollider, bool useChildColliders, float radius);
    /// Moves the follower to the closest point; 1 when it computed a new one, 0 otherwise.
    int UpdatePosition();
    /// The trigger sphere, added (as a trigger) on first use.
    eng::Ref<eng::SphereCollider> TriggerSphere();

protected:
    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(eng::Ref<eng::Collider> other) override;
    void OnTriggerExit(eng::Ref<eng::Collider> other) override;

private:
    bool IsListenerFollower(const eng::Ref<eng::Collider>& other) const;
    /// Plays, waits or gives up by the group's load state.
    void PlayWhenLoaded();
    void Play();

    eng::Ref<eng::SphereCollider> _triggerSphere;
    eng::Ref<SoundGroup> _cachedGroup;
    // The position of each collider's transform at its last use, by list index.
    std::vector<eng::Vector3> _colliderPositions;
    std::vector<eng::Vector3> _collider2DPositions;
};

}  // namespace audio
