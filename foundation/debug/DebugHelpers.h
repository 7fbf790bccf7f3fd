#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "foundation/debug/Physics3DQueries.h"

namespace foundation {

class OnScreenConsole;

/// Ray casts that can draw the ray they cast, debug lines and gizmos, timestamped log lines and an
/// on-screen console. Drawing is a visualisation only: the casts always run and answer the same.
/// Each cast draws first, in full length (direction × distance, so a non-unit direction draws longer
/// than it casts), whether or not it hits.
class DebugHelpers {
public:
    /// Colour markup of DebugLogTime: kColorOpen + name + kColorOpenEnd ... kColorClose.
    static constexpr std::string_view kColorOpen = "<color=";
    static constexpr std::string_view kColorOpenEnd = ">";
    static constexpr std::string_view kColorClose = "</color>";
    static constexpr std::string_view kTimeSeparator = " ";
    /// Label form of DebugOnScreen: kLabelPrefix + label + kLabelSeparator + value.
    static constexpr std::string_view kLabelPrefix = "";
    static constexpr std::string_view kLabelSeparator = " : ";
    static constexpr std::string_view kConsoleObjectName = "OnScreenConsole";
    static constexpr int kDefaultFontSize = 10;

    // Ray casts.
    /// Physics2D::Raycast after an optional debug ray; the miss record (no collider) when nothing is hit.
    static eng::RaycastHit2D RayCast(const eng::Vector2& rayOriginPoint, const eng::Vector2& rayDirection,
                                     float rayDistance, eng::LayerMask mask, const eng::Color& color,
                                     bool drawGizmo = false);
    /// The debug ray those casts draw when drawGizmo is set (for rays cast another way, such as a row).
    static void DrawRayCast(const eng::Vector2& rayOriginPoint, const eng::Vector2& rayDirection,
                            float rayDistance, const eng::Color& color, bool drawGizmo);
    /// Fills the caller's array nearest first and returns its first element, or the miss record when
    /// nothing was stored (an empty array stores nothing).
    static eng::RaycastHit2D RayCastNonAlloc(std::span<eng::RaycastHit2D> array,
                                             const eng::Vector2& rayOriginPoint,
                                             const eng::Vector2& rayDirection, float rayDistance,
                                             eng::LayerMask mask, const eng::Color& color,
                                             bool drawGizmo = false);
    static RaycastHit3D RayCast3D(const eng::Vector3& rayOriginPoint, const eng::Vector3& rayDirection,
                                  float rayDistance, eng::LayerMask mask, const eng::Color& color,
                                  bool drawGizmo = false);

    // Log and on-screen console.
    static void DebugLogTime(std::string_view message, std::string_view color = "");
    template <class T>
    static void DebugLogTime(const T& message, std::string_view color = "") {
        DebugLogTime(std::string_view(eng::Format("{0}", message)), color);
    }
    static void DebugOnScreen(std::string_view message);
    static void DebugOnScreen(std::string_view label, std::string_view value,
                              int fontSize = kDefaultFontSize);
    template <class T>
    static void DebugOnScreen(std::string_view label, const T& value, int fontSize = kDefaultFontSize) {
        DebugOnScreen(label, std::string_view(eng::Format("{0}", value)), fontSize);
    }
    /// Creates the console on first use (or after its object was destroyed); an existing console keeps
    /// its font size.
    static void InstantiateOnScreenConsole(int fontSize = kDefaultFontSize);
    /// The console, null until the first on-screen message. Static state.
    static eng::Ref<OnScreenConsole> console();

    // Drawing.
    static void DrawGizmoArrow(const eng::Vector3& origin, const eng::Vector3& direction,
                               const eng::Color& color, float arrowHeadLength = 3.0f,
                               float arrowHeadAngle = 25.0f);
    static void DebugDrawArrow(const eng::Vector3& origin, const eng::Vector3& direction,
                               const eng::Color& color, float arrowHeadLength = 0.2f,
                               float arrowHeadAngle = 35.0f);
    static void DebugDrawArrowScaled(const eng::Vector3& origin, const eng::Vector3& direction,
                                     const eng::Color& color, float arrowLength, float arrowHeadLength = 0.2f,
                                     float arrowHeadAngle = 35.0f);
    /// Four head lines at origin + direction, tilted by the angle up, down, right and left of the
    /// direction (that order); nothing for a zero direction.
    static void DrawArrowEnd(bool drawGizmos, const eng::Vector3& arrowEndPosition,
                             const eng::Vector3& direction, const eng::Color& color,
                             float arrowHeadLength = 0.25f, float arrowHeadAngle = 40.0f);
    /// An X of that size centred on the spot, in the plane z = 0.
    static void DebugDrawCross(const eng::Vector3& spot, float crossSize, const eng::Color& color);
    static void DrawGizmoPoint(const eng::Vector3& position, float radius, const eng::Color& color);
    /// Four gizmo lines at z = 0: top left, top right, bottom right, bottom left, back to top left.
    static void DrawGizmoRectangle(const eng::Vector2& center, const eng::Vector2& size,
                                   const eng::Color& color);
    static void DebugDrawRectangle(const eng::Rect& rectangle, const eng::Color& color);
    /// Four debug lines around the face at z = centre.z + size.z / 2.
    static void DebugDrawRectangle(const eng::Vector3& rectCenter, const eng::Color& color,
                                   const eng::Vector3& rectSize);
    /// All twelve edges of the box: the face at z = centre.z + h.z (as DebugDrawRectangle), the face at
    /// z = centre.z − h.z in the same order, then the four edges joining them.
    static void DebugDrawCube(const eng::Vector3& center, const eng::Color& color, const eng::Vector3& size);
    /// Fifteen lines between the six points at ± scale along the world axes.
    static void DebugDrawPoint(const eng::Vector3& position, const eng::Color& color, float scale = 1.0f);
};

}  // namespace foundation
