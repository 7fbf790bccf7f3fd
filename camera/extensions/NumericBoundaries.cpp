/*
 * Limits the rig's movement and view size against up to four boundary values. AdjustPositionDelta
 * adds the proposed move to the camera's position, corrects each axis against its boundaries and
 * returns the difference from the current position. OverrideSize handles the case a position
 * cannot solve, a view larger than the space between two opposite boundaries. The velocities used
 * for elastic smoothing persist between moves, and the bounded flags are published both here and
 * on the rig.
 */
#include "camera/extensions/NumericBoundaries.h"

#include "camera/Lensrig2D.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace camera {

void NumericBoundaries::Awake() {
    ExtensionBase::Awake();
    const eng::Ref<Lensrig2D> rig = Rig();
    rig->AddPositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
    rig->AddSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

void NumericBoundaries::OnDestroy() {
    ExtensionBase::OnDestroy();
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    rig->RemovePositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
    rig->RemoveSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

NumericBoundariesSettings NumericBoundaries::Settings() const {
    // The values are matched by position, so their order must follow the struct's members.
    // Swapping two limits would still compile.
    return {useNumericBoundaries, useTopBoundary, topBoundary,      useBottomBoundary, bottomBoundary,
            useLeftBoundary,      leftBoundary,   useRightBoundary, rightBoundary};
}

// The new limits take effect the next time the rig runs a step; nothing is moved or resized here.
void NumericBoundaries::SetSettings(const NumericBoundariesSettings& settings) {
    useNumericBoundaries = settings.useNumericBoundaries;
    useTopBoundary = settings.useTopBoundary;
    topBoundary = settings.topBoundary;
    useBottomBoundary = settings.useBottomBoundary;
    bottomBoundary = settings.bottomBoundary;
    useLeftBoundary = settings.useLeftBoundary;
    leftBoundary = settings.leftBoundary;
    useRightBoundary = settings.useRightBoundary;
    rightBoundary = settings.rightBoundary;
}

eng::Vector3 NumericBoundaries::AdjustPositionDelta(float, eng::Vector3 delta) {
    if (!enabled() || !useNumericBoundaries) return delta;
    Lensrig2D* rigPointer = RigPointer();
    if (rigPointer == nullptr)
        throw eng::NullReferenceError("NumericBoundaries: the scene has no camera rig");
    Lensrig2D& rig = *rigPointer;
    // The elastic smoothing runs on the frame's step (the fixed step inside FixedUpdate).
    const float frameStep = eng::Time::deltaTime();
    // The blocks below only ever set these flags, so they must be cleared first or an old contact
    // would persist.
    horizontallyBounded = false;
    rig.leftBounded = false;
    rig.rightBounded = false;
    verticallyBounded = false;
    rig.topBounded = false;
    rig.bottomBounded = false;

    const eng::Vector3 position = rig.LocalPosition();
    const float curH = horizontalOf(position);
    const float curV = verticalOf(position);
    const float deltaH = horizontalOf(delta);
    const float deltaV = verticalOf(delta);
    float newH = curH + deltaH;
    float newV = curV + deltaV;
    const eng::Vector2 world = rig.ScreenSizeInWorld();
    const float halfW = world.x * 0.5f;
    const float halfH = world.y * 0.5f;
    // The elastic time divides by the margin: without one the limits are hard.
    const float marginH = useElasticBoundaries ? world.x * elasticitySize : 0.0f;
    const float marginV = useElasticBoundaries ? world.y * elasticitySize : 0.0f;
    const bool elasticH = marginH > 0.0f;
    const bool elasticV = marginV > 0.0f;

    if (useLeftBoundary) {
        // The boundary applies to the view's edge, so the centre's limit lies half a view further
        // in: a left boundary of -10 and a half width of 5 give minH = -5.
        const float minH = leftBoundary + halfW;
        // With a margin of 1 in that example, the block starts to act when the centre would pass
        // -4. Without a margin it acts only when the edge would cross the boundary itself.
        if (newH - halfW < leftBoundary + marginH) {
            if (!elasticH) {
                newH = minH;
            } else if (deltaH > 0.0f) {
                // Movement away from the boundary is not smoothed, only kept from ending outside
                // it.
                newH = eng::Mathf::Max(minH, newH);
            } else {
                // The smoothing time grows with the depth into the margin. With minH = -5, a
                // margin of 1 and a duration of 0.5, it is 0 at -4, 0.25 s at -4.5 and 0.5 s at
                // -5. Start and goal are both held at minH or further in, so smoothing does not
                // begin outside the limit.
                newH = eng::Mathf::SmoothDamp(
                    eng::Mathf::Max(minH, curH), eng::Mathf::Max(minH, newH), _horizontalVelocity,
                    elasticityDuration * (marginH + minH - curH) / marginH, eng::Mathf::Infinity, frameStep);
            }
            // Raised for any contact with the margin, even when the move passes through unchanged.
            horizontallyBounded = true;
            rig.leftBounded = true;
        }
    }
    // Works on the position the left boundary may already have changed, and shares its velocity.
    // If the two conflict, the right one has the last word.
    if (useRightBoundary) {
        const float maxH = rightBoundary - halfW;
        if (newH + halfW > rightBoundary - marginH) {
            if (!elasticH) {
                newH = maxH;
            } else if (deltaH < 0.0f) {
                newH = eng::Mathf::Min(maxH, newH);
            } else {
                newH = eng::Mathf::SmoothDamp(
                    eng::Mathf::Min(maxH, curH), eng::Mathf::Min(maxH, newH), _horizontalVelocity,
                    elasticityDuration * (marginH + curH - maxH) / marginH, eng::Mathf::Infinity, frameStep);
            }
            horizontallyBounded = true;
            rig.rightBounded = true;
        }
    }
    if (useBottomBoundary) {
        const float minV = bottomBoundary + halfH;
        if (newV - halfH < bottomBoundary + marginV) {
            if (!elasticV) {
                newV = minV;
            } else if (deltaV > 0.0f) {
                newV = eng::Mathf::Max(minV, newV);
            } else {
                newV = eng::Mathf::SmoothDamp(
                    eng::Mathf::Max(minV, curV), eng::Mathf::Max(minV, newV), _verticalVelocity,
                    elasticityDuration * (marginV + minV - curV) / marginV, eng::Mathf::Infinity, frameStep);
            }
            verticallyBounded = true;
            rig.bottomBounded = true;
        }
    }
    if (useTopBoundary) {
        const float maxV = topBoundary - halfH;
        if (newV + halfH > topBoundary - marginV) {
            if (!elasticV) {
                newV = maxV;
            } else if (deltaV < 0.0f) {
                newV = eng::Mathf::Min(maxV, newV);
            } else {
                newV = eng::Mathf::SmoothDamp(
                    eng::Mathf::Min(maxV, curV), eng::Mathf::Min(maxV, newV), _verticalVelocity,
                    elasticityDuration * (marginV + curV - maxV) / marginV, eng::Mathf::Infinity, frameStep);
            }
            verticallyBounded = true;
            rig.topBounded = true;
        }
    }
    // The rig expects a movement, so the corrected position is turned back into an offset from
    // where the camera stands.
    return fromHV(newH - curH, newV - curV);
}

float NumericBoundaries::OverrideSize(float, float size) {
    if (!enabled() || !useNumericBoundaries) return size;
    const float width = rightBoundary - leftBoundary;
    const float height = topBoundary - bottomBoundary;
    // The distance between two boundaries matters only when both are in use. The rig is needed
    // just for the aspect ratio, so the height check works without one.
    if (useRightBoundary && useLeftBoundary) {
        const Lensrig2D* rig = RigPointer();
        if (rig == nullptr) throw eng::NullReferenceError("NumericBoundaries: the scene has no camera rig");
        const float aspect = rig->TargetCamera()->aspect();
        // Size is half the view's height. With a width of 8, an aspect of 2 and a size of 3, the
        // view would be 12 wide, so the size drops to 2.
        if (aspect * size * 2.0f > width) size = width / aspect * 0.5f;
    }
    // Runs on the size already cut for the width and can only reduce it further, so the result
    // fits both ways.
    if (useTopBoundary && useBottomBoundary && size * 2.0f > height) size = height * 0.5f;
    return size;
}

}  // namespace camera
