/*
 * Checks the mesh an Image builds for its simple, filled, sliced and tiled modes, and the argument
 * checks behind sprites and textures. The geometry tests set properties on one 100 x 100 image,
 * call OnPopulateMesh directly and compare positions and UVs. Positions are relative to the
 * image's centre, so the full rect runs from -50 to 50 on both axes. In a quad, vertex 0 is the
 * lower-left corner and vertex 2 the upper-right, which is why those two are enough to check it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/VertexHelper.h"
#include "tests/engine/ui/LayoutTestSupport.h"

namespace eng::test {
namespace {

// True when p lies in one of the triangles (edges included).
bool Covers(const VertexHelper& vh, Vector2 p) {
    for (std::size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
        const Vector2 a(vh.vertices[vh.indices[i]].position);
        const Vector2 b(vh.vertices[vh.indices[i + 1]].position);
        const Vector2 c(vh.vertices[vh.indices[i + 2]].position);
        const auto cross = [](Vector2 o, Vector2 u, Vector2 v) {
            return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
        };
        const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        const bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
        const bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
        const float area = cross(a, b, c);
        // A triangle without area is skipped, since a point on its line could give three zeros and
        // pass as covered.
        if (area != 0.0f && !(hasNeg && hasPos)) return true;
    }
    return false;
}

class ImageGeometry : public LayoutWorld {
protected:
    void SetUp() override {
        LayoutWorld::SetUp();
        image = AddCentred(canvasObject, "Image", {100, 100})->gameObject()->AddComponent<Image>();
    }
    // Builds into a fresh helper on every call, so a test sees the current properties and no
    // vertices from an earlier mesh.
    VertexHelper Mesh() const {
        VertexHelper vh;
        image->OnPopulateMesh(vh);
        return vh;
    }
    Ref<Image> image;
};

TEST_F(ImageGeometry, FillAmountIsClampedBySetter) {
    const std::pair<float, float> rows[] = {{1.5f, 1}, {-0.2f, 0}, {0.3f, 0.3f}};
    for (const auto& [set, read] : rows) {
        image->SetFillAmount(set);
        EXPECT_FLOAT_EQ(image->fillAmount(), read);
    }
    image->SetColor(Color(2, -1, 0.5f, 3));  // colours are not clamped
    EXPECT_EQ(image->color(), Color(2, -1, 0.5f, 3));
}

TEST_F(ImageGeometry, WithoutSpriteDrawsWhiteQuadOverTheRect) {
    const VertexHelper vh = Mesh();
    ASSERT_EQ(vh.vertices.size(), 4u);
    EXPECT_EQ(Vector2(vh.vertices[0].position), Vector2(-50, -50));
    EXPECT_EQ(Vector2(vh.vertices[2].position), Vector2(50, 50));
    EXPECT_FALSE(image->mainTexture());
}

// Origin 0 fills from the left or bottom, origin 1 from the right or top. A quarter of 100 units
// is 25, so the first row ends at x -25 with u 0.25, and the second begins at x 25 with u 0.75.
// The UVs are cut along with the quad, so the picture is cropped and not squeezed. An amount of 0
// yields no vertices.
TEST_F(ImageGeometry, LinearFillsCoverTheirShareWithMatchingUvs) {
    struct Row {
        Image::FillMethod method;
        int origin;
        Vector2 min, max, uvMin, uvMax;
    };
    const Row rows[] = {
        {Image::FillMethod::Horizontal, 0, {-50, -50}, {-25, 50}, {0, 0}, {0.25f, 1}},
        {Image::FillMethod::Horizontal, 1, {25, -50}, {50, 50}, {0.75f, 0}, {1, 1}},
        {Image::FillMethod::Vertical, 0, {-50, -50}, {50, -25}, {0, 0}, {1, 0.25f}},
        {Image::FillMethod::Vertical, 1, {-50, 25}, {50, 50}, {0, 0.75f}, {1, 1}},
    };
    image->SetType(Image::Type::Filled);
    image->SetFillAmount(0.25f);
    for (const Row& row : rows) {
        image->SetFillMethod(row.method);
        image->SetFillOrigin(row.origin);
        const VertexHelper vh = Mesh();
        ASSERT_EQ(vh.vertices.size(), 4u);
        EXPECT_EQ(Vector2(vh.vertices[0].position), row.min);
        EXPECT_EQ(Vector2(vh.vertices[2].position), row.max);
        EXPECT_EQ(vh.vertices[0].uv, row.uvMin);
        EXPECT_EQ(vh.vertices[2].uv, row.uvMax);
    }
    image->SetFillAmount(0);
    EXPECT_TRUE(Mesh().vertices.empty());
}

// The shape of the triangles is left open: sample points inside the sector must be covered and
// points outside must not. Covers() includes edges, so the samples keep clear of the cut lines;
// (-5, 0) and (5, 0) lie 5 units to either side of one.
TEST_F(ImageGeometry, RadialFillsCoverTheSectorOnly) {
    struct Row {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vector2> inside, outside;
    };
    const Row rows[] = {
        // Half of a 360 fill from the bottom, clockwise: the left half.
        {Image::FillMethod::Radial360,
         0,
         true,
         0.5f,
         {{-40, 40}, {-40, -40}, {-5, 0}},
         {{40, 40}, {40, -40}, {5, 0}}},
        // Counter-clockwise from the bottom: the right half.
        {Image::FillMethod::Radial360, 0, false, 0.5f, {{40, 40}, {40, -40}}, {{-40, 40}, {-40, -40}}},
        // A quarter from the top, clockwise: the upper-right quarter.
        {Image::FillMethod::Radial360, 2, true, 0.25f, {{20, 40}}, {{-20, 40}, {20, -40}, {-20, -40}}},
        // Half of a 90 fill around the bottom-left corner, clockwise from up: the part above the diagonal.
        {Image::FillMethod::Radial90, 0, true, 0.5f, {{-40, 40}, {0, 45}}, {{40, -40}, {45, 0}}},
        // Half of a 180 fill around the bottom middle, clockwise from the left: the left half.
        {Image::FillMethod::Radial180, 0, true, 0.5f, {{-40, 10}, {-10, 45}}, {{40, 10}, {10, 45}}},
    };
    image->SetType(Image::Type::Filled);
    for (const Row& row : rows) {
        image->SetFillMethod(row.method);
        image->SetFillOrigin(row.origin);
        image->SetFillClockwise(row.clockwise);
        image->SetFillAmount(row.amount);
        const VertexHelper vh = Mesh();
        for (const Vector2& p : row.inside) EXPECT_TRUE(Covers(vh, p)) << p.x << "," << p.y;
        for (const Vector2& p : row.outside) EXPECT_FALSE(Covers(vh, p)) << p.x << "," << p.y;
        for (const UIVertex& v : vh.vertices) {
            EXPECT_GE(v.position.x, -50.0f);
            EXPECT_LE(v.position.x, 50.0f);
            EXPECT_GE(v.position.y, -50.0f);
            EXPECT_LE(v.position.y, 50.0f);
            // UVs follow the position inside the rect.
            EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100, 1e-5f);
        }
    }
}

TEST_F(ImageGeometry, SpriteSetsUvsSlicingAndNativeSize) {
    Ref<Texture2D> texture = Texture2D::Create(64, 32);
    Ref<Sprite> sprite = Sprite::Create(texture, Rect(16, 0, 32, 32), {0.5f, 0.5f}, 100, Vector4(4, 4, 4, 4));
    image->SetSprite(sprite);
    EXPECT_EQ(image->mainTexture(), texture);
    VertexHelper vh = Mesh();
    ASSERT_EQ(vh.vertices.size(), 4u);
    // The sprite takes texels 16 to 48 of a 64 wide texture, so u runs from 16 / 64 = 0.25 to 48 /
    // 64 = 0.75. It uses the full height, so v runs from 0 to 1.
    EXPECT_EQ(vh.vertices[0].uv, Vector2(0.25f, 0));
    EXPECT_EQ(vh.vertices[2].uv, Vector2(0.75f, 1));

    image->SetType(Image::Type::Sliced);
    vh = Mesh();
    // Borders on four sides cut the image into 3 x 3 pieces of four vertices each; leaving out the
    // centre further down makes it 8.
    EXPECT_EQ(vh.vertices.size(), 9u * 4u);
    // The lower-left corner piece keeps the border's size in canvas units and in texels.
    EXPECT_EQ(Vector2(vh.vertices[2].position), Vector2(-46, -46));
    EXPECT_EQ(vh.vertices[2].uv, Vector2(0.25f + 4.0f / 64.0f, 4.0f / 32.0f));
    image->SetFillCenter(false);
    EXPECT_EQ(Mesh().vertices.size(), 8u * 4u);

    // Comes last because it resizes the rect from 100 to the sprite's 32, and the positions
    // checked above need the 100 x 100 rect.
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(image->rectTransform()->rect().width, 32);
    EXPECT_FLOAT_EQ(image->preferredHeight(), 32);
}

TEST_F(ImageGeometry, TiledRepeatsAndCropsTheLastTiles) {
    Ref<Texture2D> texture = Texture2D::Create(40, 40);
    image->SetSprite(Sprite::Create(texture, Rect(0, 0, 40, 40), {0.5f, 0.5f}));
    image->SetType(Image::Type::Tiled);
    const VertexHelper vh = Mesh();
    EXPECT_EQ(vh.vertices.size(), 9u * 4u);  // 3 x 3 tiles over 100 x 100
    // The second to last vertex is the upper-right corner of the last tile. 100 / 40 is 2.5, so
    // the third tile in a row has room for 20 of its 40 units and its u stops at 0.5.
    const UIVertex& last = vh.vertices[vh.vertices.size() - 2];
    EXPECT_EQ(Vector2(last.position), Vector2(50, 50));
    EXPECT_FLOAT_EQ(last.uv.x, 0.5f);
}

TEST_F(ImageGeometry, PreserveAspectFitsTheSpriteInTheRect) {
    Ref<Texture2D> texture = Texture2D::Create(20, 10);
    image->SetSprite(Sprite::Create(texture, Rect(0, 0, 20, 10), {0.5f, 0.5f}));
    // The sprite is twice as wide as high. Width 100 then allows a height of 50, centred in the
    // rect, hence y from -25 to 25.
    image->SetPreserveAspect(true);
    const VertexHelper vh = Mesh();
    EXPECT_EQ(Vector2(vh.vertices[0].position), Vector2(-50, -25));
    EXPECT_EQ(Vector2(vh.vertices[2].position), Vector2(50, 25));
}

TEST(SpriteData, CreateChecksItsArguments) {
    TestWorld world;
    Ref<Texture2D> texture = Texture2D::Create(8, 8);
    // The rect would reach to texel 12 of an 8 x 8 texture. The cases after it are a
    // pixels-per-unit of 0, a missing texture and a texture of zero width.
    EXPECT_THROW(Sprite::Create(texture, Rect(4, 4, 8, 8), {0.5f, 0.5f}), ArgumentError);
    EXPECT_THROW(Sprite::Create(texture, Rect(0, 0, 8, 8), {0.5f, 0.5f}, 0), ArgumentError);
    EXPECT_THROW(Sprite::Create({}, Rect(0, 0, 8, 8), {0.5f, 0.5f}), ArgumentError);
    EXPECT_THROW(Texture2D::Create(0, 4), ArgumentError);
    Ref<Sprite> sprite = Sprite::Create(texture, Rect(0, 0, 8, 4), {0.25f, 1});
    // The pivot is given as a fraction of the rect and read back in pixels: 0.25 * 8 = 2 and 1 * 4
    // = 4. The UV rect is relative to the texture, so a height of 4 out of 8 gives 0.5.
    EXPECT_EQ(sprite->pivot(), Vector2(2, 4));
    EXPECT_EQ(sprite->uvRect(), Rect(0, 0, 1, 0.5f));
}

}  // namespace
}  // namespace eng::test
