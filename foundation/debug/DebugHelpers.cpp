/*
 * Draws debug shapes, casts rays that can be made visible, and writes messages to the log or the
 * screen. The cast methods draw first and then hand the query to the 2D physics or to
 * Physics3DQueries. Arrow methods draw a shaft and share DrawArrowEnd for the head, while
 * rectangles and cubes are built from the same face and loop helpers. On-screen messages go
 * through one console reference, the only state held here, which InstantiateOnScreenConsole must
 * fill before a message is added.
 */
#include "foundation/debug/DebugHelpers.h"

#include <array>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/Physics2D.h"
#include "foundation/debug/OnScreenConsole.h"

namespace foundation {

using eng::Color;
using eng::Vector2;
using eng::Vector3;

namespace {

// Returns the slot by reference, so InstantiateOnScreenConsole can assign the new console through
// it and later calls see the same one.
eng::Ref<OnScreenConsole>& Console() {
    static eng::StaticState<eng::Ref<OnScreenConsole>> console;
    return console.get();
}

}  // namespace

eng::RaycastHit2D DebugHelpers::RayCast(const Vector2& rayOriginPoint, const Vector2& rayDirection,
                                        float rayDistance, eng::LayerMask mask, const Color& color,
                                        bool drawGizmo) {
    DrawRayCast(rayOriginPoint, rayDirection, rayDistance, color, drawGizmo);
    return eng::Physics2D::Raycast(rayOriginPoint, rayDirection, rayDistance, mask.value);
}

void DebugHelpers::DrawRayCast(const Vector2& rayOriginPoint, const Vector2& rayDirection, float rayDistance,
                               const Color& color, bool drawGizmo) {
    // The z components are 0 after the widening to Vector3, so 2D rays are drawn in the plane z =
    // 0.
    if (drawGizmo) eng::Debug::DrawRay(Vector3(rayOriginPoint), Vector3(rayDirection) * rayDistance, color);
}

eng::RaycastHit2D DebugHelpers::RayCastNonAlloc(std::span<eng::RaycastHit2D> array,
                                                const Vector2& rayOriginPoint, const Vector2& rayDirection,
                                                float rayDistance, eng::LayerMask mask, const Color& color,
                                                bool drawGizmo) {
    DrawRayCast(rayOriginPoint, rayDirection, rayDistance, color, drawGizmo);
    const int count =
        eng::Physics2D::RaycastNonAlloc(rayOriginPoint, rayDirection, array, rayDistance, mask.value);
    // The count also guards the index: with an empty span nothing is stored and array[0] would not
    // exist.
    if (count > 0) return array[0];
    return {};
}

RaycastHit3D DebugHelpers::RayCast3D(const Vector3& rayOriginPoint, const Vector3& rayDirection,
                                     float rayDistance, eng::LayerMask mask, const Color& color,
                                     bool drawGizmo) {
    if (drawGizmo) eng::Debug::DrawRay(rayOriginPoint, rayDirection * rayDistance, color);
    // The record starts out as a default one and the query's bool result is dropped, so callers
    // tell a hit from a miss by the record itself.
    RaycastHit3D hit;
    Physics3DQueries::Current().Raycast(rayOriginPoint, rayDirection, hit, rayDistance, mask.value);
    return hit;
}

void DebugHelpers::DebugLogTime(std::string_view message, std::string_view color) {
    std::string line;
    if (!color.empty()) {
        line += kColorOpen;
        line += color;
        line += kColorOpenEnd;
    }
    line += eng::FormatFloat(eng::Time::time());
    line += kTimeSeparator;
    line += message;
    if (!color.empty()) line += kColorClose;
    eng::Debug::Log(line);
}

void DebugHelpers::DebugOnScreen(std::string_view message) {
    // Must come before the message, since it makes sure that Console() holds a console to add to.
    InstantiateOnScreenConsole(kDefaultFontSize);
    Console()->AddMessage(message);
}

void DebugHelpers::DebugOnScreen(std::string_view label, std::string_view value, int fontSize) {
    // The font size counts only if this call creates the console.
    InstantiateOnScreenConsole(fontSize);
    // After the prefix, label "Speed" and value "5" give "Speed : 5".
    std::string line(kLabelPrefix);
    line += label;
    line += kLabelSeparator;
    line += value;
    Console()->AddMessage(line);
}

void DebugHelpers::InstantiateOnScreenConsole(int fontSize) {
    if (Console() != nullptr) return;  // a destroyed console reads null: a scene change makes a new one
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(std::string(kConsoleObjectName));
    // Stored in the shared slot at once, so the next call takes the early return instead of
    // creating a second object.
    Console() = object->AddComponent<OnScreenConsole>();
    Console()->SetFontSize(fontSize);
}

eng::Ref<OnScreenConsole> DebugHelpers::console() { return Console(); }

void DebugHelpers::DrawGizmoArrow(const Vector3& origin, const Vector3& direction, const Color& color,
                                  float arrowHeadLength, float arrowHeadAngle) {
    // Gizmos keep a current colour that applies to later draws, unlike Debug::DrawRay, which takes
    // its colour per call. It is not restored afterwards.
    eng::Gizmos::SetColor(color);
    eng::Gizmos::DrawRay(origin, direction);
    DrawArrowEnd(true, origin, direction, color, arrowHeadLength, arrowHeadAngle);
}

void DebugHelpers::DebugDrawArrow(const Vector3& origin, const Vector3& direction, const Color& color,
                                  float arrowHeadLength, float arrowHeadAngle) {
    eng::Debug::DrawRay(origin, direction, color);
    DrawArrowEnd(false, origin, direction, color, arrowHeadLength, arrowHeadAngle);
}

void DebugHelpers::DebugDrawArrowScaled(const Vector3& origin, const Vector3& direction, const Color& color,
                                        float arrowLength, float arrowHeadLength, float arrowHeadAngle) {
    // The shaft and the head get the same scaled vector, so the head sits at the drawn end:
    // direction (1, 0, 0) with length 3 puts the tip at origin + (3, 0, 0).
    const Vector3 scaled = direction * arrowLength;
    eng::Debug::DrawRay(origin, scaled, color);
    DrawArrowEnd(false, origin, scaled, color, arrowHeadLength, arrowHeadAngle);
}

// Takes the start of the shaft as arrowEndPosition and works out the tip by adding the direction,
// so callers pass the same origin and vector they drew the shaft with.
void DebugHelpers::DrawArrowEnd(bool drawGizmos, const Vector3& arrowEndPosition, const Vector3& direction,
                                const Color& color, float arrowHeadLength, float arrowHeadAngle) {
    // A zero vector has no heading for LookRotation to turn towards.
    if (direction == Vector3::zero()) return;
    const eng::Quaternion look = eng::Quaternion::LookRotation(direction);
    const float a = arrowHeadAngle;
    const std::array<Vector3, 4> tilts = {Vector3(a, 0.0f, 0.0f), Vector3(-a, 0.0f, 0.0f),
                                          Vector3(0.0f, a, 0.0f), Vector3(0.0f, -a, 0.0f)};
    const Vector3 tip = arrowEndPosition + direction;
    if (drawGizmos) eng::Gizmos::SetColor(color);
    for (const Vector3& tilt : tilts) {
        // Read from the right: a unit vector pointing backwards is tilted by the head angle, then
        // turned so that backwards means from the tip towards the shaft's start. For a direction
        // along +z, length 1 and angle 35, each line runs about 0.82 back along z and 0.57 to one
        // side.
        const Vector3 head = look * eng::Quaternion::Euler(tilt) * Vector3::back() * arrowHeadLength;
        if (drawGizmos) {
            eng::Gizmos::DrawRay(tip, head);
        } else {
            eng::Debug::DrawRay(tip, head, color);
        }
    }
}

void DebugHelpers::DebugDrawCross(const Vector3& spot, float crossSize, const Color& color) {
    // Each stroke starts half a size from the spot and runs a full size in x and y, so the spot is
    // its middle. Size 2 at (0, 0) gives strokes from (-1, -1) to (1, 1) and from (-1, 1) to (1,
    // -1).
    const float half = crossSize / 2.0f;
    eng::Debug::DrawRay(Vector3(spot.x - half, spot.y - half, 0.0f), Vector3(1.0f, 1.0f, 0.0f) * crossSize,
                        color);
    eng::Debug::DrawRay(Vector3(spot.x - half, spot.y + half, 0.0f), Vector3(1.0f, -1.0f, 0.0f) * crossSize,
                        color);
}

void DebugHelpers::DrawGizmoPoint(const Vector3& position, float radius, const Color& color) {
    eng::Gizmos::SetColor(color);
    eng::Gizmos::DrawWireSphere(position, radius);
}

void DebugHelpers::DrawGizmoRectangle(const Vector2& center, const Vector2& size, const Color& color) {
    eng::Gizmos::SetColor(color);
    // Half extents: centre (1, 2) with size (4, 2) spans x from -1 to 3 and y from 1 to 3.
    const float hw = size.x / 2.0f;
    const float hh = size.y / 2.0f;
    const Vector3 topLeft(center.x - hw, center.y + hh, 0.0f);
    const Vector3 topRight(center.x + hw, center.y + hh, 0.0f);
    const Vector3 bottomRight(center.x + hw, center.y - hh, 0.0f);
    const Vector3 bottomLeft(center.x - hw, center.y - hh, 0.0f);
    eng::Gizmos::DrawLine(topLeft, topRight);
    eng::Gizmos::DrawLine(topRight, bottomRight);
    eng::Gizmos::DrawLine(bottomRight, bottomLeft);
    eng::Gizmos::DrawLine(bottomLeft, topLeft);
}

// Converts from a corner and a size to the centre form of the other overload: a rectangle at (0,
// 0) of 4 by 2 gets centre (2, 1, 0). The zero depth keeps the outline at z = 0.
void DebugHelpers::DebugDrawRectangle(const eng::Rect& rectangle, const Color& color) {
    DebugDrawRectangle(
        Vector3(rectangle.x + rectangle.width / 2.0f, rectangle.y + rectangle.height / 2.0f, 0.0f), color,
        Vector3(rectangle.width, rectangle.height, 0.0f));
}

namespace {

// The four corners of the box face at z offset `hz`, in drawing order, then the loop of lines.
std::array<Vector3, 4> Face(const Vector3& c, const Vector3& h, float hz) {
    // Neighbouring corners differ in one coordinate only, so joining them in this order gives the
    // sides and no diagonal.
    return {c + Vector3(h.x, h.y, hz), c + Vector3(-h.x, h.y, hz), c + Vector3(-h.x, -h.y, hz),
            c + Vector3(h.x, -h.y, hz)};
}

void DrawLoop(const std::array<Vector3, 4>& corners, const Color& color) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The remainder closes the loop: after corner 3 the next index is 4 % 4 = 0.
        eng::Debug::DrawLine(corners[i], corners[(i + 1) % corners.size()], color);
    }
}

}  // namespace

void DebugHelpers::DebugDrawRectangle(const Vector3& rectCenter, const Color& color,
                                      const Vector3& rectSize) {
    const Vector3 h = rectSize / 2.0f;
    DrawLoop(Face(rectCenter, h, h.z), color);
}

void DebugHelpers::DebugDrawCube(const Vector3& center, const Color& color, const Vector3& size) {
    const Vector3 h = size / 2.0f;
    const std::array<Vector3, 4> front = Face(center, h, h.z);
    const std::array<Vector3, 4> back = Face(center, h, -h.z);
    DrawLoop(front, color);
    DrawLoop(back, color);
    // Both faces list their corners in the same order, so equal indices differ only in z and each
    // line is a straight edge. Changing the order for one face would cross these lines.
    for (std::size_t i = 0; i < front.size(); ++i) eng::Debug::DrawLine(front[i], back[i], color);
}

// Draws an octahedron with its three axes: 3 lines through the position, 8 from the top and bottom
// tips to the four side tips, and 4 around the middle. It measures twice the scale from tip to
// tip.
void DebugHelpers::DebugDrawPoint(const Vector3& position, const Color& color, float scale) {
    const Vector3 up = position + Vector3::up() * scale;
    const Vector3 down = position - Vector3::up() * scale;
    const Vector3 right = position + Vector3::right() * scale;
    const Vector3 left = position - Vector3::right() * scale;
    const Vector3 forward = position + Vector3::forward() * scale;
    const Vector3 back = position - Vector3::forward() * scale;

    eng::Debug::DrawLine(up, down, color);
    eng::Debug::DrawLine(right, left, color);
    eng::Debug::DrawLine(forward, back, color);
    for (const Vector3& tip : {up, down}) {
        eng::Debug::DrawLine(tip, right, color);
        eng::Debug::DrawLine(tip, left, color);
        eng::Debug::DrawLine(tip, forward, color);
        eng::Debug::DrawLine(tip, back, color);
    }
    eng::Debug::DrawLine(forward, right, color);
    eng::Debug::DrawLine(forward, left, color);
    eng::Debug::DrawLine(back, right, color);
    eng::Debug::DrawLine(back, left, color);
}

}  // namespace foundation
