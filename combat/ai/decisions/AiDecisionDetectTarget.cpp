/*
 * Finds a target for the AI brain by 2D physics queries, either along a horizontal line or inside
 * a circle. The line search casts to one or both sides, then sends a second ray at what it found
 * to see whether an obstacle is nearer. The circle search gathers the overlapping colliders and
 * picks the nearest, with no obstacle test. Both write their result to the brain's Target and keep
 * the last origin in _raycastOrigin, from which the gizmos are drawn.
 */
#include "combat/ai/decisions/AiDecisionDetectTarget.h"

#include <span>

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "combat/ai/GroundPatrol.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "foundation/debug/DebugHelpers.h"

namespace combat {

using eng::Vector2;
using eng::Vector3;

void AiDecisionDetectTargetLine::Initialization() {
    _character = GetComponent<character::Character>();
    _controller = GetComponent<character::TalonfieldController>();
    _gizmosColor.a = 0.25f;
    _initialized = true;
}

bool AiDecisionDetectTargetLine::Decide() { return DetectTarget(); }

// Leaves `candidate`, _distance and _detectionDirection untouched on a miss, so a hit from an
// earlier call survives. A later hit overwrites all three.
void AiDecisionDetectTargetLine::Search(Vector2 direction, eng::Ref<eng::Transform>& candidate) {
    const bool draw = GroundPatrol::DrawsRays(_controller);
    eng::RaycastHit2D hit;
    if (DetectionShape == DetectMethods::Ray) {
        hit = foundation::DebugHelpers::RayCast(_raycastOrigin, direction, TargetCheckDistance, TargetLayer,
                                                eng::Color::yellow(), draw);
    } else {
        // The box's leading edge starts on the origin.
        const Vector2 center = _raycastOrigin - direction * (_boxcastSize.x / 2.0f);
        // With a check distance of 10 the box is 2 wide; cast to the right from an origin at x =
        // 0, its center starts at -1 and its leading edge sweeps from 0 to 10.
        hit =
            eng::Physics2D::BoxCast(center, _boxcastSize, 0.0f, direction, TargetCheckDistance, TargetLayer);
        if (draw) {
            // Three lines outline the swept area: its top edge, its bottom edge and the far end
            // joining them.
            const Vector3 half(0.0f, BoxHeight / 2.0f, 0.0f);
            const Vector3 origin(_raycastOrigin);
            const Vector3 along = Vector3(direction) * TargetCheckDistance;
            eng::Debug::DrawRay(origin + half, along, eng::Color::yellow());
            eng::Debug::DrawRay(origin - half, along, eng::Color::yellow());
            eng::Debug::DrawRay(origin - half + along, half * 2.0f, eng::Color::yellow());
        }
        if (direction.x < 0.0f) {
            _drawLeftGizmo = true;
        } else {
            _drawRightGizmo = true;
        }
    }
    if (!hit) return;
    _detectionDirection = direction;
    _distance = Vector2::Distance(_raycastOrigin, hit.point);
    candidate = hit.collider->transform();
}

bool AiDecisionDetectTargetLine::DetectTarget() {
    _distance = 0.0f;
    _drawLeftGizmo = false;
    _drawRightGizmo = false;
    _boxcastSize = Vector2(TargetCheckDistance / 5.0f, BoxHeight);
    const character::Character* owner = _character.Get();
    const bool facingRight = owner == nullptr || owner->IsFacingRight();
    _facingDirection = facingRight ? Vector2(1.0f, 0.0f) : Vector2(-1.0f, 0.0f);
    const Vector3 position = transform()->position();
    // The horizontal offset is halved and mirrored with the facing, while the vertical one is used
    // in full. At x = 3 with an offset of 2, the origin lies at 4 when facing right and at 2 when
    // facing left.
    _raycastOrigin = Vector2(position.x + _facingDirection.x * DetectionOriginOffset.x / 2.0f,
                             position.y + DetectionOriginOffset.y);

    eng::Ref<eng::Transform> candidate;
    const bool both = DetectionDirection == DetectionDirections::Both;
    const bool front = DetectionDirection == DetectionDirections::Front;
    const bool back = DetectionDirection == DetectionDirections::Back;
    // Front and Back are relative to the facing, so each resolves to exactly one side. With Both,
    // the right side is searched second and its hit replaces one from the left, whichever is
    // nearer.
    if (both || (front && !facingRight) || (back && facingRight)) Search(Vector2(-1.0f, 0.0f), candidate);
    if (both || (front && facingRight) || (back && !facingRight)) Search(Vector2(1.0f, 0.0f), candidate);

    if (candidate && _brain) {
        const Vector2 toCandidate = Vector2(candidate->position()) - _raycastOrigin;
        const float length = toCandidate.magnitude();
        // This ray runs to the candidate's transform position, whereas _distance was measured to
        // the point the cast hit. With _distance at 4, an obstacle at 3 blocks the target and one
        // at 6 lies behind the hit and does not.
        const eng::RaycastHit2D obstacle =
            foundation::DebugHelpers::RayCast(_raycastOrigin, toCandidate.normalized(), length, ObstacleMask,
                                              eng::Color::gray(), GroundPatrol::DrawsRays(_controller));
        if (!obstacle || obstacle.distance >= _distance) {
            _brain->Target = candidate;
            return true;
        }
    }
    // Reached both when nothing was found and when the view is blocked, so a target seen earlier
    // is dropped as soon as one search fails.
    if (_brain) _brain->Target = nullptr;
    return false;
}

void AiDecisionDetectTargetLine::OnDrawGizmos() {
    if (DetectionShape != DetectMethods::Box || !_initialized) return;
    eng::Gizmos::SetColor(_gizmosColor);
    _gizmoSize = Vector3(TargetCheckDistance, BoxHeight, 1.0f);
    const Vector3 origin(_raycastOrigin);
    if (_drawLeftGizmo) {
        // Centered half the distance out so that the cube starts at the origin: a distance of 10
        // puts the center at -5 and covers -10 to 0.
        _gizmoCenter = origin + Vector3(-TargetCheckDistance / 2.0f, 0.0f, 0.0f);
        eng::Gizmos::DrawCube(_gizmoCenter, _gizmoSize);
    }
    if (_drawRightGizmo) {
        _gizmoCenter = origin + Vector3(TargetCheckDistance / 2.0f, 0.0f, 0.0f);
        eng::Gizmos::DrawCube(_gizmoCenter, _gizmoSize);
    }
}

void AiDecisionDetectTargetRadius::Initialization() {
    _character = GetComponent<character::Character>();
    _initialized = true;
}

bool AiDecisionDetectTargetRadius::Decide() { return DetectTarget(); }

bool AiDecisionDetectTargetRadius::DetectTarget() {
    const bool facingRight = !_character || _character->IsFacingRight();
    const float facing = facingRight ? 1.0f : -1.0f;
    const Vector3 position = transform()->position();
    _raycastOrigin =
        Vector2(position.x + facing * DetectionOriginOffset.x / 2.0f, position.y + DetectionOriginOffset.y);

    // The buffer must not be empty before the loop, since doubling a size of zero would never make
    // room.
    if (_results.empty()) _results.resize(8);
    int count = 0;
    for (;;) {
        count =
            eng::Physics2D::OverlapCircleNonAlloc(_raycastOrigin, Radius, std::span(_results), TargetLayer);
        // A completely filled buffer may have cut off further colliders, so the query is repeated
        // with twice the room. Exactly 8 hits in 8 slots lead to a second query with 16, which
        // then ends the loop.
        if (count < static_cast<int>(_results.size())) break;
        _results.resize(_results.size() * 2);
    }

    eng::Ref<eng::Collider2D> nearest;
    float nearestDistance = 0.0f;
    for (int i = 0; i < count; ++i) {
        const eng::Ref<eng::Collider2D>& collider = _results[static_cast<std::size_t>(i)];
        if (!collider) continue;
        // Squared distances are enough for finding the smallest. They are measured from the object
        // itself, not from the offset center of the circle.
        const float distance = (collider->transform()->position() - position).sqrMagnitude();
        // Strictly nearer: the first one found wins a tie.
        if (!nearest || distance < nearestDistance) {
            nearest = collider;
            nearestDistance = distance;
        }
    }
    // Cleared so the buffer holds no handles between calls.
    for (int i = 0; i < count; ++i) _results[static_cast<std::size_t>(i)] = nullptr;
    if (!nearest) return false;
    if (_brain) _brain->Target = nearest->gameObject()->transform();
    return true;
}

void AiDecisionDetectTargetRadius::OnDrawGizmosSelected() {
    // The search is flat, so the depth comes from the transform to draw the circle level with the
    // object.
    const Vector3 origin(_raycastOrigin.x, _raycastOrigin.y, transform()->position().z);
    eng::Gizmos::SetColor(eng::Color::yellow());
    eng::Gizmos::DrawWireSphere(origin, Radius);
    if (_initialized) {
        eng::Color fill = eng::Color::yellow();
        fill.a = 0.25f;
        eng::Gizmos::SetColor(fill);
        eng::Gizmos::DrawSphere(origin, Radius);
    }
}

}  // namespace combat
