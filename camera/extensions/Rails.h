#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "camera/CameraTarget.h"
#include "camera/ExtensionBase.h"
#include "camera/IPreMoveStep.h"
#include "camera/extensions/KdTree.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace camera {

enum class RailsFollowMode : int {
    HorizontalAndVertical = 0,
    Horizontal = 1,
    Vertical = 2,
};

/// Keeps the rig's followed points on a polyline. Each rail target gets a proxy object that the rig
/// follows in its place; before every rig move (a pre-move step, order 1000) the proxy goes to the
/// point of the rail nearest to its real target, on both axes or one.
///
/// DisableTargets hands the real targets back to the rig (the rails are off), EnableTargets puts the
/// proxies back (on). With one rail node every proxy sits on it; with none a proxy stays on its
/// target's projected point.
class Rails : public ExtensionBase, public IPreMoveStep {
    ENG_COMPONENT(Rails, ExtensionBase)
public:
    static const char* DisplayName();

    /// World positions in order; read once, in Awake.
    std::vector<eng::Vector3> railNodes;
    RailsFollowMode followMode = RailsFollowMode::HorizontalAndVertical;
    /// The real targets kept on the rail.
    std::vector<std::shared_ptr<CameraTarget>> cameraTargets;
    ENG_FIELDS(railNodes, followMode, cameraTargets)

    void PreMove(float deltaTime) override;
    int PreMoveOrder() const override { return _preMoveOrder; }
    void SetPreMoveOrder(int order) { _preMoveOrder = order; }

    /// Adds a rail target with a new proxy on the rig (influences 1, offset zero) and enables the
    /// component; nothing when `target` is one already.
    void AddRailTarget(eng::Ref<eng::Transform> target, float influenceH = 1.0f, float influenceV = 1.0f,
                       eng::Vector2 offset = eng::Vector2::zero());
    /// Drops the rail target and takes its proxy off the rig at once; the proxy object stays.
    void RemoveRailTarget(eng::Ref<eng::Transform> target);
    /// The first rail target following `target`, else none.
    std::shared_ptr<CameraTarget> GetRailTarget(eng::Ref<eng::Transform> target) const;
    /// Fades the proxies out and the real targets in over the duration; nothing while already off.
    void DisableTargets(float transitionDuration);
    /// Fades the real targets out and the proxies of the rail targets they came from back in.
    void EnableTargets(float transitionDuration);

    bool RailsOn() const { return _detached.empty(); }
    /// The proxy transform of a rail target, else none.
    eng::Ref<eng::Transform> ProxyOf(const std::shared_ptr<CameraTarget>& railTarget) const;
    /// The rail point nearest to `point` (see the class comment for short rails).
    eng::Vector3 RailPosition(const eng::Vector3& point) const;
    const KdTree& Tree() const { return _tree; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Proxy {
        std::shared_ptr<CameraTarget> railTarget;
        eng::Ref<eng::Transform> transform;
    };
    // A rig target added while the rails are off, and the rail target it stands in for.
    struct Detached {
        std::shared_ptr<CameraTarget> rigTarget;
        std::shared_ptr<CameraTarget> railTarget;
    };

    eng::Ref<eng::Transform> CreateProxy(const std::shared_ptr<CameraTarget>& railTarget);
    void PlaceProxies();

    std::vector<Proxy> _proxies;
    std::vector<Detached> _detached;
    KdTree _tree;
    int _preMoveOrder = 1000;
};

}  // namespace camera
