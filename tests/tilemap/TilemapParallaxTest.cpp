/*
 * Checks that a tilemap with a parallax factor is shifted separately for each rendering camera and
 * stands at its stored position again afterwards. Probes on the cameras log the tilemap's position
 * in their render callbacks, while another probe casts a ray at the ground in LateUpdate to show
 * that physics meets the unshifted row. The expected shift per axis is the camera position times
 * one minus the factor. Further tests cover a tilemap without parallax, whose transform must not
 * be touched, and one that is disabled in the middle of a shift.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/render/Camera.h"
#include "tests/tilemap/TilemapFixture.h"

namespace tilemap::test {
namespace {

// On a camera: where the tilemap stands while that camera renders.
class TilemapProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(TilemapProbe, eng::MonoBehaviour)
public:
    // The object whose position is logged; it has to be set before the camera first renders, since
    // the probe reads it without a null check.
    eng::Ref<eng::GameObject> target;
    std::vector<std::string> log;

    void OnPreRender() override { Record("pre"); }
    // Expected to read the same position as the pre entry: the tilemap is put back after this
    // callback, not before it.
    void OnPostRender() override { Record("post"); }

private:
    void Record(const std::string& when) {
        // The casts cut off fractions, so the cases use cameras and factors that give whole
        // shifts.
        const eng::Vector3 p = target->transform()->position();
        log.push_back(when + " " + std::to_string(static_cast<int>(p.x)) + "," +
                      std::to_string(static_cast<int>(p.y)));
    }
};

// Casts down onto the ground in LateUpdate, after the cameras of the previous frame rendered.
class GroundProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(GroundProbe, eng::MonoBehaviour)
public:
    std::vector<eng::RaycastHit2D> hits;

    // The ray starts at (5.5, 3) and points straight down, meeting the top of the row at y = 1
    // after a distance of 2.
    void LateUpdate() override {
        hits.push_back(eng::Physics2D::Raycast(eng::Vector2(5.5f, 3.0f), eng::Vector2(0.0f, -1.0f)));
    }
};

class TilemapParallaxTest : public TilemapTest {
protected:
    TilemapParallaxTest() {
        tilemap->colliderType = ColliderType::Collider2D;
        // Twelve full cells make ground from x = 0 to 12. Left at the far camera's shift of 10 it
        // would span 10 to 22, and the ray at x = 5.5 would miss it.
        for (int x = 0; x < 12; ++x) tilemap->SetTileData(x, 0, 1);
        // Builds the colliders up front, so the first cast already has ground to hit.
        tilemap->UpdateMesh();
    }

    // Cameras share the height y = 3, which is where the 3 in the logs of the factor 0 case comes
    // from.
    eng::Ref<TilemapProbe> SpawnCamera(const std::string& name, float x, float depth) {
        const eng::Ref<eng::GameObject> go = world.Spawn(name, [&](eng::GameObject& g) {
            g.transform()->SetPosition(eng::Vector3(x, 3.0f, -10.0f));
            g.AddComponent<eng::Camera>()->SetDepth(depth);
            g.AddComponent<TilemapProbe>()->target = object;
        });
        return go->GetComponent<TilemapProbe>();
    }
};

TEST_F(TilemapParallaxTest, EachCameraSeesTheTilemapShiftedByItsOwnPositionAndOnlyWhileItRenders) {
    struct Case {
        const char* name;
        eng::Vector2 factor;
        bool enabled;
        // The log lines of one frame for the camera at x = 10 and the one at x = 20.
        std::vector<std::string> near, far;
    };
    // With factor (0.5, 1) the near camera gives 10 * 0.5 = 5 on x and 3 * 0 = 0 on y, and the far
    // one 20 * 0.5 = 10 on x. Factor 0 gives the full camera position and factor 1 no shift. The
    // last case repeats the first factor on a disabled tilemap, which must stay put.
    const std::vector<Case> cases = {
        {"half on x", {0.5f, 1.0f}, true, {"pre 5,0", "post 5,0"}, {"pre 10,0", "post 10,0"}},
        {"moving with the camera", {0.0f, 0.0f}, true, {"pre 10,3", "post 10,3"}, {"pre 20,3", "post 20,3"}},
        {"fixed", {1.0f, 1.0f}, true, {"pre 0,0", "post 0,0"}, {"pre 0,0", "post 0,0"}},
        {"disabled", {0.5f, 1.0f}, false, {"pre 0,0", "post 0,0"}, {"pre 0,0", "post 0,0"}},
    };
    const eng::Ref<TilemapProbe> near = SpawnCamera("Near", 10.0f, 0.0f);
    const eng::Ref<TilemapProbe> far = SpawnCamera("Far", 20.0f, 1.0f);
    const eng::Ref<GroundProbe> ground =
        world.Spawn("Ground probe", [](eng::GameObject& go) { go.AddComponent<GroundProbe>(); })
            ->GetComponent<GroundProbe>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tilemap->SetParallaxFactor(c.factor);
        tilemap->SetEnabled(c.enabled);
        // The cameras and probes are reused by the cases, so logs from the previous case have to
        // go before stepping.
        near->log.clear();
        far->log.clear();
        ground->hits.clear();
        world.Step(2);
        // Two frames must log the same lines twice. A shift that built up would show in the second
        // frame, for example as 10 instead of 5 for the near camera.
        std::vector<std::string> twice = c.near;
        twice.insert(twice.end(), c.near.begin(), c.near.end());
        EXPECT_EQ(near->log, twice);
        twice = c.far;
        twice.insert(twice.end(), c.far.begin(), c.far.end());
        EXPECT_EQ(far->log, twice);
        EXPECT_EQ(object->transform()->position(), eng::Vector3(0, 0, 0));
        EXPECT_FALSE(tilemap->parallaxApplied);
        // The second frame's cast comes after the first frame's cameras: the ground is where it is stored.
        ASSERT_EQ(ground->hits.size(), 2u);
        for (const eng::RaycastHit2D& hit : ground->hits) {
            EXPECT_TRUE(static_cast<bool>(hit));
            EXPECT_EQ(hit.point, eng::Vector2(5.5f, 1.0f));
            EXPECT_FLOAT_EQ(hit.distance, 2.0f);
        }
    }
}

// Without parallax the cameras leave the tilemap's transform alone: any move, even back to where it
// was, has its chunks' colliders rebuilt after the frame.
TEST_F(TilemapParallaxTest, ATilemapWithoutParallaxIsNotMovedByTheCameras) {
    SpawnCamera("Near", 10.0f, 0.0f);
    SpawnCamera("Far", 20.0f, 1.0f);
    // Lets the start-up work of the first frame pass before the change count is taken.
    world.Step();
    const std::uint64_t before = object->transform()->changeCount();
    world.Step(3);
    EXPECT_EQ(object->transform()->changeCount(), before);
    tilemap->SetParallaxFactor({0.5f, 1.0f});
    world.Step();
    // The position reads zero again after the frame, so the change count is what reveals that the
    // tilemap was moved and put back.
    EXPECT_NE(object->transform()->changeCount(), before);
    EXPECT_EQ(object->transform()->position(), eng::Vector3(0, 0, 0));
}

// Disables the tilemap while its camera renders.
class DisableOnPreRender : public eng::MonoBehaviour {
    ENG_COMPONENT(DisableOnPreRender, eng::MonoBehaviour)
public:
    eng::Ref<GridweaveTilemap> tilemap;
    void OnPreRender() override {
        // Runs while the tilemap stands at x = 5, from camera x = 10 and factor 0.5. Disabling
        // must not cancel the return to 0, or the tilemap would stay displaced.
        if (tilemap != nullptr) tilemap->SetEnabled(false);
    }
};

TEST_F(TilemapParallaxTest, ATilemapDisabledWhileShiftedGoesBackToItsPlace) {
    tilemap->SetParallaxFactor({0.5f, 1.0f});
    world.Spawn("Camera", [&](eng::GameObject& g) {
        g.transform()->SetPosition(eng::Vector3(10.0f, 0.0f, -10.0f));
        g.AddComponent<eng::Camera>();
        g.AddComponent<DisableOnPreRender>()->tilemap = tilemap;
    });
    world.Step();
    EXPECT_FALSE(tilemap->enabled());
    EXPECT_EQ(object->transform()->position(), eng::Vector3(0, 0, 0));
    EXPECT_FALSE(tilemap->parallaxApplied);
}

}  // namespace
}  // namespace tilemap::test
