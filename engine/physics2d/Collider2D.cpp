/*
 * Keeps each collider's local shape and its world-side proxy in step. Setters store a value and
 * then call MarkShapeChanged, which flags the proxy and queues it, so the rebuild happens later in
 * the world. Methods that read world state call Sync before they use the proxy, or they could
 * answer from an old shape or pose. LocalShape and FillLocalShape produce the outline with the
 * offset applied, from stored points that stay free of it.
 */
#include "engine/physics2d/Collider2D.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/internal/World2D.h"

namespace eng {

// The world owns the proxy and frees it with itself; nothing to do here.
Collider2D::~Collider2D() = default;

// Built on LocalShape, so a subclass that writes LocalShape in terms of this method must override
// this one too, or the two would call each other without end.
void Collider2D::FillLocalShape(detail::LocalShape2D& out) const {
    detail::LocalShape2D shape = LocalShape();
    if (shape.kind == detail::LocalShape2D::Kind::Circle || shape.kind == detail::LocalShape2D::Kind::None) {
        // A circle (or nothing): the paths, which only outlines read, keep their storage for the
        // next box or outline filled into `out`.
        out.kind = shape.kind;
        out.center = shape.center;
        out.radius = shape.radius;
        return;
    }
    // Outline kinds replace `out` whole, so its former path storage is not reused here.
    out = std::move(shape);
}

void Collider2D::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    MarkShapeChanged();
}

void Collider2D::SetOffset(const Vector2& value) {
    _offset = value;
    MarkShapeChanged();
}

// With no proxy there is nothing to queue, and the stored fields already hold the new values.
// Clearing `warned` keeps the old shape's warning state from carrying over to the new one.
void Collider2D::MarkShapeChanged() {
    if (_proxy != nullptr) {
        _proxy->shapeDirty = true;
        _proxy->warned = false;
        _proxy->world->QueueCollider(*_proxy);
    }
}

Bounds Collider2D::bounds() const {
    CheckAlive();
    if (detail::World2D* world = detail::CurrentWorld2D()) {
        world->Sync();
        // The proxy is tested after Sync, not before, because Sync may change it. Without a world
        // or proxy the result is a zero-size box at the object's position, with the offset left
        // out.
        if (_proxy != nullptr) return world->BoundsOf(*_proxy);
    }
    return Bounds(transform()->position(), Vector3::zero());
}

// A synced proxy decides the answer, and one without a body gives an empty ref. Without a proxy,
// the walk starts at this object and climbs the parents, so the nearest body wins.
Ref<Rigidbody2D> Collider2D::attachedRigidbody() const {
    if (_proxy != nullptr) {
        if (detail::World2D* world = detail::CurrentWorld2D()) world->Sync();
        if (_proxy != nullptr && _proxy->body != nullptr) return Ref<Rigidbody2D>(_proxy->body->rb);
        if (_proxy != nullptr) return {};
    }
    for (Transform* t = owner()->transform().Get(); t != nullptr; t = t->parentUnchecked()) {
        for (Component* component : t->owner()->components()) {
            if (auto* rb = dynamic_cast<Rigidbody2D*>(component)) return Ref<Rigidbody2D>(rb);
        }
    }
    return {};
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
    CheckAlive();
    detail::World2D* world = detail::CurrentWorld2D();
    // Non-finite points are turned away before they reach the Box2D tests.
    if (world == nullptr || !std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    world->Sync();
    if (_proxy == nullptr || !_proxy->eligible()) return false;
    const b2Vec2 p(point.x, point.y);
    return world->PieceTouches(*_proxy, &p, 1, 0.0f);
}

void BoxCollider2D::SetSize(const Vector2& value) {
    _size = value;
    MarkShapeChanged();
}

detail::LocalShape2D BoxCollider2D::LocalShape() const {
    detail::LocalShape2D shape;
    FillLocalShape(shape);
    return shape;
}

// Resizing and assigning in place lets a reused `out` keep its allocations. Size (2, 1) with
// offset (1, 0) gives h = (1, 0.5) and corners (0, -0.5), (2, -0.5), (2, 0.5), (0, 0.5).
void BoxCollider2D::FillLocalShape(detail::LocalShape2D& out) const {
    out.kind = detail::LocalShape2D::Kind::Box;
    const Vector2 h(_size.x * 0.5f, _size.y * 0.5f);
    const Vector2 o = offset();
    out.paths.resize(1);
    out.paths[0].assign(
        {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}});
}

void CircleCollider2D::SetRadius(float value) {
    _radius = value;
    MarkShapeChanged();
}

detail::LocalShape2D CircleCollider2D::LocalShape() const {
    detail::LocalShape2D shape;
    shape.kind = detail::LocalShape2D::Kind::Circle;
    shape.center = offset();
    shape.radius = _radius;
    return shape;
}

bool EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    // A refusal keeps the old points and queues no rebuild.
    if (points.size() < 2) {
        Debug::LogWarning("EdgeCollider2D needs at least 2 points", this);
        return false;
    }
    _points = std::move(points);
    MarkShapeChanged();
    return true;
}

detail::LocalShape2D EdgeCollider2D::LocalShape() const {
    detail::LocalShape2D shape;
    shape.kind = detail::LocalShape2D::Kind::Edge;
    // The offset is added to a copy; shifting `_points` itself would add it again on each call.
    std::vector<Vector2> line = _points;
    for (Vector2& p : line) p = Vector2(p.x + offset().x, p.y + offset().y);
    shape.paths.push_back(std::move(line));
    return shape;
}

PolygonCollider2D::PolygonCollider2D() {
    // A small default shape until SetPath replaces it.
    _paths.push_back({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
}

void PolygonCollider2D::SetPathCount(int count) {
    if (count < 0) return;
    // Growing adds empty paths, which LocalShape skips; shrinking drops the last ones.
    _paths.resize(static_cast<std::size_t>(count));
    MarkShapeChanged();
}

std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) return {};
    return _paths[static_cast<std::size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) {
        Debug::LogWarning("PolygonCollider2D.SetPath: negative path index", this);
        return;
    }
    // Setting index 3 when one path exists grows the list to 4 and leaves paths 1 and 2 empty.
    if (index >= pathCount()) _paths.resize(static_cast<std::size_t>(index) + 1);
    _paths[static_cast<std::size_t>(index)] = std::move(points);
    MarkShapeChanged();
}

const std::vector<Vector2>& PolygonCollider2D::points() const {
    // The method returns a reference, so the empty case needs a vector that outlives the call.
    static const std::vector<Vector2> empty;
    return _paths.empty() ? empty : _paths.front();
}

detail::LocalShape2D PolygonCollider2D::LocalShape() const {
    detail::LocalShape2D shape;
    shape.kind = detail::LocalShape2D::Kind::Polygon;
    for (const std::vector<Vector2>& path : _paths) {
        if (path.empty()) continue;
        std::vector<Vector2> moved = path;
        for (Vector2& p : moved) p = Vector2(p.x + offset().x, p.y + offset().y);
        shape.paths.push_back(std::move(moved));
    }
    return shape;
}

}  // namespace eng
