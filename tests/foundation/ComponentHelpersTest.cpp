/*
 * Tests component lookup, camera visibility and rectangle resizing on objects spawned in a fresh
 * test world. The lookups share one static list, so the first test checks after successful and
 * failed searches that it was left empty. The other two compare engine geometry with values that
 * follow from the camera view and the pivot.
 */
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "foundation/ExtensionHelpers.h"
#include "foundation/RectTransformHelpers.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::test::TestWorld;
using foundation::ExtensionHelpers;

// Not an engine component, so finding it means casting from a component to an unrelated base; the
// virtual destructor makes the type polymorphic.
class Marker {
public:
    virtual ~Marker() = default;
};

class Plain : public eng::MonoBehaviour {
    ENG_COMPONENT(Plain, eng::MonoBehaviour)
};

class Tagged : public eng::MonoBehaviour, public Marker {
    ENG_COMPONENT(Tagged, eng::MonoBehaviour)
};

// Derives from Tagged, so a search for Tagged must accept it as well as an exact Tagged.
class TaggedChild : public Tagged {
    ENG_COMPONENT(TaggedChild, Tagged)
};

TEST(ComponentLookup, FirstMatchInComponentOrderAndTheSharedListStaysEmpty) {
    TestWorld world;
    Ref<TaggedChild> child;
    Ref<Tagged> tagged;
    Ref<GameObject> object = world.Spawn("Object", [&](GameObject& go) {
        // The order of these calls is the order of the search: Plain comes first and must be
        // skipped, and the child must win over the exact Tagged added after it.
        go.AddComponent<Plain>();
        child = go.AddComponent<TaggedChild>();
        tagged = go.AddComponent<Tagged>();
        child->SetEnabled(false);  // disabled components count
    });
    Ref<GameObject> empty = world.Spawn("Empty");

    EXPECT_EQ(ExtensionHelpers::GetFirstComponent<Tagged>(object), child);
    EXPECT_TRUE(ExtensionHelpers::SharedComponentList().empty());
    EXPECT_EQ(ExtensionHelpers::GetFirstComponent<Marker>(object), Ref<Marker>(child.Get()));
    EXPECT_TRUE(ExtensionHelpers::SharedComponentList().empty());
    EXPECT_EQ(ExtensionHelpers::GetFirstComponent<Tagged>(empty), nullptr);
    EXPECT_TRUE(ExtensionHelpers::SharedComponentList().empty());

    EXPECT_EQ(ExtensionHelpers::GetComponentNoAlloc(object, Tagged::StaticType()),
              Ref<eng::Component>(child));
    EXPECT_EQ(&ExtensionHelpers::GetComponentNoAlloc(object, Plain::StaticType())->GetType(),
              &Plain::StaticType());
    EXPECT_EQ(ExtensionHelpers::GetComponentNoAlloc(empty, Plain::StaticType()), nullptr);
    EXPECT_TRUE(ExtensionHelpers::SharedComponentList().empty());
    // A null object is an error, unlike an object without a match, which gives null.
    EXPECT_THROW(ExtensionHelpers::GetFirstComponent<Tagged>(Ref<GameObject>()), eng::NullReferenceError);
}

TEST(ComponentLookup, VisibleFromACameraOnlyInsideItsView) {
    TestWorld world;
    Ref<eng::Camera> camera = world
                                  .Spawn("Camera",
                                         [](GameObject& go) {
                                             go.transform()->SetPosition({0, 0, -10});
                                             auto c = go.AddComponent<eng::Camera>();
                                             c->SetOrthographic(true);
                                             // Size 5 at an aspect of 16:9 reaches at most about
                                             // 8.9 units to either side of the centre, so a sprite
                                             // at x = 3 is in view and one at x = 20 is out.
                                             c->SetOrthographicSize(5.0f);
                                             c->SetAspect(16.0f / 9.0f);
                                         })
                                  ->GetComponent<eng::Camera>();
    auto sprite = [&](float x) {
        return world
            .Spawn("Sprite",
                   [x](GameObject& go) {
                       go.transform()->SetPosition({x, 0, 0});
                       go.AddComponent<eng::SpriteRenderer>();
                   })
            ->GetComponent<eng::SpriteRenderer>();
    };
    EXPECT_TRUE(ExtensionHelpers::IsVisibleFrom(sprite(3.0f), camera));
    EXPECT_FALSE(ExtensionHelpers::IsVisibleFrom(sprite(20.0f), camera));
}

TEST(RectTransformHelpers, SetSizeGrowsAroundThePivot) {
    TestWorld world;
    struct Row {
        Vector2 pivot;
        Vector2 minMove;
        Vector2 maxMove;
    };
    // The size grows by (10, 20), shared out by the pivot: the minimum corner moves by minus
    // growth times pivot, the maximum corner by growth times (1 - pivot). A centred pivot gives
    // (-5, -10) and (5, 10); pivot (0, 1) keeps the left and top edges in place.
    for (const Row& row : {Row{{0.5f, 0.5f}, {-5, -10}, {5, 10}}, Row{{0, 1}, {0, -20}, {10, 0}}}) {
        Ref<eng::RectTransform> rect =
            world.Spawn("Rect", [](GameObject& go) { go.AddComponent<eng::RectTransform>(); })
                ->GetComponent<eng::RectTransform>();
        rect->SetSizeDelta({100, 50});
        rect->SetPivot(row.pivot);
        const Vector2 min = rect->offsetMin();
        const Vector2 max = rect->offsetMax();
        // The corners were read just before this call, so the differences below measure the resize
        // alone.
        foundation::RectTransformHelpers::SetSize(rect, {110, 70});
        EXPECT_EQ(rect->offsetMin() - min, row.minMove);
        EXPECT_EQ(rect->offsetMax() - max, row.maxMove);
        EXPECT_EQ(rect->rect().size(), Vector2(110, 70));
    }
}

}  // namespace
