#include "engine/core/DebugDraw.h"

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"

namespace eng {

namespace {

std::vector<DebugLine>& Recorded() {
    static StaticState<std::vector<DebugLine>> lines;
    return *lines;
}

}  // namespace

void DebugDraw::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                         bool depthTest) {
    // NaN counts as no duration; +inf keeps the line for the rest of the run.
    const double now = Time::unscaledTimeAsDouble();
    const double expiry = duration > 0.0f ? now + static_cast<double>(duration) : now;
    Recorded().push_back(DebugLine{start, end, color, depthTest, expiry});
}

void DebugDraw::DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration,
                        bool depthTest) {
    DrawLine(start, start + direction, color, duration, depthTest);
}

const std::vector<DebugLine>& DebugDraw::Lines() { return Recorded(); }

void DebugDraw::EndFrame() {
    // Unscaled time only grows, so a line due now is not alive in any later frame.
    const double now = Time::unscaledTimeAsDouble();
    std::erase_if(Recorded(), [now](const DebugLine& line) { return line.expiry <= now; });
}

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                     bool depthTest) {
    DebugDraw::DrawLine(start, end, color, duration, depthTest);
}

void Debug::DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration,
                    bool depthTest) {
    DebugDraw::DrawRay(start, direction, color, duration, depthTest);
}

}  // namespace eng
