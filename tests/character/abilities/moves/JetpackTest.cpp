/*
 * Flies a hero by setting the jetpack button, stepping the world and reading back the movement
 * state, the fuel, the forces recorded by the controller and the calls made to a recording fuel
 * bar. The bar reaches the jetpack through a static provider hook, which the fixture sets before a
 * hero exists and clears when it is torn down. Timing follows from frames of 1/64 s: flying burns
 * one unit of fuel per second, and refuelling gives half a unit per second after a cooldown of 64
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/abilities/CharacterCrouch.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/services/IGUIManager.h"
#include "character/services/SceneManagerServices.h"
#include "engine/audio/AudioClip.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

/// The interface manager's jetpack bars as the jetpack drives them.
class RecordingBars : public eng::MonoBehaviour, public IGUIManager {
    ENG_COMPONENT(RecordingBars, eng::MonoBehaviour)
public:
    struct Shown {
        bool state;
        std::string player;
    };
    struct Fuel {
        float current, minimum, maximum;
        std::string player;
    };
    // Both lists keep one entry per call in call order, so tests can check how often the bar was
    // touched as well as the last values.
    std::vector<Shown> shown;
    std::vector<Fuel> fuel;
    // Required by the interface but not recorded, as no test here looks at health.
    void UpdateHealthBar(float, float, float, std::string) override {}
    void SetJetpackBar(bool state, std::string playerID) override { shown.push_back({state, playerID}); }
    void UpdateJetpackBar(float current, float minimum, float maximum, std::string playerID) override {
        fuel.push_back({current, minimum, maximum, playerID});
    }
};

class JetpackTest : public MovesTest {
protected:
    JetpackTest() {
        bars = world.Spawn("GUI", [](GameObject& go) { go.AddComponent<RecordingBars>(); })
                   ->GetComponent<RecordingBars>();
        // The lambda captures the fixture and looks up `bars` at each call, so it must not outlive
        // the fixture.
        SceneManagerServices::SetExistingGUIManagerProvider([this] { return Ref<IGUIManager>(bars.Get()); });
    }
    // The hook is static and would otherwise keep a pointer to a destroyed fixture for the next
    // test to call.
    ~JetpackTest() override { SceneManagerServices::SetExistingGUIManagerProvider({}); }

    Ref<GameObject> SpawnFlyer(const std::function<void(CharacterJetpack&)>& configure = {},
                               bool crouch = false) {
        std::vector<Adder> abilities{With<CharacterJetpack>("Jetpack", configure)};
        if (crouch) abilities.push_back(With<CharacterCrouch>("Crouch"));
        // The box is 1 high, so a centre at 0.5 puts the hero on the floor, whose top is at 0.
        return SpawnMover({0.0f, 0.5f}, abilities);
    }
    static float Fuel(const Ref<GameObject>& hero) {
        return Get<CharacterJetpack>(hero)->JetpackFuelDurationLeft();
    }
    /// Jetpack forces of the frame just stepped.
    static int ThrustsInFrame(const Ref<GameObject>& hero) {
        int thrusts = 0;
        // Counts entries that belong to the current frame, were not recorded as added and equal
        // 2.5 exactly; other vertical forces are skipped.
        for (const auto& force : Controller(hero)->verticalForces)
            thrusts += force.frame == eng::Time::frameCount() && !force.added && force.value == 2.5f ? 1 : 0;
        return thrusts;
    }

    Ref<RecordingBars> bars;
};

TEST_F(JetpackTest, HoldingBurnsOneFrameOfFuelPerFrameAndReleasingRefuelsAfterTheCooldown) {
    const Ref<GameObject> hero = SpawnFlyer();
    input->jetpack = ButtonStates::ButtonDown;
    // 128 frames are 2 s, which takes the tank from 5 to 3. A frame of 1/64 s is a power of two,
    // so the sums are exact and can be compared with EXPECT_EQ.
    for (int frame = 1; frame <= 128; ++frame) {
        world.Step();
        ASSERT_EQ(State(hero), Movements::Jetpacking) << frame;
        EXPECT_EQ(ThrustsInFrame(hero), 1) << frame;
    }
    EXPECT_EQ(Fuel(hero), 3.0f);
    ASSERT_FALSE(bars->fuel.empty());
    EXPECT_EQ(bars->fuel.back().current, 3.0f);
    EXPECT_EQ(bars->fuel.back().maximum, 5.0f);
    EXPECT_EQ(bars->fuel.back().player, "Player1");

    input->jetpack = ButtonStates::ButtonUp;
    // The cooldown lasts 64 frames including the frame of the release, and the fuel must not move
    // during it.
    for (int frame = 1; frame <= 64; ++frame) {
        world.Step();
        ASSERT_EQ(Fuel(hero), 3.0f) << frame;
    }
    EXPECT_NE(State(hero), Movements::Jetpacking);
    for (int frame = 1; frame <= 128; ++frame) {
        world.Step();
        // Each frame gives back 1/128, so 128 frames refill exactly one unit, from 3 to 4.
        ASSERT_FLOAT_EQ(Fuel(hero), 3.0f + frame / 128.0f) << frame;
    }
    EXPECT_EQ(Fuel(hero), 4.0f);
    EXPECT_EQ(bars->fuel.back().current, 4.0f);
}

TEST_F(JetpackTest, AnEmptyTankStopsTheJetpackUntilTheRefuelPassesTheMinimum) {
    const Ref<GameObject> hero = SpawnFlyer();
    world.Step(2);
    input->jetpack = ButtonStates::ButtonDown;
    int emptyFrame = -1;
    int stopFrame = -1;
    // A full tank lasts 320 frames, so 400 are enough to see both events.
    for (int frame = 0; frame < 400 && stopFrame < 0; ++frame) {
        world.Step();
        if (emptyFrame < 0 && Fuel(hero) <= 0.0f) emptyFrame = eng::Time::frameCount();
        if (State(hero) != Movements::Jetpacking) stopFrame = eng::Time::frameCount();
    }
    ASSERT_GT(emptyFrame, 0);
    // The frame that empties the tank still counts as jetpacking; the stop comes one frame later.
    EXPECT_EQ(stopFrame, emptyFrame + 1);
    // Idle restored, then falling, high in the air.
    EXPECT_EQ(State(hero), Movements::Falling);
    // Of the 90 frames about 64 are cooldown. The remaining 26 or so refill roughly 0.2 units at
    // 1/128 each, and only then does the jetpack start again.
    for (int frame = 1; frame < 90; ++frame) {
        world.Step();
        ASSERT_NE(State(hero), Movements::Jetpacking) << frame;
    }
    world.Step();
    EXPECT_EQ(State(hero), Movements::Jetpacking);
}

TEST_F(JetpackTest, ACeilingStopsTheRiseWhileNotJetpacking) {
    // The hero's top is at 1.0, so there is a gap of 0.2 to the ceiling.
    Box("Ceiling", {-5.0f, 1.2f}, {5.0f, 2.0f});
    const Ref<GameObject> hero = SpawnFlyer();
    world.Step(2);
    Controller(hero)->SetForce({0.0f, 5.0f});
    ASSERT_TRUE(StepUntil([&] { return Controller(hero)->State().IsCollidingAbove; }, 20));
    // Cleared so that front() is the first vertical force of the next frame and not one from the
    // rise.
    Controller(hero)->verticalForces.clear();
    world.Step();
    ASSERT_FALSE(Controller(hero)->verticalForces.empty());
    EXPECT_EQ(Controller(hero)->verticalForces.front().value, 0.0f);
    EXPECT_FALSE(Controller(hero)->verticalForces.front().added);
}

TEST_F(JetpackTest, AnUnlimitedJetpackKeepsItsFuelHidesTheBarAndNeverRefuels) {
    const Ref<eng::AudioClip> refueled = eng::AudioClip::Create("Refueled", 480, 1, 48000);
    const Ref<GameObject> hero = SpawnFlyer([&](CharacterJetpack& jetpack) {
        jetpack.JetpackUnlimited = true;
        jetpack.JetpackRefueledSfx = refueled;
    });
    input->jetpack = ButtonStates::ButtonDown;
    // 400 frames would drain a limited tank, which is empty after 320.
    world.Step(400);
    EXPECT_EQ(State(hero), Movements::Jetpacking);
    EXPECT_EQ(Fuel(hero), 5.0f);
    input->jetpack = ButtonStates::ButtonUp;
    // Well beyond the 64 frame cooldown, so a refuel would have had time to play its clip.
    world.Step(200);
    EXPECT_EQ(Fuel(hero), 5.0f);
    ASSERT_EQ(bars->shown.size(), 1u);
    EXPECT_FALSE(bars->shown[0].state);
    EXPECT_TRUE(sfxPlayer->played.empty());
}

TEST_F(JetpackTest, TheFirstPassRefuelsTheFullTankAndPlaysTheRefueledClipOneSecondLater) {
    const Ref<eng::AudioClip> refueled = eng::AudioClip::Create("Refueled", 480, 1, 48000);
    const Ref<GameObject> hero =
        SpawnFlyer([&](CharacterJetpack& jetpack) { jetpack.JetpackRefueledSfx = refueled; });
    // No fuel has been used, yet the cooldown still runs from the start: 64 silent frames, then
    // the clip in the 65th. The 200 frames further down show that it is not repeated.
    world.Step(64);
    EXPECT_TRUE(sfxPlayer->played.empty());
    world.Step();
    ASSERT_EQ(sfxPlayer->played.size(), 1u);
    EXPECT_EQ(sfxPlayer->played[0].clip, refueled);
    EXPECT_FALSE(sfxPlayer->played[0].loop);
    ASSERT_EQ(bars->shown.size(), 1u);
    EXPECT_TRUE(bars->shown[0].state);
    world.Step(200);
    EXPECT_EQ(sfxPlayer->played.size(), 1u);
    EXPECT_EQ(Fuel(hero), 5.0f);
}

TEST_F(JetpackTest, ReleasingWhileCrouchedLeavesTheCrouchAlone) {
    const Ref<GameObject> hero = SpawnFlyer({}, true);
    // 70 frames go past the first refuel, which completes in the 65th.
    world.Step(70);
    input->movement = {0.0f, -1.0f};
    world.Step();
    ASSERT_EQ(State(hero), Movements::Crouching);
    input->jetpack = ButtonStates::ButtonDown;
    world.Step(3);
    ASSERT_EQ(State(hero), Movements::Crouching);
    input->jetpack = ButtonStates::ButtonUp;
    world.Step();
    // The jetpack never took over while crouched, so its stop must not reset the state; the down
    // input is still set and the crouch goes on.
    EXPECT_EQ(State(hero), Movements::Crouching);
}

TEST_F(JetpackTest, TheEmitterEmitsOnlyWhileJetpackingAndFlipsWithTheCharacter) {
    const Ref<GameObject> exhaust =
        world.Spawn("Exhaust", [](GameObject& go) { go.AddComponent<eng::ParticleSystem>(); });
    const Ref<eng::ParticleSystem> emitter = exhaust->GetComponent<eng::ParticleSystem>();
    const Ref<GameObject> hero = SpawnFlyer([&](CharacterJetpack& jetpack) {
        // The exhaust becomes a child of the hero, so its local position can be mirrored relative
        // to the character.
        exhaust->transform()->SetParent(jetpack.transform());
        exhaust->transform()->SetLocalPosition({0.3f, -0.2f, 0.0f});
        jetpack.ParticleEmitter = emitter;
    });
    world.Step(2);
    EXPECT_FALSE(emitter->emission().enabled);
    input->jetpack = ButtonStates::ButtonDown;
    world.Step();
    EXPECT_TRUE(emitter->emission().enabled);
    input->jetpack = ButtonStates::ButtonUp;
    world.Step();
    EXPECT_FALSE(emitter->emission().enabled);

    const auto jetpack = Get<CharacterJetpack>(hero);
    // Taken before the flip, as only the change of 180 degrees matters and not the starting yaw.
    const float yaw = emitter->transform()->eulerAngles().y;
    jetpack->Flip();
    // A flip negates the local x and leaves y and z alone; a second flip restores both position
    // and yaw.
    EXPECT_EQ(emitter->transform()->localPosition(), Vector3(-0.3f, -0.2f, 0.0f));
    EXPECT_NEAR(eng::Mathf::DeltaAngle(yaw + 180.0f, emitter->transform()->eulerAngles().y), 0.0f, 1e-3f);
    jetpack->Flip();
    EXPECT_EQ(emitter->transform()->localPosition(), Vector3(0.3f, -0.2f, 0.0f));
    EXPECT_NEAR(eng::Mathf::DeltaAngle(yaw, emitter->transform()->eulerAngles().y), 0.0f, 1e-3f);
}

TEST_F(JetpackTest, WithoutAnInterfaceManagerNoBarIsTouched) {
    // Cleared before the hero is spawned, so the jetpack finds no manager from its first frame on.
    // The recorder itself still exists and would show any stray call.
    SceneManagerServices::SetExistingGUIManagerProvider({});
    const Ref<GameObject> hero = SpawnFlyer();
    input->jetpack = ButtonStates::ButtonDown;
    world.Step(10);
    EXPECT_EQ(State(hero), Movements::Jetpacking);
    EXPECT_TRUE(bars->shown.empty());
    EXPECT_TRUE(bars->fuel.empty());
}

}  // namespace
}  // namespace character::test
