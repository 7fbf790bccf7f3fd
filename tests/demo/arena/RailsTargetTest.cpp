#include <gtest/gtest.h>

#include <memory>

#include "camera/CameraTarget.h"
#include "camera/Lensrig2D.h"
#include "camera/extensions/Rails.h"
#include "demo/standins/CameraTargetOnStart.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"

namespace demo::test {
namespace {

using eng::GameObject;
using eng::Ref;

// A rig, with or without one rail at y 7 that only the horizontal follows, and a player registering
// itself at Start.
struct RigScene {
    explicit RigScene(bool withRails) {
        world.SetDeltaTime(1.0 / 64.0);
        world.Spawn("Rig", [&](GameObject& go) {
            go.transform()->SetPosition({0.0f, 0.0f, -10.0f});
            go.AddComponent<eng::Camera>()->SetOrthographic(true);
            rig = go.AddComponent<camera::Lensrig2D>();
            if (!withRails) return;
            rails = go.AddComponent<camera::Rails>();
            rails->railNodes = {{0.0f, 7.0f, 0.0f}, {48.0f, 7.0f, 0.0f}};
            rails->followMode = camera::RailsFollowMode::Horizontal;
        });
        player = world
                     .Spawn("Hero",
                            [](GameObject& go) {
                                go.transform()->SetPosition({5.0f, 3.0f, 0.0f});
                                go.AddComponent<CameraTargetOnStart>();
                            })
                     ->transform();
        world.Step();
    }

    int RigRecordsOf(const Ref<eng::Transform>& transform) const {
        int count = 0;
        for (const std::shared_ptr<camera::CameraTarget>& target : rig->CameraTargets)
            count += target->FollowedTransform.SameObject(transform) ? 1 : 0;
        return count;
    }

    eng::test::TestWorld world;
    Ref<camera::Lensrig2D> rig;
    Ref<camera::Rails> rails;
    Ref<eng::Transform> player;
};

TEST(CameraTargetOnStart, OnRailsThePlayerIsTheRailsTargetAndTheRigFollowsItsProxy) {
    RigScene scene(/*withRails=*/true);
    ASSERT_EQ(scene.rails->cameraTargets.size(), 1u);
    EXPECT_TRUE(scene.rails->cameraTargets[0]->FollowedTransform.SameObject(scene.player));
    EXPECT_EQ(scene.RigRecordsOf(scene.player), 0) << "not the rig's own target";
    const Ref<eng::Transform> proxy = scene.rails->ProxyOf(scene.rails->cameraTargets[0]);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(scene.RigRecordsOf(proxy), 1);

    scene.player->SetPosition({20.0f, 2.0f, 0.0f});
    scene.world.Step();
    EXPECT_FLOAT_EQ(proxy->position().x, 20.0f);
    EXPECT_FLOAT_EQ(proxy->position().y, 7.0f) << "held on the rail";
}

TEST(CameraTargetOnStart, WithoutRailsThePlayerIsTheRigsTarget) {
    RigScene scene(/*withRails=*/false);
    EXPECT_EQ(scene.RigRecordsOf(scene.player), 1);
    EXPECT_EQ(scene.rig->CameraTargets.size(), 1u);
}

}  // namespace
}  // namespace demo::test
