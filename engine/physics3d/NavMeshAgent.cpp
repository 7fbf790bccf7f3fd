/*
 * Plans straight paths over registered boxes and walks agents along them. CalculatePath builds the
 * corners, SetDestination adopts them, and Advance consumes them one by one until ResetPath. A
 * tracker observes which agents are enabled and steps them once per update phase. Areas are shared
 * by all agents and looked up on x and z only.
 */
#include "engine/physics3d/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics3d/NavMeshAgents.h"
#include "engine/physics3d/NavMeshArea.h"

namespace eng {

namespace {

std::vector<Bounds>& Areas() {
    static StaticState<std::vector<Bounds>> areas;
    return *areas;
}

// Height is ignored and the borders count as inside.
bool ContainsFlat(const Bounds& area, const Vector3& p) {
    const Vector3 lo = area.min();
    const Vector3 hi = area.max();
    return p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z;
}

float FlatDistance(const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void NavMeshArea::Add(const Bounds& area) { Areas().push_back(area); }
void NavMeshArea::Clear() { Areas().clear(); }
const std::vector<Bounds>& NavMeshArea::areas() { return Areas(); }

// Where areas overlap, the one added first wins. The pointer leads into the shared vector, so a
// later Add or Clear can invalidate it.
const Bounds* NavMeshArea::Find(const Vector3& point) {
    for (const Bounds& area : Areas()) {
        if (ContainsFlat(area, point)) return &area;
    }
    return nullptr;
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    path.corners.clear();
    const Vector3 position = transform()->position();
    const Bounds* own = NavMeshArea::Find(position);
    // Infinite or NaN targets are refused up front; clamping would otherwise turn an infinite x
    // into a point on the area's border.
    if (own == nullptr || !std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        path.status = NavMeshPathStatus::PathInvalid;
        return false;
    }
    path.corners.push_back(position);
    if (NavMeshArea::Find(target) != nullptr) {
        path.status = NavMeshPathStatus::PathComplete;
        path.corners.push_back(target);
    } else {
        path.status = NavMeshPathStatus::PathPartial;
        const Vector3 lo = own->min();
        const Vector3 hi = own->max();
        // Clamping gives the nearest point of the agent's own box. With x and z from 0 to 10, a
        // target at x 15, z 4 yields (10, 4) at the agent's height.
        path.corners.emplace_back(std::clamp(target.x, lo.x, hi.x), position.y,
                                  std::clamp(target.z, lo.z, hi.z));
    }
    return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // Built in a local, so a failed calculation leaves the path being followed untouched.
    NavMeshPath path;
    if (!CalculatePath(target, path)) return false;
    _path = std::move(path);
    // Corner 0 is the start position, so walking begins at corner 1.
    _next = 1;
    _hasPath = true;
    return true;
}

Vector3 NavMeshAgent::destination() const {
    // A followed path holds two corners, so back() has an element to return.
    return _hasPath ? _path.corners.back() : transform()->position();
}

void NavMeshAgent::ResetPath() {
    _path = NavMeshPath{};
    _next = 0;
    _hasPath = false;
}

float NavMeshAgent::remainingDistance() const {
    if (!_hasPath) return 0.0f;
    Vector3 from = transform()->position();
    float total = 0.0f;
    for (std::size_t i = _next; i < _path.corners.size(); ++i) {
        total += FlatDistance(from, _path.corners[i]);
        from = _path.corners[i];
    }
    return total;
}

void NavMeshAgent::Advance(float dt) {
    // Written as a negation so that a NaN `dt` is turned away along with zero and negative ones.
    if (!_hasPath || _stopped || !(dt > 0.0f)) return;
    Transform& t = *transform();
    const Vector3 start = t.position();
    Vector3 position = start;
    // Never closer to the end than the stopping distance, never past it.
    float budget = std::min(speed * dt, std::max(remainingDistance() - stoppingDistance, 0.0f));
    // The budget is this step's walking distance. At speed 3.5 and dt 0.1 it is 0.35, but with 1.2
    // left and a stopping distance of 1 it is cut to 0.2. What a corner leaves over is spent on
    // the next leg.
    while (budget > 0.0f && _next < _path.corners.size()) {
        const Vector3& corner = _path.corners[_next];
        const float toCorner = FlatDistance(position, corner);
        if (toCorner <= budget) {
            position.x = corner.x;
            position.z = corner.z;
            budget -= toCorner;
            ++_next;
        } else {
            // Here `toCorner` exceeds a positive budget, so the division is never by zero and `f`
            // stays below 1.
            const float f = budget / toCorner;
            position.x += (corner.x - position.x) * f;
            position.z += (corner.z - position.z) * f;
            budget = 0.0f;
        }
    }
    t.SetPosition(position);
    const Vector3 motion(position.x - start.x, 0.0f, position.z - start.z);
    // A direction needs some length, so a step that barely moves keeps the old rotation.
    if (updateRotation && motion.magnitude() > 1e-6f) {
        t.SetRotation(
            Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(motion), angularSpeed * dt));
    }
    // With a positive stopping distance the budget ends short of the last corner, so the agent
    // halts but keeps its path.
    if (_next >= _path.corners.size()) ResetPath();  // arrived
}

// ---- the module ----

class NavMeshAgents::Tracker final : public EngineObserver {
public:
    void OnComponentEnabled(Component& component) override {
        auto* agent = dynamic_cast<NavMeshAgent*>(&component);
        if (agent == nullptr) return;
        const Ref<NavMeshAgent> ref(agent);
        // The search keeps an agent from being listed twice, and so from moving twice in a step.
        if (std::find(agents.begin(), agents.end(), ref) == agents.end()) agents.push_back(ref);
    }
    void OnComponentDisabled(Component& component) override {
        if (auto* agent = dynamic_cast<NavMeshAgent*>(&component))
            std::erase(agents, Ref<NavMeshAgent>(agent));
    }
    void OnObjectDestroying(Object& object) override {
        if (auto* agent = dynamic_cast<NavMeshAgent*>(&object)) std::erase(agents, Ref<NavMeshAgent>(agent));
    }

    void Step(float dt) {
        // Iterates over a copy, since moving an agent may run code that enables or disables others
        // and edits `agents`. Those destroyed or disabled meanwhile are filtered out by the test
        // below.
        snapshot.assign(agents.begin(), agents.end());
        for (const Ref<NavMeshAgent>& ref : snapshot) {
            NavMeshAgent* agent = ref.Get();
            if (agent != nullptr && agent->isActiveAndEnabled()) agent->Advance(dt);
        }
    }

    std::vector<Ref<NavMeshAgent>> agents;
    std::vector<Ref<NavMeshAgent>> snapshot;
};

NavMeshAgents::NavMeshAgents(Engine& engine) : _tracker(std::make_unique<Tracker>()) {
    Tracker* tracker = _tracker.get();
    engine.AddObserver(tracker);
    engine.JoinEnabledComponents(*tracker, {&NavMeshAgent::StaticType()});
    engine.AddSystem(
        Phase::Update, "navigation agents",
        [tracker, &engine] { tracker->Step(static_cast<float>(engine.clocks().deltaTime)); },
        Engine::SystemOrder::After);
}

// Defined here because unique_ptr needs the complete Tracker type to delete it.
NavMeshAgents::~NavMeshAgents() = default;

}  // namespace eng
