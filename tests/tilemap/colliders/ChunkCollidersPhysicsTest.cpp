/*
 * Places tiles, builds their 2D colliders and checks the surfaces with physics queries, so the
 * tests depend on what a ray or box meets and not on how an outline is stored. Rebuild has to run
 * between placing tiles and querying, and RefreshColliders after a change of collider type. The
 * queries filter on the ground layer that the fixture gives the tilemap object. The last test
 * feeds in a coordinate that is not a number and watches for a crash and the logged warning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Mathf.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "tests/tilemap/colliders/ColliderFixture.h"

namespace tilemap::test {
namespace {

using eng::Physics2D;
using eng::Vector2;

constexpr int kGroundLayer = 8;
constexpr int kGroundMask = 1 << kGroundLayer;

// The layer is set in the constructor, before a test body puts its first tile; this needs the base
// class to have created the object by then.
class ColliderPhysicsTest : public ColliderTest {
protected:
    ColliderPhysicsTest() { object->SetLayer(kGroundLayer); }

    // Angle in degrees between the normal and straight up, the same for left and right slopes:
    // (0,1) gives 0, (0,-1) gives 180, and a ramp rising 0.5 per cell gives atan(0.5), about
    // 26.565.
    static float SlopeAngle(const Vector2& normal) {
        return std::atan2(std::fabs(normal.x), normal.y) * eng::Mathf::Rad2Deg;
    }
};

TEST_F(ColliderPhysicsTest, RaysLandOnTheGeneratedSurfaces) {
    Fill(0, 0, 11, 0, kFull);
    Fill(50, 0, 69, 0, kFull);  // across the border of chunks 0 and 1
    Put(1, 5, kRampLow);
    Put(2, 5, kRampHigh);
    Put(20, 5, kSlab);
    Rebuild();
    struct Ray {
        const char* what;
        Vector2 origin, direction;
        Vector2 point;
        float distance;
        float slope;
    };
    const std::vector<Ray> rays = {
        {"onto flat ground", {5.5f, 3}, {0, -1}, {5.5f, 1}, 2, 0},
        {"onto the chunk seam", {60, 3}, {0, -1}, {60, 1}, 2, 0},
        {"just past the seam", {60.25f, 3}, {0, -1}, {60.25f, 1}, 2, 0},
        {"onto the lower ramp", {1.5f, 8}, {0, -1}, {1.5f, 5.25f}, 2.75f, 26.565f},
        {"onto the upper ramp", {2.5f, 8}, {0, -1}, {2.5f, 5.75f}, 2.25f, 26.565f},
        {"onto a slab", {20.5f, 8}, {0, -1}, {20.5f, 6}, 2, 0},
        {"up into a slab", {20.5f, 2}, {0, 1}, {20.5f, 5.75f}, 3.75f, 180},
    };
    for (const Ray& r : rays) {
        SCOPED_TRACE(r.what);
        const eng::RaycastHit2D hit = Physics2D::Raycast(r.origin, r.direction, 20, kGroundMask);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.point, r.point) << hit.point.x << ", " << hit.point.y;
        EXPECT_NEAR(hit.distance, r.distance, 1e-4f);
        EXPECT_NEAR(SlopeAngle(hit.normal), r.slope, 0.01f);
        EXPECT_LT(Vector2::Dot(hit.normal, r.direction), 0.0f) << "the normal faces the ray";
    }
    const eng::RaycastHit2D ground = Physics2D::Raycast({5.5f, 3}, {0, -1}, 20, kGroundMask);
    EXPECT_EQ(ground.normal, Vector2(0, 1));
    // The same ray with the mask inverted must miss, which shows that the ground sits on no other
    // layer.
    EXPECT_FALSE(Physics2D::Raycast({5.5f, 3}, {0, -1}, 20, ~kGroundMask));
}

TEST_F(ColliderPhysicsTest, EdgeGroundIsHollowAndSeamlessAcrossChunks) {
    Fill(50, 0, 69, 0, kFull);
    Rebuild();
    // Nothing stands up at the chunk border: a ray through the ground and a box sliding on it pass.
    EXPECT_FALSE(Physics2D::Raycast({52, 0.5f}, {1, 0}, 15, kGroundMask));
    // The box is centred at 1.55 with half height 0.5, so its underside slides 0.05 above the
    // ground.
    EXPECT_FALSE(Physics2D::BoxCast({52, 1.55f}, {1, 1}, 0, {1, 0}, 15, kGroundMask));
    EXPECT_TRUE(Physics2D::Raycast({52, 0.5f}, {-1, 0}, 15, kGroundMask)) << "the outer side is solid";

    // Polygon blocks are solid: a ray starting inside hits at distance 0.
    tilemap->collider2DType = Collider2DType::PolygonCollider2D;
    RefreshColliders();
    const eng::RaycastHit2D inside = Physics2D::Raycast({52, 0.5f}, {1, 0}, 15, kGroundMask);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_FALSE(Physics2D::BoxCast({52, 1.55f}, {1, 1}, 0, {1, 0}, 15, kGroundMask));
    EXPECT_TRUE(Physics2D::Raycast({60, 3}, {0, -1}, 20, kGroundMask));
}

TEST_F(ColliderPhysicsTest, ANonFiniteOutlinePointCrashesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SetPolygon(kNoShape, {{0, 0}, {0, nan}, {1, 1}, {1, 0}});
    Fill(0, 0, 3, 0, kFull);
    Put(10, 0, kNoShape);
    Rebuild();
    EXPECT_TRUE(Physics2D::Raycast({1.5f, 3}, {0, -1}, 20, kGroundMask)) << "the ground still stands";
    Physics2D::Raycast({10.5f, 3}, {0, -1}, 20, kGroundMask);
    world.Step(3);
    RefreshColliders();
    Physics2D::Raycast({10.5f, 3}, {0, -1}, 20, kGroundMask);
    world.Step();
    // The outline is built twice, by Rebuild and by RefreshColliders, yet the warning may appear
    // only once.
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, "non-finite"), 1);
}

}  // namespace
}  // namespace tilemap::test
