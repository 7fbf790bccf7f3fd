#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/QueryFilter2D.h"
#include "engine/physics2d/RaycastHit2D.h"

namespace eng {

class Collider2D;
class Engine;
namespace detail {
class World2D;
}

/// Rays cast one after another from points near one short segment, as a character's row of feelers is:
/// Begin gathers once the static colliders that rays from the segment in that direction, no longer than
/// that distance, can reach; each Raycast then tests only those. Raycast answers exactly as
/// Physics2D::Raycast; a ray the gathering does not cover (it leaves the gathered region, or is on
/// other layers), one cast after a static collider changed, or one cast after another row was begun
/// is cast the ordinary way.
class RaycastRow2D {
public:
    void Begin(const Vector2& from, const Vector2& to, const Vector2& direction, float distance,
               int layerMask);
    RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance, int layerMask);
    /// A ray from each origin along Begin's direction and distance into the hit at the same index (the
    /// shorter span decides how many), each answering as Raycast would.
    void RaycastEach(std::span<const Vector2> origins, int layerMask, std::span<RaycastHit2D> hits);

    /// Internal: what Begin gathered, read by the world (which keeps the items of the latest row only).
    struct Gathered {
        std::uint64_t row = 0;                                     // the world's number for the row
        float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;  // the region the items cover
        std::uint64_t version = 0;                                 // the static colliders' version then
        int mask = 0;
        bool valid = false;
        // Rays along the row's own direction and distance skip their input checks and normalising.
        bool prepared = false;
        Vector2 direction;  // as Begin was given them
        float distance = 0.0f;
        Vector2 unit;  // the direction normalised
    };

private:
    Gathered _gathered;
    detail::World2D* _world = nullptr;
};

/// The 2D physics world of the current engine: settings and queries. Queries see enabled colliders on
/// active objects (pending destruction included), push pending transform changes first, and take an
/// optional QueryFilter2D that overrides the global switches for that call only. As a module
/// (Engine::Install<Physics2D>()) it owns the engine's world and steps it in the fixed-step phase.
class Physics2D final : public EngineModule {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    /// Creates the engine's world with the colliders and bodies already enabled in it.
    explicit Physics2D(Engine& engine);
    ~Physics2D() override;

    static Vector2 gravity();
    static void SetGravity(const Vector2& value);
    static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool value);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    /// Contacts and triggers between the two layers (0-31); never queries.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction,
                                float distance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                                const QueryFilter2D& filter = {});
    static std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance = Mathf::Infinity,
                                                int layerMask = DefaultRaycastLayers,
                                                const QueryFilter2D& filter = {});
    static int RaycastNonAlloc(const Vector2& origin, const Vector2& direction,
                               std::span<RaycastHit2D> results, float distance = Mathf::Infinity,
                               int layerMask = DefaultRaycastLayers, const QueryFilter2D& filter = {});
    static RaycastHit2D Linecast(const Vector2& start, const Vector2& end,
                                 int layerMask = DefaultRaycastLayers, const QueryFilter2D& filter = {});
    static std::vector<RaycastHit2D> LinecastAll(const Vector2& start, const Vector2& end,
                                                 int layerMask = DefaultRaycastLayers,
                                                 const QueryFilter2D& filter = {});

    static RaycastHit2D BoxCast(const Vector2& origin, const Vector2& size, float angle,
                                const Vector2& direction, float distance = Mathf::Infinity,
                                int layerMask = DefaultRaycastLayers, const QueryFilter2D& filter = {});
    static std::vector<RaycastHit2D> BoxCastAll(const Vector2& origin, const Vector2& size, float angle,
                                                const Vector2& direction, float distance = Mathf::Infinity,
                                                int layerMask = DefaultRaycastLayers,
                                                const QueryFilter2D& filter = {});
    static int BoxCastNonAlloc(const Vector2& origin, const Vector2& size, float angle,
                               const Vector2& direction, std::span<RaycastHit2D> results,
                               float distance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                               const QueryFilter2D& filter = {});
    static RaycastHit2D CircleCast(const Vector2& origin, float radius, const Vector2& direction,
                                   float distance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                                   const QueryFilter2D& filter = {});
    static std::vector<RaycastHit2D> CircleCastAll(const Vector2& origin, float radius,
                                                   const Vector2& direction, float distance = Mathf::Infinity,
                                                   int layerMask = DefaultRaycastLayers,
                                                   const QueryFilter2D& filter = {});
    static int CircleCastNonAlloc(const Vector2& origin, float radius, const Vector2& direction,
                                  std::span<RaycastHit2D> results, float distance = Mathf::Infinity,
                                  int layerMask = DefaultRaycastLayers, const QueryFilter2D& filter = {});

    // Overlaps: the single forms return the collider of lowest creation order, the others all of them in
    // creation order. Touching (within 1e-5) counts.
    static Ref<Collider2D> OverlapPoint(const Vector2& point, int layerMask = DefaultRaycastLayers,
                                        const QueryFilter2D& filter = {});
    static std::vector<Ref<Collider2D>> OverlapPointAll(const Vector2& point,
                                                        int layerMask = DefaultRaycastLayers,
                                                        const QueryFilter2D& filter = {});
    static int OverlapPointNonAlloc(const Vector2& point, std::span<Ref<Collider2D>> results,
                                    int layerMask = DefaultRaycastLayers, const QueryFilter2D& filter = {});
    static Ref<Collider2D> OverlapCircle(const Vector2& point, float radius,
                                         int layerMask = DefaultRaycastLayers,
                                         const QueryFilter2D& filter = {});
    static std::vector<Ref<Collider2D>> OverlapCircleAll(const Vector2& point, float radius,
                                                         int layerMask = DefaultRaycastLayers,
                                                         const QueryFilter2D& filter = {});
    static int OverlapCircleNonAlloc(const Vector2& point, float radius, std::span<Ref<Collider2D>> results,
                                     int layerMask = DefaultRaycastLayers, const QueryFilter2D& filter = {});
    /// angle in degrees.
    static Ref<Collider2D> OverlapBox(const Vector2& point, const Vector2& size, float angle,
                                      int layerMask = DefaultRaycastLayers, const QueryFilter2D& filter = {});
    static std::vector<Ref<Collider2D>> OverlapBoxAll(const Vector2& point, const Vector2& size, float angle,
                                                      int layerMask = DefaultRaycastLayers,
                                                      const QueryFilter2D& filter = {});
    static int OverlapBoxNonAlloc(const Vector2& point, const Vector2& size, float angle,
                                  std::span<Ref<Collider2D>> results, int layerMask = DefaultRaycastLayers,
                                  const QueryFilter2D& filter = {});
    /// The axis-aligned box with corners a and b.
    static Ref<Collider2D> OverlapArea(const Vector2& a, const Vector2& b,
                                       int layerMask = DefaultRaycastLayers,
                                       const QueryFilter2D& filter = {});
    static std::vector<Ref<Collider2D>> OverlapAreaAll(const Vector2& a, const Vector2& b,
                                                       int layerMask = DefaultRaycastLayers,
                                                       const QueryFilter2D& filter = {});
    static int OverlapAreaNonAlloc(const Vector2& a, const Vector2& b, std::span<Ref<Collider2D>> results,
                                   int layerMask = DefaultRaycastLayers, const QueryFilter2D& filter = {});

    /// Pushes pending transform and shape changes to the solver (queries and steps do it themselves).
    static void SyncTransforms();

private:
    std::unique_ptr<detail::World2D> _world;
};

}  // namespace eng
