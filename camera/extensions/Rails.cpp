#include "camera/extensions/Rails.h"

#include <algorithm>
#include <string>

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace camera {

namespace {

// The point of the segment from s toward e nearest to p.
eng::Vector3 ProjectOnSegment(const eng::Vector3& p, const eng::Vector3& s, const eng::Vector3& e) {
    const eng::Vector3 along = e - s;
    const eng::Vector3 d = along.normalized();
    // d has length 1, so t is the distance from s along the segment. For s (0,0), e (10,0) and p
    // (4,3), t is 4 and the result is (4,0).
    const float t = eng::Vector3::Dot(d, p - s);
    if (t < 0.0f) return s;
    // Negative t has already returned, so comparing squares is enough and needs no second square
    // root. With p (12,3) in the same example, 144 exceeds 100 and the end point is returned.
    if (t * t > along.sqrMagnitude()) return e;
    return s + d * t;
}

}  // namespace

const char* Rails::DisplayName() { return texts::kRailsDisplayName; }

void Rails::Awake() {
    ExtensionBase::Awake();
    _tree = KdTree::MakeFromPoints(railNodes);
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) return;
    for (const std::shared_ptr<CameraTarget>& railTarget : cameraTargets) {
        // The influences are not handed to the rig here, because PlaceProxies already applies them
        // to the proxy's position.
        const std::shared_ptr<CameraTarget> rigTarget = rig->AddCameraTarget(CreateProxy(railTarget));
        rigTarget->Offset = railTarget->Offset;
    }
    // With no targets the component sleeps, but its step is still registered below, so
    // AddRailTarget only has to enable it again.
    if (cameraTargets.empty()) SetEnabled(false);
    rig->AddPreMoveStep(eng::Ref<IPreMoveStep>(this));
    // Puts the proxies on the rail at once, without waiting for the first PreMove.
    PlaceProxies();
}

void Rails::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr)
        rig->RemovePreMoveStep(eng::Ref<IPreMoveStep>(this));
}

void Rails::PreMove(float) {
    if (enabled()) PlaceProxies();
}

eng::Ref<eng::Transform> Rails::CreateProxy(const std::shared_ptr<CameraTarget>& railTarget) {
    const eng::Transform* followed = railTarget->FollowedTransform.Get();
    std::string name = followed != nullptr ? followed->gameObject()->name() : std::string();
    name += texts::kRailsProxySuffix;
    const eng::Ref<eng::Transform> proxy = eng::GameObject::Create(std::move(name))->transform();
    // Entries are keyed by the CameraTarget object, not by the followed transform, so lookup does
    // not depend on what the target follows.
    _proxies.push_back({railTarget, proxy});
    return proxy;
}

eng::Ref<eng::Transform> Rails::ProxyOf(const std::shared_ptr<CameraTarget>& railTarget) const {
    for (const Proxy& proxy : _proxies) {
        if (proxy.railTarget == railTarget) return proxy.transform;
    }
    return nullptr;
}

void Rails::PlaceProxies() {
    Lensrig2D& rig = *RigPointer();
    for (const std::shared_ptr<CameraTarget>& railTarget : cameraTargets) {
        const eng::Vector3 target = railTarget->Position();
        // Influence scales the coordinate before the projection: a target at 10 with influence 0.5
        // is looked up on the rail as 5.
        float h = horizontalOf(target) * railTarget->HorizontalInfluence;
        float v = verticalOf(target) * railTarget->VerticalInfluence;
        // The axis that is not followed takes the rig's own coordinate, so the target's movement
        // on that axis cannot shift the proxy.
        if (followMode == RailsFollowMode::Horizontal) v = verticalOf(rig.LocalPosition());
        if (followMode == RailsFollowMode::Vertical) h = horizontalOf(rig.LocalPosition());
        const eng::Vector3 onRail = RailPosition(fromHVD(h, v, 0.0f));
        for (const Proxy& proxy : _proxies) {
            if (proxy.railTarget != railTarget) continue;
            if (eng::Transform* t = proxy.transform.Get()) t->SetPosition(onRail);
            break;
        }
    }
}

eng::Vector3 Rails::RailPosition(const eng::Vector3& point) const {
    const int i = _tree.FindNearest(point);
    const int count = static_cast<int>(railNodes.size());
    // The tree was built in Awake: nodes added since are not searched, nodes removed since make the
    // answer unusable.
    if (i < 0 || i >= count) return point;
    const auto node = [&](int at) -> const eng::Vector3& { return railNodes[static_cast<std::size_t>(at)]; };
    if (count == 1) return node(0);
    // An end node touches a single segment, so there is nothing to compare.
    if (i == 0) return ProjectOnSegment(point, node(0), node(1));
    if (i == count - 1) return ProjectOnSegment(point, node(i), node(i - 1));
    // Only the two segments meeting at the nearest node are tried. With nodes (0,0), (10,0),
    // (10,10) and point (9,4), node 1 is nearest; a is (9,0), b is (10,4), and b wins with squared
    // distance 1 against 16. A tie goes to the earlier segment.
    const eng::Vector3 a = ProjectOnSegment(point, node(i - 1), node(i));
    const eng::Vector3 b = ProjectOnSegment(point, node(i + 1), node(i));
    return (point - a).sqrMagnitude() <= (point - b).sqrMagnitude() ? a : b;
}

std::shared_ptr<CameraTarget> Rails::GetRailTarget(eng::Ref<eng::Transform> target) const {
    for (const std::shared_ptr<CameraTarget>& railTarget : cameraTargets) {
        if (railTarget->FollowedTransform.SameObject(target)) return railTarget;
    }
    return nullptr;
}

void Rails::AddRailTarget(eng::Ref<eng::Transform> target, float influenceH, float influenceV,
                          eng::Vector2 offset) {
    if (GetRailTarget(target) != nullptr) return;
    auto railTarget = std::make_shared<CameraTarget>();
    railTarget->FollowedTransform = target;
    railTarget->HorizontalInfluence = influenceH;
    railTarget->VerticalInfluence = influenceV;
    railTarget->Offset = offset;
    cameraTargets.push_back(railTarget);
    const eng::Ref<eng::Transform> proxy = CreateProxy(railTarget);
    if (Lensrig2D* rig = RigPointer()) rig->AddCameraTarget(proxy);
    SetEnabled(true);
}

void Rails::RemoveRailTarget(eng::Ref<eng::Transform> target) {
    const std::shared_ptr<CameraTarget> railTarget = GetRailTarget(target);
    if (railTarget == nullptr) return;
    std::erase(cameraTargets, railTarget);
    // ProxyOf still finds the proxy after the erase above, since it searches _proxies, which keeps
    // its entry.
    if (Lensrig2D* rig = RigPointer()) rig->RemoveCameraTarget(ProxyOf(railTarget));
}

void Rails::DisableTargets(float transitionDuration) {
    if (!_detached.empty()) return;
    Lensrig2D& rig = *RigPointer();
    for (const std::shared_ptr<CameraTarget>& railTarget : cameraTargets) {
        rig.RemoveCameraTarget(ProxyOf(railTarget), transitionDuration);
        // The real target now carries its own influences and offset, because no proxy applies them
        // for it. The returned rig target is stored so EnableTargets can take it off again.
        _detached.push_back(
            {rig.AddCameraTarget(railTarget->FollowedTransform, railTarget->HorizontalInfluence,
                                 railTarget->VerticalInfluence, transitionDuration, railTarget->Offset),
             railTarget});
    }
}

void Rails::EnableTargets(float transitionDuration) {
    Lensrig2D& rig = *RigPointer();
    for (const Detached& detached : _detached) {
        rig.RemoveCameraTarget(detached.rigTarget->FollowedTransform, transitionDuration);
        // A rail target removed while the rails were off gets no proxy back.
        if (std::find(cameraTargets.begin(), cameraTargets.end(), detached.railTarget) == cameraTargets.end())
            continue;
        // Influence 1 on both axes: PlaceProxies has already scaled the position, and passing the
        // real influences would scale it twice.
        rig.AddCameraTarget(ProxyOf(detached.railTarget), 1.0f, 1.0f, transitionDuration);
    }
    _detached.clear();
}

}  // namespace camera
