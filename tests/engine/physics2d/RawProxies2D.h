#pragma once

// The world's parts tested apart from the world: proxies on a solver of the test's own. The engine's
// colliders lend them their enabled and active state, their receivers and their handles. The test world's
// own 2D physics knows the colliders too, but is never stepped or queried by these tests.
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/internal/Proxy2D.h"
#include "engine/testing/PhysicsRecorder2D.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {

class RawProxies2D {
public:
    enum class Body { None, Static, Kinematic, Dynamic };

    explicit RawProxies2D(TestWorld& world) : _world(world) {}

    /// A box collider (with a recorder) of half size `half` at `center`, in creation order; `body`: the
    /// Rigidbody2D it sits on.
    detail::ColliderProxy2D& Box(const std::string& name, const Vector2& center, const Vector2& half,
                                 Body body = Body::None, bool trigger = false, int layer = 0) {
        Ref<BoxCollider2D> collider;
        Ref<Rigidbody2D> rb;
        _world.Spawn(name, [&](GameObject& go) {
            go.SetLayer(layer);
            collider = go.AddComponent<BoxCollider2D>();
            collider->SetSize({2.0f * half.x, 2.0f * half.y});
            collider->SetIsTrigger(trigger);
            go.AddComponent<PhysicsRecorder>();
            if (body == Body::None) return;
            rb = go.AddComponent<Rigidbody2D>();
            rb->SetBodyType(body == Body::Static      ? RigidbodyType2D::Static
                            : body == Body::Kinematic ? RigidbodyType2D::Kinematic
                                                      : RigidbodyType2D::Dynamic);
        });
        auto proxy = std::make_unique<detail::ColliderProxy2D>();
        proxy->collider = collider.Get();
        proxy->id = collider->GetInstanceID();
        proxy->layer = layer;
        b2BodyDef def;
        def.type = body == Body::Kinematic ? b2_kinematicBody
                   : body == Body::Dynamic ? b2_dynamicBody
                                           : b2_staticBody;
        def.position.Set(center.x, center.y);
        proxy->host = solver.CreateBody(&def);
        if (rb) {
            auto bodyProxy = std::make_unique<detail::BodyProxy2D>();
            bodyProxy->rb = rb.Get();
            bodyProxy->body = proxy->host;
            proxy->body = bodyProxy.get();
            bodies.push_back(std::move(bodyProxy));
        }
        AddFixture(*proxy, half);
        colliders.push_back(std::move(proxy));
        return *colliders.back();
    }

    /// A new fixture of the box, as a rebuilt shape gets.
    static void AddFixture(detail::ColliderProxy2D& proxy, const Vector2& half) {
        b2PolygonShape shape;
        shape.SetAsBox(half.x, half.y);
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = proxy.collider->isTrigger();
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&proxy);
        proxy.fixtures.push_back(proxy.host->CreateFixture(&def));
        detail::Piece2D piece;
        for (int i = 0; i < shape.m_count; ++i) piece.v[i] = shape.m_vertices[i];
        piece.count = shape.m_count;
        proxy.pieces.assign(1, piece);
    }
    static void RemoveFixtures(detail::ColliderProxy2D& proxy) {
        for (b2Fixture* fixture : proxy.fixtures) proxy.host->DestroyFixture(fixture);
        proxy.fixtures.clear();
        proxy.pieces.clear();
    }
    static void MoveTo(detail::ColliderProxy2D& proxy, const Vector2& center) {
        proxy.host->SetTransform(b2Vec2(center.x, center.y), 0.0f);
    }

    b2World solver{b2Vec2(0.0f, 0.0f)};
    std::vector<std::unique_ptr<detail::ColliderProxy2D>> colliders;
    std::vector<std::unique_ptr<detail::BodyProxy2D>> bodies;

private:
    TestWorld& _world;
};

}  // namespace eng::test
