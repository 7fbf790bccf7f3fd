/*
 * Limits a box's requested displacement by casting rays at solid 3D colliders. A move first
 * refreshes the corners and ray spacing, then probes from the centre through the four corners, and
 * last sweeps the leading edge on each axis that has movement. The probes leave contact flags that
 * tell the sweeps which end rays to pull inward, and they may replace a zero component of the
 * delta with a small settling move. The steps share the corners, the flags and one hit record, so
 * the corners must be fresh before anything is cast, and a hit must be read before the next cast.
 */
#include "camera/extensions/ColliderBoundsMover.h"

#include "camera/Lensrig2D.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace camera {

namespace {

// How far the sweeps keep the box from a surface, and how far a resting box is nudged toward one.
constexpr float kSkin = 0.2f;
constexpr float kNudge = 0.1f;
// Reach of a corner probe beyond the corner.
constexpr float kProbeReach = 0.01f + 0.5f;

}  // namespace

// The rig is dereferenced here, so it must be valid. Its axis is read once, and a later change of
// axis on the rig does not reach this object.
ColliderBoundsMover::ColliderBoundsMover(eng::Ref<Lensrig2D> rig)
    : _axes(AxisFunctions::For(rig->Axis)), _rig(rig) {}

eng::Vector3 ColliderBoundsMover::Centre() const {
    // The rays probe the world: under a moved parent the local position is somewhere else.
    const eng::Vector3 c = movedTransform->position();
    return fromHV(horizontalOf(c), verticalOf(c));
}

void ColliderBoundsMover::RefreshOrigins() {
    const eng::Vector3 c = movedTransform->position();
    const float hc = horizontalOf(c);
    const float vc = verticalOf(c);
    const float halfW = boxSize.x * 0.5f;
    const float halfH = boxSize.y * 0.5f;
    _origins.bottomRight = fromHV(hc + halfW, vc - halfH);
    _origins.bottomLeft = fromHV(hc - halfW, vc - halfH);
    _origins.topRight = fromHV(hc + halfW, vc + halfH);
    _origins.topLeft = fromHV(hc - halfW, vc + halfH);
    // Three rays leave two gaps, so a box 4 high gets rays 2 apart: one at each corner and one in
    // the middle.
    _verticalRaySpacing = boxSize.y / static_cast<float>(kHorizontalRayCount - 1);
    _horizontalRaySpacing = boxSize.x / static_cast<float>(kVerticalRayCount - 1);
}

bool ColliderBoundsMover::Cast(const eng::Vector3& origin, const eng::Vector3& direction, float length) {
    // Solid colliders only: the query states it, so the global trigger switch is never touched.
    return eng::Physics::Raycast(origin, direction, _lastHit, length, layerMask,
                                 eng::QueryTriggerInteraction::Ignore);
}

eng::Vector3 ColliderBoundsMover::Move(eng::Vector3 delta) {
    if (_axes == nullptr) throw eng::NullReferenceError("ColliderBoundsMover: no rig axis functions");
    RefreshOrigins();
    // The delta goes in by reference and the corners run in turn: once one corner has put a
    // non-zero value on an axis, the later corners no longer nudge that axis.
    ProbeCorner(_origins.bottomLeft, -1.0f, -1.0f, _contacts.bottomLeftHorizontal,
                _contacts.bottomLeftVertical, delta);
    ProbeCorner(_origins.bottomRight, 1.0f, -1.0f, _contacts.bottomRightHorizontal,
                _contacts.bottomRightVertical, delta);
    ProbeCorner(_origins.topLeft, -1.0f, 1.0f, _contacts.topLeftHorizontal, _contacts.topLeftVertical, delta);
    ProbeCorner(_origins.topRight, 1.0f, 1.0f, _contacts.topRightHorizontal, _contacts.topRightVertical,
                delta);
    // Read only after the probes, which may have filled in a zero component. A settling move is
    // therefore swept again here, and a negative one from the opposite edge, so backing away from
    // one wall still respects a wall behind.
    float h = horizontalOf(delta);
    if (h != 0.0f) h = Sweep(Axis::Horizontal, h);
    float v = verticalOf(delta);
    if (v != 0.0f) v = Sweep(Axis::Vertical, v);
    return fromHV(h, v);
}

void ColliderBoundsMover::ProbeCorner(const eng::Vector3& corner, float signH, float signV,
                                      bool& horizontalFlag, bool& verticalFlag, eng::Vector3& delta) {
    const eng::Vector3 centre = Centre();
    const eng::Vector3 toCorner = corner - centre;
    const eng::Vector3 direction = toCorner.normalized();
    // A box of 6 by 8 has its corner 5 from the centre, so the ray is 5.51 long and meets surfaces
    // up to 0.51 past the corner along the diagonal.
    const float length = toCorner.magnitude() + kProbeReach;
    eng::Debug::DrawLine(centre, centre + direction * length, eng::Color::yellow());
    if (!Cast(centre, direction, length)) {
        // Only a miss clears both flags. Otherwise a corner keeps the contact kind it met first,
        // because a flag is set only while the other one is off.
        horizontalFlag = false;
        verticalFlag = false;
        return;
    }
    const eng::Vector3 normal = _lastHit.normal;
    // On a slope of exactly 45 degrees the comparison fails and the surface counts as a floor or
    // ceiling.
    if (eng::Mathf::Abs(horizontalOf(normal)) > eng::Mathf::Abs(verticalOf(normal))) {
        horizontalFlag = !verticalFlag;
        if (horizontalOf(delta) == 0.0f) {
            delta = fromHV(signH * kNudge, verticalOf(delta));
            delta = fromHV(Sweep(Axis::Horizontal, horizontalOf(delta)), verticalOf(delta));
        }
    } else {
        verticalFlag = !horizontalFlag;
        if (verticalOf(delta) == 0.0f) {
            delta = fromHV(horizontalOf(delta), signV * kNudge);
            delta = fromHV(horizontalOf(delta), Sweep(Axis::Vertical, verticalOf(delta)));
        }
    }
}

float ColliderBoundsMover::Sweep(Axis axis, float amount) {
    const bool horizontal = axis == Axis::Horizontal;
    const bool forward = amount > 0.0f;
    eng::Vector3 direction = horizontal ? movedTransform->right() : movedTransform->up();
    if (!forward) direction = -direction;
    const int count = horizontal ? kHorizontalRayCount : kVerticalRayCount;

    eng::Vector3 corner;
    bool indentFirst = false;
    bool indentLast = false;
    if (horizontal) {
        // The rays start at the lower leading corner and climb, so the first index belongs to the
        // bottom corner and the last to the top one.
        corner = forward ? _origins.bottomRight : _origins.bottomLeft;
        // A floor or ceiling at the leading corners would stop a slide along it.
        indentFirst = forward ? _contacts.bottomRightVertical : _contacts.bottomLeftVertical;
        indentLast = forward ? _contacts.topRightVertical : _contacts.topLeftVertical;
    } else {
        // Here the rays run from left to right, and walls beside the leading corners are what
        // would block a slide along them.
        corner = forward ? _origins.topLeft : _origins.bottomLeft;
        indentFirst = forward ? _contacts.topLeftHorizontal : _contacts.bottomLeftHorizontal;
        indentLast = forward ? _contacts.topRightHorizontal : _contacts.bottomRightHorizontal;
    }

    // The extra skin lets the ray see a surface that the full move would not touch but would come
    // closer to than 0.2.
    const float length = eng::Mathf::Abs(amount) + kSkin;
    const float skin = forward ? -kSkin : kSkin;
    float result = amount;
    bool hitSeen = false;
    float nearest = 0.0f;
    for (int i = 0; i < count; ++i) {
        float h = horizontalOf(corner);
        float v = verticalOf(corner);
        float indent = 0.0f;
        // Both indents point toward the middle of the edge. With a height of 4 and both flags set,
        // the rays sit 0.2, 2 and 3.8 above the bottom corner.
        if (i == 0 && indentFirst) indent += kSkin;
        if (i == count - 1 && indentLast) indent -= kSkin;
        if (horizontal) {
            v += _verticalRaySpacing * static_cast<float>(i) + indent;
        } else {
            h += _horizontalRaySpacing * static_cast<float>(i) + indent;
        }
        const eng::Vector3 origin = fromHV(h, v);
        // A miss leaves the result alone, so if no ray hits, the full amount is returned.
        if (!Cast(origin, direction, length)) {
            eng::Debug::DrawRay(origin, direction * length, eng::Color::cyan());
            continue;
        }
        eng::Debug::DrawRay(origin, direction * length, eng::Color::red());
        const float q = horizontal ? horizontalOf(_lastHit.point) : verticalOf(_lastHit.point);
        // The origins share the same coordinate along the direction of travel, so comparing hit
        // coordinates finds the closest surface: the smallest going forward, the largest going
        // back.
        if (hitSeen && (forward ? nearest <= q : nearest >= q)) continue;
        hitSeen = true;
        nearest = q;
        // With a surface 0.9 ahead and an amount of 1, the result is 0.9 - 0.2 = 0.7; going back
        // it is -0.9 + 0.2 = -0.7. A surface closer than 0.2 turns the sign and pushes the box
        // away.
        result = (q - (horizontal ? h : v)) + skin;
    }
    return result;
}

}  // namespace camera
