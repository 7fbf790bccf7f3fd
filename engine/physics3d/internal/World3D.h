#pragma once

// The 3D world of one engine: its colliders, bodies, pairs and step; only physics3d sources include it.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/EngineObserver.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/internal/Shape3D.h"

namespace eng {
class Engine;
}

namespace eng::detail {

class World3D final : public EngineObserver {
public:
    explicit World3D(Engine& engine) : _engine(engine) {}
    Engine& engine() { return _engine; }

    void OnComponentEnabled(Component& component) override;
    void OnComponentDisabled(Component& component) override;
    void OnObjectDestroying(Object& object) override;

    void Step(float dt);
    /// Colliders a query may see, in creation order.
    const std::vector<Collider*>& colliders() const { return _colliders; }
    /// What queries read of each collider (same order), made again only when a transform, a collider
    /// setting or the list changed since the last query.
    struct QueryEntry {
        Vector3 lo, hi;  // the world box's corners
        Shape3D shape;
        int layerBit = 0;
        bool trigger = false;
        bool kept = true;
    };
    const std::vector<QueryEntry>& QueryCache();
    void Inject(Message kind, Collider& self, const Ref<Collider>& other, const Collision* collision);

private:
    struct Pair {
        Ref<Collider> a, b;
        Collider* pa = nullptr;
        Collider* pb = nullptr;
        std::uint32_t seen = 0;
        bool fresh = true;
        std::vector<ContactPoint> points;  // normals from b toward a
        Vector3 velocityA = Vector3::zero(), velocityB = Vector3::zero();
    };
    struct Event {
        Ref<Collider> a, b;
        Message kind = Message::OnTriggerEnter;
        bool collision = false;
        std::uint64_t key = 0;
        std::vector<ContactPoint> points;
        Vector3 velocityA = Vector3::zero(), velocityB = Vector3::zero();
    };

    using Keyed = std::pair<std::uint64_t, Pair>;
    // Pairs sorted by key (the two colliders' creation numbers): no allocation once grown.
    using Pairs = std::vector<Keyed>;
    static Pair* Find(Pairs& pairs, std::uint64_t key);
    static Pair& Get(Pairs& pairs, std::uint64_t key);
    void Prepare();
    void Remove(Collider* collider);
    void Integrate(float dt);
    void FindContacts();
    void FindTriggers();
    void Compare(Pairs& pairs, bool collisions, std::vector<Event>& events);
    void DeliverAll(std::vector<Event>& events);
    void Deliver(const Event& event);
    void DeliverSide(Collider& self, const Event& event, bool sideA, const Collision* given);
    bool Current(const Event& event) const;

    Engine& _engine;
    std::vector<Collider*> _colliders;
    std::vector<QueryEntry> _queryCache;
    std::uint64_t _cacheTransforms = 0, _cacheSettings = 0;
    bool _cacheValid = false;
    bool _cacheHasVolatile = false;
    std::vector<Rigidbody*> _bodies;
    Pairs _contacts;
    Pairs _triggers;
    std::uint32_t _step = 0;
    std::vector<Event> _events;
    // Per step, by collider index: the body each sits on, whether it counts as on a body, whether it is
    // a character controller, and its trigger flag.
    std::vector<Rigidbody*> _bodyOf;
    std::vector<char> _hasBody;
    std::vector<char> _controller, _trigger;
    // The trigger pass's view of each collider, by index.
    struct PairView {
        Vector3 lo, hi;
        const Shape3D* shape = nullptr;
        bool trigger = false;
        bool body = false;
    };
    std::vector<PairView> _pairView;
    std::vector<std::size_t> _withBody;
};

World3D* CurrentWorld3D();
/// Whether the collider counts as on a body for triggers: a Rigidbody above it, or a controller.
bool HasBody(const Collider& collider);
bool Eligible(const Collider& collider);

}  // namespace eng::detail
