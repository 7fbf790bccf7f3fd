#pragma once

#include <span>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Camera;
}

namespace camera {

/// The camera kit's one easing. Stored as an int in settings; any value other than 0, 1 and 2 eases
/// linearly.
enum class EaseType : int {
    EaseInOut = 0,
    EaseOut = 1,
    EaseIn = 2,
    Linear = 3,
};

/// Small numeric and drawing helpers shared by the rig and every camera extension. Stateless.
class CameraUtils {
public:
    CameraUtils() = delete;

    /// from → to at t, with t clamped to 0..1 and shaped by the ease type.
    static float EaseFromTo(EaseType type, float from, float to, float t);

    /// One step of an exponential follow of a moving target without overshoot; `speed` is the inverse
    /// of the smoothing time. An infinite speed lands on the target.
    static float SmoothApproach(float pastPosition, float pastTargetPosition, float targetPosition,
                                float speed, float deltaTime);

    /// value mapped from from1..to1 onto from2..to2, clamped to that range.
    static float Remap(float value, float from1, float to1, float from2, float to2);

    /// View width and height in world units at `distance` in front of the camera; (0, 0) for an
    /// orthographic camera of size 0.001 or less.
    static eng::Vector2 GetScreenSizeInWorldCoords(eng::Ref<eng::Camera> camera, float distance);

    /// Component-wise sum; zero for an empty list.
    static eng::Vector3 GetVectorsSum(std::span<const eng::Vector3> vectors);

    /// The nearest multiple of `size`, halves to the even multiple.
    static float AlignToGrid(float input, float size);

    /// (x, y) is the rectangle's centre; the edges count as inside.
    static bool IsInsideRectangle(float x, float y, float width, float height, float pointX, float pointY);
    /// The circle line counts as outside.
    static bool IsInsideCircle(float x, float y, float radius, float pointX, float pointY);
    static bool AreNearlyEqual(float a, float b, float tolerance);

    /// An arrow of gizmo rays: the shaft in the current gizmo colour, then a four-ray head (in `color`
    /// when given). A zero direction draws the shaft only.
    static void DrawArrowForGizmo(const eng::Vector3& position, const eng::Vector3& direction,
                                  float arrowHeadLength, float arrowHeadAngle);
    static void DrawArrowForGizmo(const eng::Vector3& position, const eng::Vector3& direction,
                                  const eng::Color& color, float arrowHeadLength, float arrowHeadAngle);
    /// The same as debug lines: without a colour the shaft has the debug default and the head the
    /// current gizmo colour; with one, both use it.
    static void DrawArrowForDebug(const eng::Vector3& position, const eng::Vector3& direction,
                                  float arrowHeadLength, float arrowHeadAngle);
    static void DrawArrowForDebug(const eng::Vector3& position, const eng::Vector3& direction,
                                  const eng::Color& color, float arrowHeadLength, float arrowHeadAngle);
};

}  // namespace camera
