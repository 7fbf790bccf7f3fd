#pragma once

#include <string_view>

#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider;
class GameObject;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace eng

namespace audio {

/// The tiny trigger sphere that follows the audio listener. Its rigidbody (when the manager's
/// `listenerFollowerRigidbody` is on) makes the engine report its contacts with the ambient spheres.
/// Each frame it also runs the voices' occlusion casts.
class AmbientSoundFollower : public eng::MonoBehaviour {
    ENG_COMPONENT(AmbientSoundFollower, eng::MonoBehaviour,
                  eng::ExecOrder(SoundloomScriptOrder::kAmbientSound))
public:
    eng::Ref<eng::Transform> target;
    eng::Ref<eng::GameObject> targetObject;

    /// Follows `target`; the sphere gets `radius`. The name is not used.
    void Init(eng::Ref<eng::Transform> followed, std::string_view name, float radius);
    /// The trigger sphere, added (as a trigger) on first use.
    eng::Ref<eng::SphereCollider> TriggerSphere();

protected:
    // Late, so a listener moved in Update is followed in the same frame.
    void LateUpdate() override;

private:
    eng::Ref<eng::SphereCollider> _triggerSphere;
};

/// Creates and finds the followers' holder under the manager, the listener follower and the ambient
/// followers. The holder and the listener follower are found again by name when the cache is stale.
class AmbientFollowerHelper {
public:
    /// The holder under the manager, made on demand; null while not playing or without a manager.
    static eng::Ref<eng::Transform> GetFollowersHolder();
    /// The listener follower, found or made under the holder; null without a holder.
    static eng::Ref<AmbientSoundFollower> GetListenerFollower();
    /// Points the listener follower at the audio listener; false without a listener or a follower.
    static bool InitListenerFollower();
    /// Whether the listener follower exists.
    static bool ListenerFollowerExists();
    /// Whether the listener follower has its rigidbody.
    static bool ListenerFollowerHasBody();
    /// Destroys every child of the holder (the listener follower and all ambient followers).
    static void RemoveFollowerChildren();
    /// A new ambient follower under the holder (a same-named one is destroyed first), or null without
    /// a listener follower, a holder or a known group with voices.
    static eng::Ref<eng::Transform> CreateFollower(eng::Ref<eng::Transform> caller,
                                                   std::string_view followerName, std::string_view groupName,
                                                   bool followCaller, bool useClosestPoint,
                                                   bool useTopCollider, bool useChildColliders);
};

}  // namespace audio
