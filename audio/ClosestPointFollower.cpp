/*
 * Turns a listener's entry into a trigger sphere into one play of a sound group, and its exit into
 * a stop. Init must come before Start, because Start looks the group up by the name Init stored.
 * Trigger callbacks set the listenerInside, hasPlayed and gaveUpLoading flags, and LateUpdate
 * reads them to retry a play whose clips were still loading. Position has two sources: LateUpdate
 * copies the target's position in plain mode, while UpdatePosition, reached through registration
 * with SoundDirector, places the object in closest-point mode.
 */
#include "audio/ClosestPointFollower.h"

#include <string>

#include "audio/AmbientFollowerHelper.h"
#include "audio/AudioConstants.h"
#include "audio/GameObjectUtil.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Colliders.h"

namespace audio {

// Looks for a sphere already on the object before adding one, and keeps the reference so that
// later calls skip the search. A sphere that was found is also switched to a trigger.
eng::Ref<eng::SphereCollider> ClosestPointFollower::TriggerSphere() {
    if (_triggerSphere == nullptr) {
        _triggerSphere = GetComponent<eng::SphereCollider>();
        if (_triggerSphere == nullptr) _triggerSphere = gameObject()->AddComponent<eng::SphereCollider>();
        _triggerSphere->SetIsTrigger(true);
    }
    return _triggerSphere;
}

// The target and radius are stored before the null check, so a null target still leaves a sized
// sphere; the next LateUpdate then destroys the object. Lists are cleared first, so a repeated
// call does not pile up colliders.
void ClosestPointFollower::Init(eng::Ref<eng::Transform> followed, std::string_view groupName, bool follow,
                                bool closestPoint, bool useTopCollider, bool useChildColliders,
                                float radius) {
    target = followed;
    targetObject = followed != nullptr ? followed->gameObject() : eng::Ref<eng::GameObject>();
    TriggerSphere()->SetRadius(radius);
    soundGroupName = std::string(groupName);
    followCaller = follow;
    colliders.clear();
    colliders2D.clear();
    _colliderPositions.clear();
    _collider2DPositions.clear();
    if (target == nullptr) return;
    const eng::Vector3 targetPosition = target->position();
    // Start at the object, so the next contact pass does not see the sphere at the holder.
    transform()->SetPosition(targetPosition);
    // A 3D collider first, else a 2D one.
    const auto take = [&](const eng::Transform& t) {
        if (const eng::Ref<eng::Collider> c = t.GetComponent<eng::Collider>(); c != nullptr) {
            colliders.push_back(c);
            // Pushed together with the collider, because NearestPoint pairs the two lists by
            // index. The value is the target's position even for a child's collider, so a child
            // placed elsewhere counts as moved on its first pass.
            _colliderPositions.push_back(targetPosition);
        } else if (const eng::Ref<eng::Collider2D> c2 = t.GetComponent<eng::Collider2D>(); c2 != nullptr) {
            colliders2D.push_back(c2);
            _collider2DPositions.push_back(targetPosition);
        }
    };
    if (useTopCollider) take(*target);
    if (useChildColliders) {
        // Direct children only; colliders deeper in the hierarchy are not collected.
        for (int i = 0; i < target->childCount(); ++i) take(*target->GetChild(i));
    }
    if (const eng::Ref<eng::Transform> listener = SoundDirector::ListenerTransform(); listener != nullptr) {
        lastListenerPosition = listener->position();
    }
    if (closestPoint && colliders.empty() && colliders2D.empty()) {
        eng::Debug::Log(std::string(text::kNoClosestColliderBefore) + target->gameObject()->name() +
                        std::string(text::kNoClosestColliderAfter));
        // Leaves before useClosestPoint is set, so a new follower without colliders stays in plain
        // mode and LateUpdate keeps it on the target.
        return;
    }
    useClosestPoint = closestPoint;
    if (useClosestPoint) SoundDirector::RegisterFollower(eng::Ref<ClosestPointFollower>(this));
}

// A group that is not found leaves the cache null, and playing then skips the load-state check.
void ClosestPointFollower::Start() { _cachedGroup = SoundDirector::FindGroup(soundGroupName, false); }

namespace {

// Picks the candidate nearest the listener among the colliders that take part; false when none does
// (or the only collider does not).
template <class C, class PointOf>
bool NearestPoint(const std::vector<eng::Ref<C>>& list, std::vector<eng::Vector3>& positions,
                  const eng::Vector3& listener, bool listenerMoved, PointOf pointOf, eng::Vector3& best) {
    bool found = false;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const C* collider = list[i].Get();
        if (collider == nullptr) continue;
        const eng::Vector3 position = collider->transform()->position();
        // With a still listener, a collider whose transform has not moved sits out. Once the
        // listener moves, all live colliders are measured again.
        if (!listenerMoved && position == positions[i]) {
            if (list.size() == 1) return false;
            continue;
        }
        const eng::Vector3 candidate = pointOf(*collider);
        positions[i] = position;
        // Squared distances keep the same order without a square root: candidates 3 and 4 units
        // away compare as 9 and 16, and the first wins. On a tie the earlier collider stays.
        const float distance = (candidate - listener).sqrMagnitude();
        if (!found || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            found = true;
        }
    }
    return found;
}

}  // namespace

int ClosestPointFollower::UpdatePosition() {
    const eng::Ref<eng::Transform> listener = SoundDirector::ListenerTransform();
    if (listener == nullptr) return 0;
    const eng::Vector3 l = listener->position();
    const bool moved = !(l == lastListenerPosition);
    eng::Vector3 point;
    bool found = false;
    // 2D colliders are consulted only when there are no 3D ones, so a mixed set follows its 3D
    // colliders alone.
    if (!colliders.empty()) {
        found = NearestPoint(
            colliders, _colliderPositions, l, moved,
            [&](const eng::Collider& c) { return c.ClosestPoint(l); }, point);
    } else if (!colliders2D.empty()) {
        // The 2D point comes from the collider's bounding box, not its outline, so it can lie
        // outside a round or slanted shape.
        found = NearestPoint(
            colliders2D, _collider2DPositions, l, moved,
            [&](const eng::Collider2D& c) { return c.bounds().ClosestPoint(l); }, point);
    }
    if (!found) return 0;
    const eng::Ref<eng::Transform> own = transform();
    own->SetPosition(point);
    own->LookAt(listener);
    // The voice is moved along with the follower. playOutcome is empty before the first play and
    // after the listener leaves, hence the test.
    if (playOutcome && playOutcome->voice != nullptr) playOutcome->voice->transform()->SetPosition(point);
    lastListenerPosition = l;
    return 1;
}

void ClosestPointFollower::LateUpdate() {
    // Checked before anything else, since the code below dereferences target.
    if (target == nullptr || targetObject == nullptr || !GameObjectUtil::IsActiveInHierarchy(targetObject)) {
        target = {};
        Destroy(gameObject());
        return;
    }
    if (!useClosestPoint) transform()->SetPosition(target->position());
    // Repeats each frame until the group has played or loading was given up, which covers clips
    // that finish loading after the listener entered.
    if (listenerInside && !hasPlayed && !gaveUpLoading) {
        if (_cachedGroup == nullptr) {
            Play();
        } else {
            PlayWhenLoaded();
        }
    }
}

bool ClosestPointFollower::IsListenerFollower(const eng::Ref<eng::Collider>& other) const {
    if (target == nullptr || other == nullptr) return false;
    // A follower whose own object bears the listener follower's name ignores all contacts.
    if (gameObject()->name() == text::kListenerFollowerName) return false;
    return other->gameObject()->name() == text::kListenerFollowerName;
}

void ClosestPointFollower::OnTriggerEnter(eng::Ref<eng::Collider> other) {
    if (!IsListenerFollower(other)) return;
    listenerInside = true;
    if (_cachedGroup == nullptr) {
        Play();
    } else {
        PlayWhenLoaded();
    }
}

void ClosestPointFollower::OnTriggerExit(eng::Ref<eng::Collider> other) {
    if (!IsListenerFollower(other)) return;
    listenerInside = false;
    hasPlayed = false;
    // A later entry tries again, also after the clips were found loading.
    gaveUpLoading = false;
    // Stops by target and group name rather than through playOutcome, which is filled in
    // closest-point mode only.
    SoundDirector::StopSoundGroupOfTransform(target, soundGroupName);
    playOutcome.reset();
}

void ClosestPointFollower::PlayWhenLoaded() {
    // State 1 plays and state 2 gives up until the listener leaves and enters again. Any other
    // state changes nothing, so LateUpdate asks again next frame.
    switch (_cachedGroup->ResourceLoadState()) {
        case 1:
            Play();
            break;
        case 2: {
            const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
            if (director != nullptr && director->logAllSounds) {
                SoundDirector::LogWarning(std::string(text::kFollowerGaveUpBefore) + gameObject()->name() +
                                          std::string(text::kFollowerGaveUpMiddle) + soundGroupName +
                                          std::string(text::kFollowerGaveUpAfter));
            }
            gaveUpLoading = true;
            break;
        }
        default:
            break;
    }
}

void ClosestPointFollower::Play() {
    std::optional<PlaySoundOutcome> outcome =
        followCaller ? SoundDirector::PlaySoundFollowingTransform(soundGroupName, target, 1.0f)
                     : SoundDirector::PlaySoundAtTransform(soundGroupName, target, 1.0f);
    if (useClosestPoint) playOutcome = std::move(outcome);
    // Set whatever the outcome, so a play that yielded no voice is not repeated every frame;
    // OnTriggerExit clears it.
    hasPlayed = true;
}

}  // namespace audio
