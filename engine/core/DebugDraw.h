#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace eng {

/// One recorded debug line. It stays listed until the end of the first frame whose unscaled time
/// reaches `expiry`.
struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    bool depthTest = true;
    double expiry = 0.0;  // unscaled time
};

/// The recorder behind Debug::DrawLine and Debug::DrawRay, read by the renderer and by tests. Static
/// state, emptied by ResetStaticState().
class DebugDraw {
public:
    /// A line kept until the end of the current frame (duration <= 0; drawn between frames, the next
    /// one) or for `duration` seconds of unscaled time.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::white(),
                         float duration = 0.0f, bool depthTest = true);
    /// The line from `start` to `start + direction`.
    static void DrawRay(const Vector3& start, const Vector3& direction, const Color& color = Color::white(),
                        float duration = 0.0f, bool depthTest = true);

    /// The lines alive in this frame, in drawing order.
    static const std::vector<DebugLine>& Lines();
    /// Drops the lines whose time is up; the engine calls it at the end of each frame.
    static void EndFrame();
};

}  // namespace eng
