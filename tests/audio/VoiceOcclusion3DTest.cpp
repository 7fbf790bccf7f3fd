#include <gtest/gtest.h>

#include "audio/AmbientFollowerHelper.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/core/DebugDraw.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::Ref;

class VoiceOcclusion3D : public LiveVoices {};

// The default 3D mode end to end: the listener follower casts the voices' rays once per frame through
// the real 3D world. Its own trigger sphere sits on the listener, so a cast that hit triggers would
// stop short of the listener; the manager's switch is off and the engine's switch is back after
// every cast.
TEST_F(VoiceOcclusion3D, TheListenerFollowerCastsThroughTheWorld) {
    world.LockPhysicsToFrames(true);
    Spawn([&](GameObject& go) { ClipGroup(go, "Occ", 1, 5.0f); },
          [&](SoundDirector& d) {
              d.occlusionOn = true;
              d.raycastMode = 0;
              d.queriesHitTriggers = false;
              d.occludedCutoff = 1000.0f;
              d.unoccludedCutoff = 22000.0f;
          },
          true);
    ASSERT_TRUE(AmbientFollowerHelper::ListenerFollowerExists());
    const Ref<SoundVariation> voice = VoiceOf("Occ", 0);
    voice->Source()->SetMaxDistance(10.0f);
    listener->transform()->SetPosition({8.0f, 0.0f, 0.0f});
    const Ref<GameObject> wall = world.Spawn("Wall", [](GameObject& go) {
        go.transform()->SetPosition({4.5f, 0.0f, 0.0f});
        go.AddComponent<eng::BoxCollider>();
    });
    eng::Physics::SetQueriesHitTriggers(true);
    ASSERT_TRUE(SoundDirector::PlaySound3DAtPosition("Occ", eng::Vector3::zero()));
    for (int i = 0; i < 3; ++i) {
        world.Step();
        EXPECT_TRUE(eng::Physics::queriesHitTriggers());
    }
    EXPECT_NEAR(voice->LowPassFilter()->cutoffFrequency(), 1000.0f + 21000.0f * 4.0f / 10.0f, 0.01f);

    eng::Object::Destroy(wall);
    world.Step(2);
    EXPECT_EQ(voice->LowPassFilter()->cutoffFrequency(), 22000.0f);
    EXPECT_TRUE(eng::Physics::queriesHitTriggers());

    // Out of range: cleared without a ray.
    listener->transform()->SetPosition({12.0f, 0.0f, 0.0f});
    world.Step();
    const std::size_t lines = eng::DebugDraw::Lines().size();
    world.Step(2);
    EXPECT_EQ(voice->LowPassFilter()->cutoffFrequency(), 22000.0f);
    EXPECT_LE(eng::DebugDraw::Lines().size(), lines);
}

}  // namespace
}  // namespace audio::test
