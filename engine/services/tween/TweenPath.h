#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/services/tween/TweenSpline.h"

namespace eng {

class Transform;

/// Control points placed in a scene for a bezier move (groups of four) or a spline (four or more).
class TweenPath : public MonoBehaviour {
    ENG_COMPONENT(TweenPath, MonoBehaviour)
public:
    std::vector<Ref<Transform>> points;
    ENG_FIELDS(points)

    /// The world positions of the points that still exist, in order.
    std::vector<Vector3> Positions() const;
    /// A spline through the points (an error and an empty spline below 4 points).
    TweenSpline Spline() const;
};

}  // namespace eng
