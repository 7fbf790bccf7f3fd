#include <gtest/gtest.h>

#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::Ref;

class Occlusion3DDriver : public eng::MonoBehaviour {
    ENG_COMPONENT(Occlusion3DDriver, eng::MonoBehaviour)
public:
    void Update() override { SoundVariationUpdater::RunOcclusionPass(); }
};

class VoiceOcclusion3D : public LiveVoices {};

// A voice in 3D ray mode is muffled by a real 3D box between it and the listener, cast with the
// manager's hit-triggers switch, and the engine's switch is back afterwards.
TEST_F(VoiceOcclusion3D, ARealBoxMufflesAndTheSwitchIsRestored) {
    Spawn([&](GameObject& go) { ClipGroup(go, "Occ", 1, 5.0f); },
          [&](SoundDirector& d) {
              d.occlusionOn = true;
              d.raycastMode = 0;
              d.queriesHitTriggers = true;
              d.occludedCutoff = 1000.0f;
              d.unoccludedCutoff = 22000.0f;
          },
          true);
    const Ref<SoundVariation> voice = VoiceOf("Occ", 0);
    voice->Source()->SetMaxDistance(10.0f);
    world.Spawn("Driver", [](GameObject& go) { go.AddComponent<Occlusion3DDriver>(); });
    listener->transform()->SetPosition({8.0f, 0.0f, 0.0f});
    const Ref<GameObject> wall = world.Spawn("Wall", [](GameObject& go) {
        go.transform()->SetPosition({4.5f, 0.0f, 0.0f});
        go.AddComponent<eng::BoxCollider>()->SetIsTrigger(true);
    });
    eng::Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(SoundDirector::PlaySound("Occ"));
    world.Step(2);
    EXPECT_FALSE(eng::Physics::queriesHitTriggers());
    EXPECT_NEAR(voice->LowPassFilter()->cutoffFrequency(), 1000.0f + 21000.0f * 4.0f / 10.0f, 0.01f);

    eng::Object::Destroy(wall);
    world.Step(2);
    EXPECT_EQ(voice->LowPassFilter()->cutoffFrequency(), 22000.0f);
}

}  // namespace
}  // namespace audio::test
