#pragma once

// The contact and trigger pairs of a 2D world and their messages; only the physics2d sources include it.
#include <box2d/box2d.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics2d/Collision2D.h"

namespace eng {
class Collider2D;
class MonoBehaviour;
class Rigidbody2D;
}  // namespace eng

namespace eng::detail {

struct ColliderProxy2D;

/// The pairs of colliders that touch, step by step: contacts (two solid colliders, from the solver's
/// contact list) and trigger pairs (a trigger and any collider, one side not static, found by the tracker
/// without the solver's skin). A pair sends Enter on its first step, Stay on every later one and Exit on
/// the first step without it, or at once when a side leaves (ExitPairsOf). One step's messages go out
/// collisions first, then triggers; exits, then enters, then stays; pairs in their colliders' creation
/// order. Each message reaches the receivers on the collider's object and on its body's, when another.
class ContactTracker2D {
public:
    /// `stamps`: the world's counter for marking colliders a broad-phase query found, shared with its
    /// queries so that marks never collide.
    explicit ContactTracker2D(std::uint32_t& stamps) : _stamps(stamps) {}

    /// After a solver step: finds the step's touching contacts of `solver` and the trigger pairs among
    /// `colliders` (in creation order), compares them with the step before and delivers the messages.
    /// Callbacks may disable, destroy or add colliders; a pair ended meanwhile sends nothing more.
    void AfterStep(b2World& solver, std::span<const std::unique_ptr<ColliderProxy2D>> colliders);
    /// Ends every pair of these colliders and delivers the exits (collisions first) before returning.
    void ExitPairsOf(std::span<ColliderProxy2D* const> proxies);
    void ExitPairsOf(std::initializer_list<ColliderProxy2D*> proxies) {
        ExitPairsOf(std::span<ColliderProxy2D* const>(proxies.begin(), proxies.size()));
    }
    /// Delivers one message to `self`'s receivers by the same rules (collision may be null for trigger
    /// kinds), outside any pair.
    void Inject(Message kind, Collider2D& self, const Ref<Collider2D>& other, const Collision2D* collision);

    /// Whether the pair is current: a contact when `collision`, else a trigger pair.
    bool Tracks(const ColliderProxy2D& a, const ColliderProxy2D& b, bool collision) const;

private:
    struct Pair {
        ColliderProxy2D* a = nullptr;
        ColliderProxy2D* b = nullptr;
        Ref<Collider2D> ra;
        Ref<Collider2D> rb;
        std::uint32_t seen = 0;
        bool fresh = true;
        std::vector<ContactPoint2D> points;  // normals from a to b
        b2Vec2 velocityA{0.0f, 0.0f};
        b2Vec2 velocityB{0.0f, 0.0f};
    };
    struct Event {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        std::uint64_t key = 0;
        Message kind = Message::OnTriggerEnter2D;
        bool collision = false;
        std::vector<ContactPoint2D> points;
        b2Vec2 velocityA{0.0f, 0.0f};
        b2Vec2 velocityB{0.0f, 0.0f};
    };
    using Pairs = std::unordered_map<std::uint64_t, Pair>;

    void CollectContacts(b2World& solver, std::vector<Event>& events);
    void CollectTriggers(b2World& solver, std::span<const std::unique_ptr<ColliderProxy2D>> colliders,
                         std::vector<Event>& events);
    void ConsiderTrigger(ColliderProxy2D* p, ColliderProxy2D* q);
    /// The pair of `key`, a fresh one when there is none: pairs begin and end all the time (an enemy
    /// brushing past the player), so the nodes of ended pairs are kept and filled again.
    Pair& PairFor(Pairs& pairs, std::uint64_t key);
    /// Ends the pair at `it`, keeping its node; the pair after it.
    Pairs::iterator EndPair(Pairs& pairs, Pairs::iterator it);
    /// Enter, Stay or Exit for every pair of `pairs`, by key; pairs not seen this step end.
    void Compare(Pairs& pairs, bool collisions, std::vector<Event>& events);
    void DeliverAll(std::vector<Event>& events);
    void Deliver(const Event& event);
    void DeliverSide(Collider2D& self, Collider2D& other, const Event& event, bool sideA,
                     const Collision2D* given = nullptr);
    /// The receivers of `kind` on `self`'s object and its body's, into the list of the current depth.
    std::vector<Ref<MonoBehaviour>>& Receivers(Collider2D& self, const Ref<Rigidbody2D>& body, Message kind);
    Collision2D CollisionFor(Collider2D& self, Collider2D& other, const Ref<Rigidbody2D>& body,
                             const Event& event, bool sideA) const;
    void RemovePairsOf(const ColliderProxy2D* proxy, std::vector<Event>& exits);
    bool Current(const Event& event) const;

    std::uint32_t& _stamps;
    Pairs _contacts;
    Pairs _triggers;
    std::vector<Pairs::node_type> _spareNodes;
    std::uint32_t _step = 0;
    std::vector<Event> _events;
    std::vector<ColliderProxy2D*> _found;
    std::vector<ColliderProxy2D*> _triggerSources;
    std::vector<ColliderProxy2D*> _moverSources;
    // Callbacks may nest deliveries (synchronous exits): one receiver list per depth, reused.
    std::deque<std::vector<Ref<MonoBehaviour>>> _receiverPool;  // stable on growth
    int _deliverDepth = 0;
    // The exits of ExitPairsOf, one list per nesting depth, reused.
    std::vector<std::unique_ptr<std::vector<Event>>> _exitLists;
    std::size_t _exitDepth = 0;
};

}  // namespace eng::detail
