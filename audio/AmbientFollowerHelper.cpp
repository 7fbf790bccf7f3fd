/*
 * Keeps the scene objects that ambient sounds need: a holder under the manager, a small trigger
 * sphere that tracks the audio listener, and one follower per ambient sound. The helper's static
 * methods share one cached state, whose handles are looked up by name or rebuilt once they compare
 * null. InitListenerFollower has to succeed before CreateFollower, which returns null while no
 * listener follower is cached. After that, LateUpdate moves the sphere to the listener each frame.
 * RemoveFollowerChildren clears the children and the cached follower together, so the order of
 * calls starts again from InitListenerFollower.
 */
#include "audio/AmbientFollowerHelper.h"

#include "audio/AudioConstants.h"
#include "audio/ClosestPointFollower.h"
#include "audio/GameObjectUtil.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Rigidbody.h"

namespace audio {

namespace {

struct FollowerState {
    // Stays cached when the children are removed, since only the objects below it are destroyed
    // then.
    eng::Ref<eng::Transform> holder;
    eng::Ref<AmbientSoundFollower> listenerFollower;
    // Null unless the manager's setting was on when the follower was cached.
    eng::Ref<eng::Rigidbody> listenerFollowerBody;
};

// The state is a function-local static, so it is built on first use and needs no start-up order.
FollowerState& State() {
    static eng::StaticState<FollowerState> state;
    return state.get();
}

eng::Ref<eng::SphereCollider> TakeTriggerSphere(eng::Component& owner,
                                                eng::Ref<eng::SphereCollider>& cached) {
    // A collider already on the object is taken over before one is added. Either way the trigger
    // flag is set just once, when the cache is filled.
    if (cached == nullptr) {
        cached = owner.GetComponent<eng::SphereCollider>();
        if (cached == nullptr) cached = owner.gameObject()->AddComponent<eng::SphereCollider>();
        cached->SetIsTrigger(true);
    }
    return cached;
}

}  // namespace

// The listener follower.

void AmbientSoundFollower::Init(eng::Ref<eng::Transform> followed, std::string_view /*name*/, float radius) {
    target = followed;
    // The object is kept beside its transform because LateUpdate also tests whether it is active.
    // A null target clears both handles.
    targetObject = followed != nullptr ? followed->gameObject() : eng::Ref<eng::GameObject>();
    TriggerSphere()->SetRadius(radius);
    // Start where the listener is, so the next contact pass does not see the sphere at the holder.
    if (followed != nullptr) transform()->SetPosition(followed->position());
}

eng::Ref<eng::SphereCollider> AmbientSoundFollower::TriggerSphere() {
    return TakeTriggerSphere(*this, _triggerSphere);
}

void AmbientSoundFollower::LateUpdate() {
    // Runs before the early return, so the occlusion pass goes on even when the listener is
    // missing or inactive.
    SoundVariationUpdater::RunOcclusionPass();
    const eng::Transform* followed = target.Get();
    // With an inactive target the sphere stays at its last position.
    if (followed == nullptr || targetObject == nullptr || !GameObjectUtil::IsActiveInHierarchy(targetObject))
        return;
    transform()->SetPosition(followed->position());
}

// The helper.

eng::Ref<eng::Transform> AmbientFollowerHelper::GetFollowersHolder() {
    // Tested before the cache, so a holder cached earlier is not handed out once play has stopped.
    if (!eng::Application::isPlaying()) return {};
    const eng::Ref<SoundDirector> director = SoundDirector::InstanceNoLog();
    if (director == nullptr) return {};
    FollowerState& state = State();
    if (state.holder != nullptr) return state.holder;
    const eng::Ref<eng::Transform> managerTransform = director->transform();
    state.holder = managerTransform->Find(text::kFollowersHolderName);
    if (state.holder == nullptr) {
        const eng::Ref<eng::GameObject> holder =
            eng::GameObject::Create(std::string(text::kFollowersHolderName));
        holder->transform()->SetParent(managerTransform);
        // The holder takes the manager's layer, and the followers below take the holder's, so all
        // of them share one layer for collision filtering.
        holder->SetLayer(director->gameObject()->layer());
        state.holder = holder->transform();
    }
    return state.holder;
}

eng::Ref<AmbientSoundFollower> AmbientFollowerHelper::GetListenerFollower() {
    FollowerState& state = State();
    // The quick way out for later calls. Everything below, the rigidbody setting included, is
    // handled only when the cache is empty.
    if (state.listenerFollower != nullptr) return state.listenerFollower;
    const eng::Ref<eng::Transform> holder = GetFollowersHolder();
    if (holder == nullptr) return {};
    eng::Ref<eng::GameObject> object;
    // One destroyed at start-up is still a child until the end of the frame: make a new one then.
    if (const eng::Ref<eng::Transform> found = holder->Find(text::kListenerFollowerName);
        found != nullptr && !found->gameObject()->IsPendingDestroy()) {
        object = found->gameObject();
    } else {
        object = eng::GameObject::Create(std::string(text::kListenerFollowerName));
        object->transform()->SetParent(holder);
        object->SetLayer(holder->gameObject()->layer());
    }
    // An object found by name may already carry the component. Adding one without looking would
    // leave two followers on it.
    state.listenerFollower = object->GetComponent<AmbientSoundFollower>();
    if (state.listenerFollower == nullptr)
        state.listenerFollower = object->AddComponent<AmbientSoundFollower>();
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    if (director != nullptr && director->listenerFollowerRigidbody) {
        eng::Ref<eng::Rigidbody> body = object->GetComponent<eng::Rigidbody>();
        if (body == nullptr) body = object->AddComponent<eng::Rigidbody>();
        // The body is there for contact reports. With gravity on, physics would pull the sphere
        // down between the position updates.
        body->useGravity = false;
        state.listenerFollowerBody = body;
    }
    return state.listenerFollower;
}

bool AmbientFollowerHelper::InitListenerFollower() {
    const eng::Ref<eng::Transform> listener = SoundDirector::ListenerTransform();
    if (listener == nullptr) return false;
    const eng::Ref<AmbientSoundFollower> follower = GetListenerFollower();
    if (follower == nullptr) return false;
    // Calling this again is fine: it reuses the cached follower and only sets its target, radius
    // and position anew.
    follower->Init(listener, text::kNoSelectionName, 0.01f);
    return true;
}

bool AmbientFollowerHelper::ListenerFollowerExists() { return State().listenerFollower != nullptr; }

bool AmbientFollowerHelper::ListenerFollowerHasBody() { return State().listenerFollowerBody != nullptr; }

void AmbientFollowerHelper::RemoveFollowerChildren() {
    const eng::Ref<eng::Transform> holder = GetFollowersHolder();
    if (holder == nullptr) return;
    GameObjectUtil::DestroyChildren(holder);
    // Destroying is deferred: forget the follower now so the next use makes a new one.
    State().listenerFollower = {};
    State().listenerFollowerBody = {};
}

eng::Ref<eng::Transform> AmbientFollowerHelper::CreateFollower(eng::Ref<eng::Transform> caller,
                                                               std::string_view followerName,
                                                               std::string_view groupName, bool followCaller,
                                                               bool useClosestPoint, bool useTopCollider,
                                                               bool useChildColliders) {
    // Tests only the cache and does not create the listener follower, so the caller must run
    // InitListenerFollower first.
    if (!ListenerFollowerExists()) return {};
    const eng::Ref<eng::Transform> holder = GetFollowersHolder();
    if (holder == nullptr) return {};
    const eng::Ref<SoundGroup> group = SoundDirector::FindGroup(groupName, true);
    if (group == nullptr || group->voices.empty() || group->voices.front() == nullptr) return {};
    const eng::Ref<eng::AudioSource> source = group->voices.front()->GetComponent<eng::AudioSource>();
    // The first voice alone sets the radius for the whole group: if its source reaches 30 units,
    // the sphere gets 30, whatever the other voices have. Without a source it is 0.
    const float radius = source != nullptr ? source->maxDistance() : 0.0f;

    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(std::string(followerName));
    // The new object is not under the holder yet, so a match here can only be an older follower.
    // Parenting first could make the lookup find the new one and destroy it.
    if (const eng::Ref<eng::Transform> old = holder->Find(followerName); old != nullptr) {
        eng::Object::Destroy(old->gameObject());
    }
    object->transform()->SetParent(holder);
    object->SetLayer(holder->gameObject()->layer());
    const eng::Ref<ClosestPointFollower> follower = object->AddComponent<ClosestPointFollower>();
    // Init comes last, when the follower already has its parent and layer.
    follower->Init(caller, groupName, followCaller, useClosestPoint, useTopCollider, useChildColliders,
                   radius);
    return object->transform();
}

}  // namespace audio
