/*
 * Moves an enemy's body along paths that arrive through a callback. Start looks up the parts and
 * begins the request routine; OnPathComplete stores each good path and resets waypointIndex;
 * FixedUpdate reads both to choose the point to push toward. The routine and the physics step
 * share target, which either may look up again once it is gone. Without a seeker or a body, _inert
 * keeps FixedUpdate from touching them.
 */
#include "game/components/ChasingEnemy.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Time.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "game/components/ComponentTexts.h"

namespace game {

namespace {
// 180 / pi: atan2 gives radians and the rotation is built from degrees. A target straight above
// gives 1.5708 * 57.29578 = 90.
constexpr float kRadiansToDegrees = 57.29578f;
}  // namespace

void ChasingEnemy::Start() {
    animator = GetComponentInChildren<eng::Animator>();
    seeker = GetComponent<eng::Seeker>();
    body = GetComponent<eng::Rigidbody2D>();
    if (!seeker || !body) {
        _inert = true;
        eng::Debug::LogError(std::string(ComponentTexts::kChasingMissingPartsError) + gameObject()->name(),
                             this);
        return;
    }
    if (!FindTarget()) return;
    RequestPath();
    StartCoroutine(RepeatPathRequests());
}

bool ChasingEnemy::FindTarget() {
    if (!target) {
        if (const eng::Ref<eng::GameObject> tagged =
                eng::GameObject::FindWithTag(ComponentTexts::kTargetTag)) {
            target = tagged->transform();
        }
    }
    return static_cast<bool>(target);
}

void ChasingEnemy::RequestPath() {
    targetPosition = target->position();
    // The enemy alone is captured, so the callback fits in the seeker's callable without a heap block
    // (a request goes out twice a second); nothing is called once the enemy is destroyed.
    seeker->StartPath(transform()->position(), targetPosition,
                      [self = eng::RefTo(*this)](std::shared_ptr<const eng::Path> p) {
                          if (ChasingEnemy* enemy = self.Get()) enemy->OnPathComplete(std::move(p));
                      });
}

void ChasingEnemy::OnPathComplete(std::shared_ptr<const eng::Path> p) {
    // A failed request leaves the old path and index alone, so the enemy walks on along the last
    // good path.
    if (!p || p->error) return;
    path = std::move(p);
    // An index kept from the old path would skip points of the new one, or lie past its end and
    // count as finished.
    waypointIndex = 0;
}

eng::Routine ChasingEnemy::RepeatPathRequests() {
    // Each pass is what a fresh copy of the routine would do.
    while (true) {
        // A lost target gets one lookup and one frame of grace. It is tested again after the yield
        // because RequestPath dereferences it and it may have changed meanwhile.
        if (!target) {
            FindTarget();
            co_yield nullptr;
            if (!target) co_return;
        }
        if (!seeker) co_return;
        RequestPath();
        // The rate is read on each pass, so a change counts from the next wait; a rate of 2 waits
        // 0.5 seconds.
        co_yield eng::WaitForSeconds{1.0f / repathRate};
    }
}

void ChasingEnemy::FixedUpdate() {
    if (_inert) return;
    if (!target) {
        FindTarget();
        return;
    }
    targetPosition = target->position();
    eng::Animator* const anim = animator.Get();
    // Cleared before any of the returns below; the push further down sets it again.
    if (anim != nullptr) anim->SetBool(ComponentTexts::kChasingParameter, false);
    eng::Transform& self = *transform();
    if (faceTarget) {
        const eng::Vector3 d = targetPosition - self.position();
        self.SetRotation(eng::Quaternion::AngleAxis(std::atan2(d.y, d.x) * kRadiansToDegrees,
                                                    eng::Vector3(0.0f, 0.0f, 1.0f)));
    }
    if (!path) return;
    const std::vector<eng::Vector3>& points = path->vectorPath;
    if (waypointIndex < static_cast<int>(points.size())) {
        pathEnded = false;
        targetInSight = false;
        const eng::Vector3 position = self.position();
        if (sightDistance > eng::Vector3::Distance(position, targetPosition)) {
            const eng::Vector2 origin(position);
            const eng::Vector2 direction = (eng::Vector2(targetPosition) - origin).normalized();
            // Two units longer than the range test: with sightDistance 2 the ray runs 4. The
            // nearest collider in sightMask ends it, so something in front of the target hides it
            // and the walk goes on.
            const float length = sightDistance + 2.0f;
            const eng::RaycastHit2D hit = eng::Physics2D::Raycast(origin, direction, length, sightMask);
            const eng::Vector2 end = hit ? hit.point : origin + direction * length;
            eng::Debug::DrawLine(position, eng::Vector3(end.x, end.y, position.z));
            if (hit && hit.collider->CompareTag(ComponentTexts::kTargetTag)) {
                targetInSight = true;
                return;
            }
        }
        const eng::Vector3 waypoint = points[static_cast<std::size_t>(waypointIndex)];
        // With speed 100, factor 1 and a step of 0.02 s the push has length 2. The direction is
        // normalized in three dimensions but only x and y are used, so a difference in z weakens
        // it.
        const eng::Vector3 v =
            (waypoint - position).normalized() * speed * speedFactor * eng::Time::fixedDeltaTime();
        if (useVelocity) {
            body->SetVelocity(eng::Vector2(v.x, v.y));
        } else {
            body->AddForce(eng::Vector2(v.x, v.y), forceMode);
        }
        if (anim != nullptr) anim->SetBool(ComponentTexts::kChasingParameter, true);
        // Measured from the position before the push, and moves on by one point at most per step.
        if (eng::Vector3::Distance(position, waypoint) < waypointReachDistance) ++waypointIndex;
        return;
    }
    // The body is stopped once per finished path; without the flag its velocity would be zeroed on
    // each later step too.
    if (pathEnded) return;
    if (useVelocity) body->SetVelocity(eng::Vector2::zero());
    pathEnded = true;
}

void ChasingEnemy::OnDrawGizmosSelected() {
    eng::Gizmos::SetColor(eng::Color::blue());
    eng::Gizmos::DrawWireSphere(transform()->position(), sightDistance);
}

}  // namespace game
