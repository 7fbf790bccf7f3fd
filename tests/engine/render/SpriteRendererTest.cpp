/*
 * Checks what a SpriteRenderer hands over for drawing: quad corners, uvs, tint and indices, and
 * also its world bounds and the settings a copy keeps. The fixture cuts sprites from one 200 x 100
 * texture, Spawn puts each on a new object, and Geometry asks the renderer for its vertices as
 * they stand at that moment. Tests either compare those with worked numbers or, for flips and
 * mirrored transforms, compare two renderers corner by corner through ExpectSameCorners, which
 * ignores the order in which corners are emitted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// Absolute tolerance in world units and uv; SortedCorners also uses it to decide when two corners
// share the same x.
constexpr float kTol = 1e-5f;

// A corner as drawn: where it lands and which texel it shows.
struct Corner {
    Vector3 position;
    Vector2 uv;
};

std::vector<Corner> SortedCorners(const RenderGeometry& geometry) {
    std::vector<Corner> corners;
    for (const RenderVertex& v : geometry.vertices) corners.push_back({v.position, v.uv});
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) {
        if (std::abs(a.position.x - b.position.x) > kTol) return a.position.x < b.position.x;
        return a.position.y < b.position.y;
    });
    return corners;
}

// Compares two quads as sets of corners. Since each uv travels with its position through the sort,
// this proves that the same texel lands at the same place, whichever vertex came first.
void ExpectSameCorners(const RenderGeometry& actual, const RenderGeometry& expected,
                       const std::string& what) {
    const std::vector<Corner> a = SortedCorners(actual);
    const std::vector<Corner> e = SortedCorners(expected);
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller that
    // indexes vertices afterwards needs a size check of its own.
    ASSERT_EQ(a.size(), e.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].position.x, e[i].position.x, kTol) << what << " corner " << i;
        EXPECT_NEAR(a[i].position.y, e[i].position.y, kTol) << what << " corner " << i;
        EXPECT_NEAR(a[i].position.z, e[i].position.z, kTol) << what << " corner " << i;
        EXPECT_NEAR(a[i].uv.x, e[i].uv.x, kTol) << what << " corner " << i;
        EXPECT_NEAR(a[i].uv.y, e[i].uv.y, kTol) << what << " corner " << i;
    }
}

// Holds the world and the texture shared by the sprites of one test. The world is declared before
// the texture, so it exists when the constructor body creates the texture, and the texture handle
// is released before the world goes.
class SpriteRendererTest : public ::testing::Test {
protected:
    SpriteRendererTest() { texture = Texture2D::Create(200, 100); }

    // A sprite of the texture's pixels with its pivot normalised within the rect.
    Ref<Sprite> MakeSprite(const Rect& rect, const Vector2& pivot, float pixelsPerUnit = 100.0f) {
        return Sprite::Create(texture, rect, pivot, pixelsPerUnit);
    }

    // Adds a renderer to a new object and runs the optional setup once the sprite is set. The
    // callback captures locals by reference and fills in the return value, so it relies on
    // world.Spawn running it before that call returns.
    Ref<SpriteRenderer> Spawn(Ref<Sprite> sprite, const std::function<void(SpriteRenderer&)>& setup = {}) {
        Ref<SpriteRenderer> renderer;
        world.Spawn("Sprite", [&](GameObject& go) {
            renderer = go.AddComponent<SpriteRenderer>();
            renderer->SetSprite(sprite);
            if (setup) setup(*renderer);
        });
        return renderer;
    }

    // Builds into an empty RenderGeometry on each call, so a test can change the transform or
    // sprite and call again to see the new state.
    static RenderGeometry Geometry(const SpriteRenderer& renderer) {
        RenderGeometry geometry;
        renderer.BuildGeometry(RenderView{}, geometry);
        return geometry;
    }

    TestWorld world;
    Ref<Texture2D> texture;
};

TEST_F(SpriteRendererTest, QuadSpansThePixelRectAroundThePivot) {
    struct Row {
        const char* name;
        Rect rect;
        Vector2 pivot;
        float pixelsPerUnit;
        Vector2 min, max;
    };
    // Size in units is pixels divided by pixelsPerUnit, and the pivot lands on the origin. In the
    // last row 160 x 40 pixels at 40 make 4 x 1 units; a pivot at 0.25 across and 0.75 up leaves 1
    // unit to its left, 3 to its right, 0.75 below and 0.25 above.
    const Row rows[] = {
        {"centred 100 px at 100 ppu", {0, 0, 100, 100}, {0.5f, 0.5f}, 100.0f, {-0.5f, -0.5f}, {0.5f, 0.5f}},
        {"bottom-left pivot moves half a unit",
         {0, 0, 100, 100},
         {0.0f, 0.0f},
         100.0f,
         {0.0f, 0.0f},
         {1.0f, 1.0f}},
        {"top-right pivot", {0, 0, 100, 100}, {1.0f, 1.0f}, 100.0f, {-1.0f, -1.0f}, {0.0f, 0.0f}},
        {"50 ppu doubles the size", {0, 0, 100, 100}, {0.5f, 0.5f}, 50.0f, {-1.0f, -1.0f}, {1.0f, 1.0f}},
        {"wide rect, off-centre pivot",
         {20, 10, 160, 40},
         {0.25f, 0.75f},
         40.0f,
         {-1.0f, -0.75f},
         {3.0f, 0.25f}},
    };
    for (const Row& row : rows) {
        Ref<SpriteRenderer> renderer = Spawn(MakeSprite(row.rect, row.pivot, row.pixelsPerUnit));
        const RenderGeometry g = Geometry(*renderer);
        ASSERT_EQ(g.vertices.size(), 4u) << row.name;
        // Bottom-left, bottom-right, top-right, top-left, as two triangles of one quad.
        const Vector2 expected[4] = {row.min, {row.max.x, row.min.y}, row.max, {row.min.x, row.max.y}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(g.vertices[i].position.x, expected[i].x, kTol) << row.name << " corner " << i;
            EXPECT_NEAR(g.vertices[i].position.y, expected[i].y, kTol) << row.name << " corner " << i;
            EXPECT_EQ(g.vertices[i].position.z, 0.0f) << row.name;
        }
        // Both triangles share the diagonal from bottom-left to top-right and run
        // counter-clockwise.
        EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3})) << row.name;
        // No setup was given, so the object keeps its starting transform and the world bounds must
        // equal the local corners.
        const Bounds bounds = renderer->bounds();
        EXPECT_NEAR(bounds.min().x, row.min.x, kTol) << row.name;
        EXPECT_NEAR(bounds.min().y, row.min.y, kTol) << row.name;
        EXPECT_NEAR(bounds.max().x, row.max.x, kTol) << row.name;
        EXPECT_NEAR(bounds.max().y, row.max.y, kTol) << row.name;
    }
}

TEST_F(SpriteRendererTest, UVsComeFromTheTextureRectAndTintFromColor) {
    // Pixels 50..150 x 20..60 of the 200 x 100 texture.
    Ref<SpriteRenderer> renderer = Spawn(MakeSprite({50, 20, 100, 40}, {0.5f, 0.5f}), [](SpriteRenderer& r) {
        r.SetColor(Color(1.0f, 0.0f, 0.0f, 0.5f));
    });
    const RenderGeometry g = Geometry(*renderer);
    ASSERT_EQ(g.vertices.size(), 4u);
    // Pixel edges divided by the texture size: 50 / 200 = 0.25 and 150 / 200 = 0.75 across, 20 /
    // 100 = 0.2 and 60 / 100 = 0.6 up.
    const Vector2 uv[4] = {{0.25f, 0.2f}, {0.75f, 0.2f}, {0.75f, 0.6f}, {0.25f, 0.6f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(g.vertices[i].uv.x, uv[i].x, kTol) << "corner " << i;
        EXPECT_NEAR(g.vertices[i].uv.y, uv[i].y, kTol) << "corner " << i;
        EXPECT_EQ(g.vertices[i].color, Color(1.0f, 0.0f, 0.0f, 0.5f)) << "corner " << i;
    }
}

TEST_F(SpriteRendererTest, FlipsMirrorTheQuadAboutThePivot) {
    // Off-centre pivot so a mirror about the rect's centre would give other numbers.
    Ref<Sprite> sprite = MakeSprite({0, 0, 100, 100}, {0.25f, 0.0f});
    Ref<SpriteRenderer> plain = Spawn(sprite);
    struct Row {
        bool flipX, flipY;
    };
    for (const Row row : {Row{true, false}, Row{false, true}, Row{true, true}}) {
        Ref<SpriteRenderer> flipped = Spawn(sprite, [&](SpriteRenderer& r) {
            r.SetFlipX(row.flipX);
            r.SetFlipY(row.flipY);
        });
        // Every texel lands at its unflipped place mirrored through the pivot (the local origin).
        RenderGeometry mirrored = Geometry(*plain);
        // Only positions are negated here while each uv stays with its vertex, which gives the
        // expected picture without using the renderer's own flip. A single flip reverses the
        // winding of these vertices, so they can only be compared through the sorted corners.
        for (RenderVertex& v : mirrored.vertices) {
            if (row.flipX) v.position.x = -v.position.x;
            if (row.flipY) v.position.y = -v.position.y;
        }
        const std::string what =
            std::string("flipX ") + (row.flipX ? "on" : "off") + ", flipY " + (row.flipY ? "on" : "off");
        const RenderGeometry g = Geometry(*flipped);
        ExpectSameCorners(g, mirrored, what);
        // Still emitted bottom-left first, counter-clockwise in local space.
        ASSERT_EQ(g.vertices.size(), 4u);
        EXPECT_LT(g.vertices[0].position.x, g.vertices[1].position.x) << what;
        EXPECT_LT(g.vertices[1].position.y, g.vertices[2].position.y) << what;
    }
    // The numbers for flipX: x spans −0.75..0.25 and the left edge shows the rect's right edge (u 0.5
    // of the 200 px texture).
    Ref<SpriteRenderer> flipX = Spawn(sprite, [](SpriteRenderer& r) { r.SetFlipX(true); });
    const RenderGeometry g = Geometry(*flipX);
    // The pivot lies 0.25 units from the left of a quad 1 unit wide, so the plain quad spans x
    // −0.25..0.75, and negating both ends swaps them into −0.75..0.25.
    EXPECT_NEAR(g.vertices[0].position.x, -0.75f, kTol);
    EXPECT_NEAR(g.vertices[1].position.x, 0.25f, kTol);
    EXPECT_NEAR(g.vertices[0].uv.x, 0.5f, kTol);
    EXPECT_NEAR(g.vertices[1].uv.x, 0.0f, kTol);
}

// Three ways to mirror in x have to give the same picture. A half turn about y negates x and z,
// and as the quad lies at z = 0 only the change in x shows; a negative x scale negates x directly.
TEST_F(SpriteRendererTest, TurnAboutYAndNegativeScaleDrawLikeFlipX) {
    Ref<Sprite> sprite = MakeSprite({0, 0, 100, 50}, {0.2f, 0.4f});
    struct Row {
        const char* name;
        std::function<void(Transform&)> pose;
        std::function<void(Transform&)> flippedPose;
    };
    const Row rows[] = {
        {"180 degrees about y", [](Transform& t) { t.SetRotation(Quaternion::Euler(0, 180, 0)); },
         [](Transform&) {}},
        {"x scale -1", [](Transform& t) { t.SetLocalScale(Vector3(-1, 1, 1)); }, [](Transform&) {}},
        {"x scale -2 at an offset",
         [](Transform& t) {
             // The mirror is about the pivot and not the world origin, so the offset is the same
             // on both sides. The plain quad spans x −0.2..0.8; a scale of −2 takes that to
             // −1.6..0.4, and the offset of 3 to 1.4..3.4, the same span as flipX with a scale of
             // 2.
             t.SetPosition(Vector3(3, -1, 0));
             t.SetLocalScale(Vector3(-2, 1, 1));
         },
         [](Transform& t) {
             t.SetPosition(Vector3(3, -1, 0));
             t.SetLocalScale(Vector3(2, 1, 1));
         }},
    };
    for (const Row& row : rows) {
        Ref<SpriteRenderer> turned = Spawn(sprite, [&](SpriteRenderer& r) { row.pose(*r.transform()); });
        Ref<SpriteRenderer> flipped = Spawn(sprite, [&](SpriteRenderer& r) {
            r.SetFlipX(true);
            row.flippedPose(*r.transform());
        });
        ExpectSameCorners(Geometry(*turned), Geometry(*flipped), row.name);
        const Bounds a = turned->bounds();
        const Bounds b = flipped->bounds();
        // Bounds must come out the same too, with a positive size even where the scale is
        // negative: a box built from unsorted corners would differ in the sign of its width.
        EXPECT_NEAR(Vector3::Distance(a.center(), b.center()), 0.0f, kTol) << row.name;
        EXPECT_NEAR(Vector3::Distance(a.size(), b.size()), 0.0f, kTol) << row.name;
    }
}

TEST_F(SpriteRendererTest, BoundsAreTheWorldBoxOfTheTransformedQuad) {
    // 2 x 1 units, centred; turned a quarter about z and moved, it stands 1 wide and 2 high.
    Ref<SpriteRenderer> renderer = Spawn(MakeSprite({0, 0, 200, 100}, {0.5f, 0.5f}), [](SpriteRenderer& r) {
        r.transform()->SetPosition(Vector3(3, 4, 5));
        r.transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    });
    const Bounds bounds = renderer->bounds();
    EXPECT_NEAR(Vector3::Distance(bounds.center(), Vector3(3, 4, 5)), 0.0f, kTol);
    // The quarter turn swaps width and height, and a flat quad has no depth, so z stays 0.
    EXPECT_NEAR(Vector3::Distance(bounds.size(), Vector3(1, 2, 0)), 0.0f, kTol);
    // Geometry follows the transform read at draw time.
    renderer->transform()->SetPosition(Vector3(-3, 0, 0));
    const RenderGeometry g = Geometry(*renderer);
    ASSERT_EQ(g.vertices.size(), 4u);
    // The sprite's bottom-left corner (-1, -0.5) becomes (0.5, -1) after the quarter turn, and the
    // new position moves it to (-2.5, -1). Vertex 0 is therefore the sprite's own bottom-left, not
    // the lowest left corner in the world.
    EXPECT_NEAR(g.vertices[0].position.x, -2.5f, kTol);
    EXPECT_NEAR(g.vertices[0].position.y, -1.0f, kTol);
}

TEST_F(SpriteRendererTest, WithoutASpriteNothingIsDrawn) {
    Ref<SpriteRenderer> renderer =
        Spawn(Ref<Sprite>(), [](SpriteRenderer& r) { r.transform()->SetPosition(Vector3(1, 2, 3)); });
    EXPECT_TRUE(Geometry(*renderer).vertices.empty());
    // With no quad to enclose, the bounds shrink to a point at the object's position rather than
    // at the world origin.
    EXPECT_EQ(renderer->bounds(), Bounds(Vector3(1, 2, 3), Vector3::zero()));
    // A sprite destroyed under the renderer counts as none.
    Ref<Sprite> sprite = MakeSprite({0, 0, 100, 100}, {0.5f, 0.5f});
    renderer->SetSprite(sprite);
    EXPECT_EQ(Geometry(*renderer).vertices.size(), 4u);
    // The renderer still holds its handle and gets no call here, so BuildGeometry itself has to
    // notice that the sprite is gone.
    Object::DestroyImmediate(sprite);
    EXPECT_TRUE(Geometry(*renderer).vertices.empty());
}

TEST_F(SpriteRendererTest, DrawsWithTheDefaultSpriteMaterialAndNoDepth) {
    Ref<SpriteRenderer> renderer = Spawn(MakeSprite({0, 0, 100, 100}, {0.5f, 0.5f}));
    EXPECT_TRUE(renderer->defaultMaterial() == Material::DefaultSprite());
    EXPECT_FALSE(renderer->usesDepth());
}

TEST_F(SpriteRendererTest, CopiesKeepTheSpriteSettings) {
    Ref<Sprite> sprite = MakeSprite({0, 0, 100, 100}, {0.5f, 0.5f});
    Ref<SpriteRenderer> original = Spawn(sprite, [](SpriteRenderer& r) {
        r.SetColor(Color(0.2f, 0.4f, 0.6f, 0.8f));
        r.SetFlipX(true);
        r.SetFlipY(true);
        r.SetSortingOrder(7);
    });
    Ref<GameObject> copy = Instantiate(original->gameObject());
    Ref<SpriteRenderer> renderer = copy->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(renderer != nullptr);
    // The copy gets a renderer of its own but refers to the same sprite object, not to a duplicate
    // of it.
    EXPECT_FALSE(renderer == original);
    EXPECT_TRUE(renderer->sprite() == sprite);
    EXPECT_EQ(renderer->color(), Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_TRUE(renderer->flipX());
    EXPECT_TRUE(renderer->flipY());
    EXPECT_EQ(renderer->sortingOrder(), 7);
}

}  // namespace
}  // namespace eng::test
