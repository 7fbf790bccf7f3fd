/*
 * Turns the collision shapes of a chunk's cells into colliders, keeping only edges that solid
 * neighbours do not cover. UpdateColliders follows the tilemap's settings, removes colliders of
 * the wrong kind, prepares the 3D collider and runs FillColliderMeshData when the chunk is marked.
 * The fill emits exposed edges as wall quads, which UpdateColliders loads into the collider's
 * mesh, or as joined paths, which the fill itself simplifies and gives to 2D colliders. The
 * scratch buffers are shared between chunks, so a build's results must be used before the next
 * build starts.
 */
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileCollisionShape.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/chunk/ColliderPaths.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

namespace {

using eng::Vector2;
using eng::Vector3;

constexpr std::string_view kErrorNestedColliderBuild =
    "TilemapChunk: a collider build was requested while another one runs; refused";
// Compared with a cross product, which is twice a triangle's area in squared local units, so its
// strictness depends on the cell size as well as on the angle.
constexpr float kCollinearTolerance = 0.00001f;
constexpr float kFloatMax = std::numeric_limits<float>::max();
// Hide flags whose meshes the chunk generated and frees itself.
constexpr int kGeneratedMeshFlags = 0x34;

// Sides of a cell, and the neighbour mask bit of each.
enum Side { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };
// Gives 1, 2, 4 and 8 for up, right, down and left, so a mask can hold one bit per side.
constexpr int Bit(int side) { return 1 << side; }

// The range a neighbour's shape covers on the side it shares with the cell; empty while min > max.
struct Span {
    // The reversed limits let the first Extend set both ends, whatever its value.
    float min = kFloatMax;
    float max = -kFloatMax;
    void Extend(float v) {
        // Two separate tests, not an else: the first value has to become both min and max.
        if (v < min) min = v;
        if (v > max) max = v;
    }
    // Strict, so a neighbour touching the side in a single point (min == max) covers nothing.
    bool Usable() const { return min < max; }
};

// Class-wide scratch of the build, serving one chunk at a time.
constexpr std::array<Vector2, 4> s_fullCellVertices{Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f),
                                                    Vector2(1.0f, 1.0f), Vector2(1.0f, 0.0f)};
// Indexed by Side and overwritten for each cell visited; the entries keep their point storage from
// cell to cell.
eng::StaticState<std::array<TileCollisionShape, 4>> s_neighborShapes;
eng::StaticState<std::array<Span, 4>> s_neighborSegments;
// Filled edge by edge during a 2D build, then simplified and read by ApplyPaths; it keeps its
// content until the next 2D build clears it.
eng::StaticState<ColliderPaths> s_openEdges;
// Has no value until the first 3D build. UpdateColliders dereferences it only after a fill that
// got past its early returns.
eng::StaticState<std::optional<std::vector<Vector3>>> s_meshCollVertices;
eng::StaticState<std::vector<int>> s_meshCollTriangles;
// The own shape of the cell being visited, transformed by its word's flags.
eng::StaticState<TileCollisionShape> s_cellShape;
// The chunk's existing colliders of the kind being built, and one path's points.
eng::StaticState<std::vector<eng::Ref<eng::EdgeCollider2D>>> s_edgeColliders;
eng::StaticState<std::vector<eng::Ref<eng::PolygonCollider2D>>> s_polygonColliders;
eng::StaticState<std::vector<Vector2>> s_pathPoints;
eng::StaticState<bool> s_buildRunning;

// Marks a build as running for the guard's lifetime.
class BuildGuard {
public:
    // Tied to scope so that the flag drops on whichever path leaves the build.
    BuildGuard() { s_buildRunning.get() = true; }
    ~BuildGuard() { s_buildRunning.get() = false; }
    // A copy's destructor would clear the flag while the original build is still running.
    BuildGuard(const BuildGuard&) = delete;
    BuildGuard& operator=(const BuildGuard&) = delete;
};

// True means refused: the caller must return without touching the shared buffers, which belong to
// the build in progress.
bool RefuseNestedBuild(const TilemapChunk& chunk) {
    if (!s_buildRunning.get()) return false;
    eng::Debug::LogError(std::string(kErrorNestedColliderBuild), &chunk);
    return true;
}

// True when at least one of the top three bits (29 to 31) is set, the part of the word above
// 0x1FFFFFFF.
bool HasFlags(std::uint32_t word) { return word > 0x1FFFFFFFu; }

// `out` becomes the shape with the word's mirrors and rotation applied, reusing its point storage.
void TransformedShape(const TileCollisionShape& shape, std::uint32_t word, TileCollisionShape& out) {
    out.shapeType = shape.shapeType;
    if (!out.vertices) out.vertices.emplace();
    if (shape.vertices) {
        // Works on a copy because ApplyTileFlags changes the shape in place, and the source
        // belongs to the tileset and serves other cells too.
        out.vertices->assign(shape.vertices->begin(), shape.vertices->end());
    } else {
        out.vertices->clear();
    }
    if (HasFlags(word)) out.ApplyTileFlags(word);
}

// The span the neighbour's polygon covers on the side it shares with the cell: on the cell's upper
// side the neighbour's bottom (y == 0), on its right side the neighbour's left (x == 0), and so on.
Span PolygonSpan(const std::vector<Vector2>& vertices, int side) {
    // Compares coordinates exactly, so a vertex at y = 0.001 does not touch the lower side. For
    // the neighbour above, vertices (0,0), (0,1) and (0.5,0) give the span 0 to 0.5; a polygon
    // with no vertex on the shared side gives an unusable span.
    Span span;
    for (const Vector2& v : vertices) {
        switch (side) {
            case kUp:
                if (v.y == 0.0f) span.Extend(v.x);
                break;
            case kRight:
                if (v.x == 0.0f) span.Extend(v.y);
                break;
            case kDown:
                if (v.y == 1.0f) span.Extend(v.x);
                break;
            default:
                if (v.x == 1.0f) span.Extend(v.y);
                break;
        }
    }
    return span;
}

// Whether the unit-cell edge s -> e lies on a side (or cuts a corner) that solid neighbours cover. The
// outline runs clockwise, so each side is walked in one direction; the first shape the edge fits
// decides.
bool CoveredByNeighbours(const Vector2& s, const Vector2& e, int mask, const std::array<Span, 4>& spans) {
    const Span& up = spans[kUp];
    const Span& right = spans[kRight];
    const Span& down = spans[kDown];
    const Span& left = spans[kLeft];
    // Requires all the given bits, since an edge that cuts a corner needs both adjoining
    // neighbours.
    const auto has = [mask](int bits) { return (mask & bits) == bits; };
    // The top is walked left to right, so s.x is the low end and e.x the high end. With a
    // neighbour covering 0 to 0.5, the edge 0 to 0.5 is hidden, while 0 to 1 fails 1 <= 0.5 and is
    // kept whole: edges are never clipped.
    if (s.y == 1.0f && e.y == 1.0f) return has(Bit(kUp)) && e.x <= up.max && s.x >= up.min && up.Usable();
    if (s.x == 1.0f && e.x == 1.0f) {
        // The right side is walked downwards, so s.y is the high end here.
        return has(Bit(kRight)) && s.y <= right.max && e.y >= right.min && right.Usable();
    }
    if (s.y == 0.0f && e.y == 0.0f) {
        // The bottom is walked right to left, which again makes s the high end.
        return has(Bit(kDown)) && s.x <= down.max && e.x >= down.min && down.Usable();
    }
    if (s.x == 0.0f && e.x == 0.0f) {
        // The left side is walked upwards, so e.y is the high end.
        return has(Bit(kLeft)) && e.y <= left.max && s.y >= left.min && left.Usable();
    }
    // A cut across the corner (1,1). The edge (0.5,1) to (1,0.5) is hidden only if the upper
    // neighbour covers 0.5 to 1 and the right one covers 0.5 to 1, which seals the open triangle
    // between them.
    if (s.y == 1.0f && e.x == 1.0f) {
        return has(Bit(kUp) | Bit(kRight)) && up.max == 1.0f && up.min <= s.x && up.Usable() &&
               right.max == 1.0f && right.min <= e.y && right.Usable();
    }
    // The same test for the corner (1,0): the right neighbour must reach down to 0 and the lower
    // one across to 1.
    if (s.x == 1.0f && e.y == 0.0f) {
        return has(Bit(kRight) | Bit(kDown)) && right.min == 0.0f && right.max >= s.y && right.Usable() &&
               down.max == 1.0f && down.min <= e.x && down.Usable();
    }
    // The corner (0,0): both spans must start at 0 and reach at least as far as the edge's ends.
    if (s.y == 0.0f && e.x == 0.0f) {
        return has(Bit(kDown) | Bit(kLeft)) && down.min == 0.0f && down.max >= s.x && down.Usable() &&
               left.min == 0.0f && left.max >= e.y && left.Usable();
    }
    // The corner (0,1): the left span must reach up to 1 and the upper span must start at 0.
    if (s.x == 0.0f && e.y == 1.0f) {
        return has(Bit(kUp) | Bit(kLeft)) && left.max == 1.0f && left.min <= s.y && left.Usable() &&
               up.min == 0.0f && up.max >= e.x && up.Usable();
    }
    // An edge inside the cell touches no neighbour in this way, so it stays exposed.
    return false;
}

// Bit for bit: an outline moved by less than the approximate equality still reaches the collider, and
// an unchanged one holding a NaN is not set again.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SamePoints(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Comparing bits also makes 0.0 and -0.0 differ; the only cost is that the points are set
        // once more.
        if (!SameBits(a[i].x, b[i].x) || !SameBits(a[i].y, b[i].y)) return false;
    }
    return true;
}

// Unchanged outlines are not set again, so the physics world keeps their fixtures.
void SetColliderPoints(eng::EdgeCollider2D& collider, const std::vector<Vector2>& points) {
    if (!SamePoints(collider.points(), points)) collider.SetPoints(points);
}

void SetColliderPoints(eng::PolygonCollider2D& collider, const std::vector<Vector2>& points) {
    // The path count is tested first, so the points are not read from a collider that has no path
    // yet.
    if (collider.pathCount() < 1 || !SamePoints(collider.points(), points)) collider.SetPath(0, points);
}

// Gives every path of two points or more a collider of kind K, reusing the existing ones in order and
// numbering them without gaps; the existing colliders left over are destroyed.
template <class K>
void ApplyPaths(TilemapChunk& chunk, const GridweaveTilemap& tilemap, std::vector<eng::Ref<K>>& existing) {
    // Expects the paths already simplified, because the points are copied to the colliders as they
    // stand.
    const ColliderPaths& paths = s_openEdges.get();
    std::vector<Vector2>& points = s_pathPoints.get();
    // Counts colliders, not paths, so a skipped path uses none. With paths of 5, 1 and 4 points
    // and three existing colliders, the first and third path take colliders 0 and 1, and collider
    // 2 is destroyed.
    std::size_t used = 0;
    for (int j = 0; j < paths.Count(); ++j) {
        if (paths.PointCount(j) < 2) continue;
        const eng::Ref<K> collider =
            used < existing.size() ? existing[used] : chunk.gameObject()->template AddComponent<K>();
        ++used;
        // A reused collider may have been disabled or may carry older settings, so these are
        // written for reused and new ones alike.
        collider->SetEnabled(true);
        collider->SetIsTrigger(tilemap.isTrigger);
        collider->SetSharedMaterial(tilemap.physicMaterial2D);
        paths.CopyPoints(j, points);
        SetColliderPoints(*collider, points);
    }
    for (std::size_t i = used; i < existing.size(); ++i) eng::Object::DestroyImmediate(existing[i]);
    // The list is class-wide; emptying it keeps this chunk's colliders from being held until
    // another chunk builds.
    existing.clear();
}

template <class K>
void DestroyAll(TilemapChunk& chunk) {
    for (const eng::Ref<K>& collider : chunk.GetComponents<K>()) eng::Object::DestroyImmediate(collider);
}

// One shared bit is enough. A null mesh gives false, so callers can pass a reference without
// checking it first.
bool IsGeneratedMesh(const eng::Ref<eng::Mesh>& mesh) {
    const eng::Mesh* m = mesh.Get();
    return m != nullptr && (static_cast<int>(m->hideFlags()) & kGeneratedMeshFlags) != 0;
}

}  // namespace

// Twice the signed area of the triangle: a (0,0), b (1,0), c (0,1) gives 1. It is 0 when the
// points share a line, even if b and c lie on the same side of a.
float TilemapChunk::Cross(const Vector2& a, const Vector2& b, const Vector2& c) {
    return (b - a).x * (c - a).y - (b - a).y * (c - a).x;
}

float TilemapChunk::Cross2D(const Vector2& u, const Vector2& v) { return u.x * v.y - u.y * v.x; }

void TilemapChunk::SimplifyEdges(ColliderPaths& paths) {
    for (int i = 0; i < paths.Count(); ++i) RemoveCollinearPoints(paths, i);
}

void TilemapChunk::RemoveCollinearPoints(ColliderPaths& paths, int path) {
    int node = paths.HeadNode(path);
    // Stops at the tail without testing it, which is how an open path keeps its last point; a
    // closed path's tail repeats its head, and the head is tested instead.
    while (node != paths.TailNode(path)) {
        const ColliderPaths::Node& current = paths.NodeAt(node);
        if (node == paths.HeadNode(path)) {
            // A closed path may start on a straight stretch: drop its start and close it on the next
            // point, then look at the new start again.
            const Vector2 beforeLast = paths.NodeAt(paths.NodeAt(paths.TailNode(path)).prev).point;
            // The tail repeats the start, so the point before the tail is the start's true
            // predecessor. For (1,1), (2,1), (2,0), (0,0), (0,1), (1,1) the start lies between
            // (0,1) and (2,1): it is dropped and the path now starts and ends at (2,1). That is a
            // corner, so the walk moves on.
            if (paths.IsClosed(path) &&
                std::fabs(Cross(current.point, beforeLast, paths.NodeAt(current.next).point)) <=
                    kCollinearTolerance) {
                paths.RemoveNode(path, node);
                // Must follow the removal: First then returns the new start, and copying it to the
                // tail keeps the path closed.
                paths.SetPoint(paths.TailNode(path), paths.First(path));
                node = paths.HeadNode(path);
            } else {
                node = current.next;
            }
            continue;
        }
        // The previous node is the last one kept, because dropped nodes are already unlinked. So
        // (0,1), (1,1), (2,1), (3,1) shrinks to its two ends.
        const float c =
            Cross(current.point, paths.NodeAt(current.prev).point, paths.NodeAt(current.next).point);
        const int left = node;
        // Steps on before the removal, since the next link is read from the node about to go.
        node = current.next;
        if (std::fabs(c) <= kCollinearTolerance) paths.RemoveNode(path, left);
    }
}

ColliderPaths TilemapChunk::SplitIntoSegments(const ColliderPaths& paths) {
    ColliderPaths segments;
    for (int i = 0; i < paths.Count(); ++i) {
        // A negative next link marks the tail, so four points give three segments. A closed path
        // needs no special case because its last point repeats the first.
        for (int node = paths.HeadNode(i); paths.NodeAt(node).next >= 0; node = paths.NodeAt(node).next) {
            segments.Add(paths.NodeAt(node).point, paths.NodeAt(paths.NodeAt(node).next).point);
        }
    }
    return segments;
}

bool TilemapChunk::UpdateColliders() {
    // The reference may be unset, so the tilemap is looked up on the parent object and kept for
    // later calls.
    if (parentTilemap == nullptr) {
        if (const eng::Transform* parent = transform()->parent().Get()) {
            parentTilemap = parent->GetComponent<GridweaveTilemap>();
        }
    }
    GridweaveTilemap* tilemap = parentTilemap.Get();
    // A chunk outside a tilemap has no settings to follow.
    if (tilemap == nullptr) return false;

    eng::GameObject& self = *gameObject();
    const eng::GameObject& owner = *tilemap->gameObject();
    if (self.layer() != owner.layer()) self.SetLayer(owner.layer());
    if (!self.CompareTag(owner.tag())) self.SetTag(owner.tag());

    const bool use3D = tilemap->colliderType == ColliderType::Collider3D;
    // Only the component goes here; the mesh generated for it stays in _generatedColliderMesh, to
    // be freed on return to 3D or with the chunk.
    if (!use3D && meshCollider != nullptr) {
        eng::Object::DestroyImmediate(meshCollider);
        meshCollider = {};
    }

    // hasColliders2D remembers that an earlier build made 2D colliders. A change of collider type
    // or kind removes the old ones only when a rebuild is marked.
    if (needsRebuildColliders && hasColliders2D) {
        hasColliders2D = tilemap->colliderType == ColliderType::Collider2D;
        if (!hasColliders2D) {
            DestroyAll<eng::Collider2D>(*this);
        } else if (tilemap->collider2DType == Collider2DType::PolygonCollider2D) {
            // The fill reuses and trims colliders of the selected kind only, so those of the other
            // kind have to be removed here.
            DestroyAll<eng::EdgeCollider2D>(*this);
        } else {
            DestroyAll<eng::PolygonCollider2D>(*this);
        }
    }

    if (use3D) {
        // An existing component is adopted before one is added, so an unset field does not lead to
        // a second mesh collider.
        if (meshCollider == nullptr) meshCollider = GetComponent<eng::MeshCollider>();
        if (meshCollider == nullptr) meshCollider = self.AddComponent<eng::MeshCollider>();
        eng::MeshCollider& collider = *meshCollider;
        // A trigger mesh must be convex: convex goes on first and comes off last.
        if (tilemap->isTrigger) {
            collider.SetConvex(true);
            collider.SetIsTrigger(true);
        } else {
            collider.SetIsTrigger(false);
            collider.SetConvex(false);
        }
        collider.SetSharedMaterial(tilemap->physicMaterial);
        const eng::Ref<eng::Mesh> renderMesh =
            meshFilter != nullptr ? meshFilter->sharedMesh() : eng::Ref<eng::Mesh>();
        const eng::Ref<eng::Mesh> current = collider.sharedMesh();
        // The collider gets a mesh of its own, never the render mesh.
        if (current == nullptr || (renderMesh != nullptr && current == renderMesh)) {
            // Freed before the reference is overwritten below, as nothing else here would remember
            // the old mesh.
            if (IsGeneratedMesh(_generatedColliderMesh))
                eng::Object::DestroyImmediate(_generatedColliderMesh);
            const eng::Ref<eng::Mesh> mesh = eng::Mesh::Create();
            // This flag is what lets IsGeneratedMesh later tell the mesh from one assigned by
            // someone else, which must not be destroyed.
            mesh->SetHideFlags(eng::HideFlags::DontSave);
            mesh->SetName(owner.name() + std::string(TilemapConstants::kChunkColliderMeshSuffix));
            collider.SetSharedMesh(mesh);
            _generatedColliderMesh = mesh;
            // The new mesh is empty, so the walls must be built even if no cell changed.
            needsRebuildColliders = true;
        }
    }

    if (!needsRebuildColliders) return true;
    // Checked before the mark is cleared, so a refused chunk stays marked and can build on a later
    // call.
    if (RefuseNestedBuild(*this)) return false;
    // Cleared before the fill, so that a mark made while it runs is not lost.
    needsRebuildColliders = false;
    const bool result = FillColliderMeshData();

    // Without a tileset the build prepared nothing, and the buffers may hold another chunk's walls.
    if (use3D && tilemap->tileset != nullptr) {
        eng::MeshCollider& collider = *meshCollider;
        const eng::Ref<eng::Mesh> mesh = collider.sharedMesh();
        // Clearing first removes the old triangles, which could otherwise refer to vertices beyond
        // the end of a shorter new list.
        mesh->Clear();
        mesh->SetVertices(*s_meshCollVertices.get());
        mesh->SetTriangles(s_meshCollTriangles.get(), 0);
        mesh->RecalculateNormals();
        // Assigned again so that the collider reads the new walls.
        collider.SetSharedMesh({});
        collider.SetSharedMesh(mesh);
    }
    return result;
}

// Each cell with a shape collects its four neighbours' shapes and spans, then emits the outline
// edges they leave exposed. A 3D build ends with walls in the shared buffers for UpdateColliders
// to load, while a 2D build updates the components itself.
bool TilemapChunk::FillColliderMeshData() {
    GridweaveTilemap* tilemap = parentTilemap.Get();
    if (tilemap == nullptr) return false;
    const tilemap::Tileset* set = tilemap->tileset.Get();
    if (set == nullptr || tilemap->colliderType == ColliderType::None) return false;
    if (RefuseNestedBuild(*this)) return false;
    // Set only after the refusal test, which would otherwise see this build's own flag.
    const BuildGuard guard;

    const bool use3D = tilemap->colliderType == ColliderType::Collider3D;
    const bool polygonKind = tilemap->collider2DType == Collider2DType::PolygonCollider2D;
    const std::size_t cells = tileDataList.size();
    std::optional<std::vector<Vector3>>& vertices = s_meshCollVertices.get();
    std::vector<int>& triangles = s_meshCollTriangles.get();
    ColliderPaths& openEdges = s_openEdges.get();
    if (use3D) {
        if (vertices) {
            vertices->clear();
            triangles.clear();
        } else {
            // Room for one wall per cell, reserved on the first 3D build only: 3600 cells give
            // 14400 vertices and 21600 indices. An isolated full cell needs four walls, so the
            // lists may still grow.
            vertices.emplace();
            vertices->reserve(cells * 4);
            triangles.reserve(cells * 6);
        }
    } else {
        // Recorded so that a later UpdateColliders knows there are 2D colliders to remove when the
        // settings change.
        hasColliders2D = true;
        openEdges.Clear();
        openEdges.Reserve(50, 200);
        if (polygonKind) {
            // Collected before the walk so that ApplyPaths can reuse these components instead of
            // adding new ones.
            GetComponents(s_polygonColliders.get());
        } else {
            GetComponents(s_edgeColliders.get());
        }
    }

    // Walls run from -halfDepth to +halfDepth, centred on the chunk's z = 0 plane.
    const float halfDepth = tilemap->colliderDepth * 0.5f;
    const Vector2 cellSize = tilemap->cellSize;
    const int tileCount = static_cast<int>(set->tiles.size());
    // With polygons or triggers every chunk's outline closes inside the chunk.
    const bool borderIsEmpty =
        tilemap->isTrigger || (tilemap->colliderType == ColliderType::Collider2D && polygonKind);
    std::array<TileCollisionShape, 4>& neighborShapes = s_neighborShapes.get();
    std::array<Span, 4>& neighborSegments = s_neighborSegments.get();
    TileCollisionShape& cellShape = s_cellShape.get();
    // Indexed by Side, so the order must match the enum: up (0,1), right (1,0), down (0,-1), left
    // (-1,0).
    constexpr std::array<int, 4> kDx{0, 1, 0, -1};
    constexpr std::array<int, 4> kDy{1, 0, -1, 0};
    // The neighbour whose FullCell shape covers each side of the own full-cell outline.
    constexpr std::array<int, 4> kFullCellEdgeSide{kLeft, kUp, kRight, kDown};

    const auto emit = [&](const Vector2& S, const Vector2& E) {
        if (use3D) {
            // Taken before the four vertices are added, so it is the index of the first: the
            // second wall has base 4 and the triangles 4,5,6 and 6,7,4. Walls share no vertices,
            // which keeps the recalculated normals flat per wall.
            const int base = static_cast<int>(vertices->size());
            vertices->emplace_back(S.x, S.y, -halfDepth);
            vertices->emplace_back(S.x, S.y, halfDepth);
            vertices->emplace_back(E.x, E.y, halfDepth);
            vertices->emplace_back(E.x, E.y, -halfDepth);
            for (const int k : {0, 1, 2, 2, 3, 0}) triangles.push_back(base + k);
        } else {
            openEdges.JoinEdge(S, E);
        }
    };

    bool anyShape = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = x + y * width;
            // Relies on tileDataList holding width * height words; with the default size of -1 the
            // loops do not run at all.
            const std::uint32_t word = tileDataList[static_cast<std::size_t>(i)];
            if (word == TileData::kEmpty) continue;
            const Tile* tile = set->GetTile(tilemap::Tileset::TileIdOf(word));
            if (tile == nullptr || tile->collisionShape.shapeType == TileCollisionShapeType::None) continue;
            // Set before the neighbours are examined, so a chunk whose shaped cells are all hidden
            // still returns true although it emits no edge.
            anyShape = true;
            const bool fullCell = tile->collisionShape.shapeType == TileCollisionShapeType::FullCell;

            int mask = 0;
            bool surrounded = true;
            for (int side = 0; side < 4; ++side) {
                // The entries still hold the previous cell's neighbours, and the early continues
                // below must leave a side empty, not stale.
                neighborSegments[static_cast<std::size_t>(side)] = Span{};
                TileCollisionShape& nShape = neighborShapes[static_cast<std::size_t>(side)];
                nShape.shapeType = TileCollisionShapeType::None;
                if (nShape.vertices) nShape.vertices->clear();

                const int nx = x + kDx[static_cast<std::size_t>(side)];
                const int ny = y + kDy[static_cast<std::size_t>(side)];
                std::uint32_t n = TileData::kEmpty;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height) {
                    n = tileDataList[static_cast<std::size_t>(nx + ny * width)];
                } else if (borderIsEmpty) {
                    // The side counts as open, so the outline is closed along the chunk's border.
                    surrounded = false;
                    continue;
                } else {
                    // Reads across the chunk border in grid coordinates, so no wall arises between
                    // solid cells of two chunks. With gridPosX 60, nx = -1 reads column 59.
                    n = tilemap->GetTileData(gridPosX + nx, gridPosY + ny);
                }
                const int nId = tilemap::Tileset::TileIdOf(n);
                // An id past the end of the tile list counts as no tile, which also keeps the
                // index below in range.
                if (nId == static_cast<int>(TileData::kNoTile) || nId >= tileCount) {
                    surrounded = false;
                    continue;
                }
                const TileCollisionShape& stored = set->tiles[static_cast<std::size_t>(nId)].collisionShape;
                Span span;
                if (stored.shapeType == TileCollisionShapeType::FullCell) {
                    // A full cell is symmetric: its flags change nothing.
                    nShape.shapeType = TileCollisionShapeType::FullCell;
                    span = Span{0.0f, 1.0f};
                    mask |= Bit(side);
                } else if (stored.shapeType == TileCollisionShapeType::Polygon) {
                    // The flags matter here: a mirror or turn decides which vertices end up on the
                    // shared side.
                    TransformedShape(stored, n, nShape);
                    span = PolygonSpan(*nShape.vertices, side);
                    mask |= Bit(side);
                }
                neighborSegments[static_cast<std::size_t>(side)] = span;
                // Only a full cell keeps this true. A polygon neighbour ends it even if it covers
                // the whole side; the edge tests then decide.
                surrounded = surrounded && nShape.shapeType == TileCollisionShapeType::FullCell;
            }
            // Applies to polygon cells too, whose inner edges are then left out: four full
            // neighbours close the cell off from outside.
            if (surrounded) continue;

            const Vector2 origin(cellSize.x * static_cast<float>(x), cellSize.y * static_cast<float>(y));
            // Points either at the constant square or at the cellShape scratch, which is valid
            // until the next polygon cell overwrites it.
            const Vector2* outline = s_fullCellVertices.data();
            std::size_t outlineSize = s_fullCellVertices.size();
            if (!fullCell) {
                TransformedShape(tile->collisionShape, word, cellShape);
                outline = cellShape.vertices->data();
                outlineSize = cellShape.vertices->size();
            }
            for (std::size_t k = 0; k < outlineSize; ++k) {
                const Vector2 s = outline[k];
                // The last vertex connects back to the first, which closes the outline.
                const Vector2 e = outline[k + 1 < outlineSize ? k + 1 : 0];
                // For a full cell, a full neighbour settles the edge by its kind alone: edge 0
                // runs from (0,0) to (0,1), so it asks the left neighbour. Polygon neighbours go
                // on to the span test.
                if (fullCell && neighborShapes[static_cast<std::size_t>(kFullCellEdgeSide[k])].shapeType ==
                                    TileCollisionShapeType::FullCell) {
                    continue;
                }
                if (CoveredByNeighbours(s, e, mask, neighborSegments)) continue;
                // Scaled only now, because the tests above compare with exact 0 and 1. In cell
                // (2,1) with cells of 0.5 the origin is (1,0.5), so the corner (0,1) becomes
                // (1,1).
                emit(Vector2(origin.x + s.x * cellSize.x, origin.y + s.y * cellSize.y),
                     Vector2(origin.x + e.x * cellSize.x, origin.y + e.y * cellSize.y));
            }
        }
    }

    if (!use3D) {
        // Edges arrive one cell at a time, so the top of a row of ten full cells is ten collinear
        // pieces; simplifying before the colliders are set leaves one straight edge.
        SimplifyEdges(openEdges);
        if (polygonKind) {
            ApplyPaths(*this, *tilemap, s_polygonColliders.get());
        } else {
            ApplyPaths(*this, *tilemap, s_edgeColliders.get());
        }
    }
    return anyShape;
}

void TilemapChunk::RefreshMeshCollider() {
    // Without a mesh collider this does nothing.
    if (eng::MeshCollider* collider = meshCollider.Get()) collider->SetConvex(collider->convex());
}

void TilemapChunk::DestroyColliderMeshIfNeeded() {
    // Looked up on the object rather than taken from meshCollider, so a collider the field does
    // not refer to is found as well.
    const eng::MeshCollider* collider = GetComponent<eng::MeshCollider>().Get();
    const eng::Ref<eng::Mesh> mesh = collider != nullptr ? collider->sharedMesh() : eng::Ref<eng::Mesh>();
    // A mesh without the generated flags, such as an assigned asset, is left alone.
    if (IsGeneratedMesh(mesh)) eng::Object::DestroyImmediate(mesh);
    // The generated mesh outlives a collider destroyed when the tilemap left 3D colliders.
    if (IsGeneratedMesh(_generatedColliderMesh)) eng::Object::DestroyImmediate(_generatedColliderMesh);
    _generatedColliderMesh = {};
}

}  // namespace tilemap
