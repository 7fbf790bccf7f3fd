/*
 * Places a character or body high in the air, spawns a trigger zone over it, and steps the world
 * so that the zone's entry effect is applied. Exit is then produced by moving the zone away or
 * switching it off, and the character's values are compared with those from before. The overrides
 * must give back what they replaced, while the jumper and the surface modifier change the
 * controller's speed directly. The last test uses a solid floor instead of a trigger, since
 * friction is read from the surface stood on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJump.h"
#include "combat/environment/CharacterHztalMvtOverride.h"
#include "combat/environment/CharacterJumpOverride.h"
#include "combat/environment/Jumper.h"
#include "combat/environment/SurfaceModifier.h"
#include "engine/audio/AudioListener.h"
#include "tests/audio/SoundKitFixture.h"
#include "tests/combat/environment/EnvironmentFixture.h"

namespace combat::test {
namespace {

using character::CharacterJump;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using Restriction = CharacterJump::JumpRestriction;

// The centre of the zone box, which spans x -20 to 20 and y 30 to 70, so falling for a few steps
// does not carry a character out.
constexpr Vector2 kHigh{0.0f, 50.0f};
constexpr int kDefaultLayer = 0;

// Zones are large triggers around the high characters, off the platform layers.
class OverrideZonesTest : public EnvironmentFixture {
protected:
    // Adds a T to a trigger box and returns that component. The box is spawned over characters
    // that already exist, so the next steps report their entry.
    template <class T>
    Ref<T> SpawnZone(const std::function<void(T&)>& configure = {}) {
        return Box(
                   "Zone", {-20.0f, 30.0f}, {20.0f, 70.0f}, true,
                   [&](GameObject& go) {
                       const auto zone = go.AddComponent<T>();
                       // The default argument is an empty std::function, and calling one throws
                       // std::bad_function_call.
                       if (configure) configure(*zone);
                   },
                   kDefaultLayer)
            ->template GetComponent<T>();
    }
    /// Moves the zone away from the characters, so the next physics step reports their exit.
    void Leave(const Ref<eng::MonoBehaviour>& zone) {
        // Moving the zone rather than the character leaves the character's own state untouched by
        // the test.
        zone->transform()->SetPosition({500.0f, 0.0f, 0.0f});
        world.Step();
    }
    template <class T>
    static Ref<T> Get(const Ref<GameObject>& go) {
        return go->GetComponent<T>();
    }
};

// Three different speeds tell the cases apart: 16 on entry, 8 imposed by the zone and 6 set while
// inside. The exit must bring back 16, which shows that the entry value is restored and the later
// 6 is discarded.
TEST_F(OverrideZonesTest, TheHorizontalOverrideGivesBackTheSpeedSavedAtEntry) {
    const Ref<GameObject> hero = SpawnHero(kHigh);
    world.Step(2);
    const auto movement = Get<character::CharacterHorizontalMovement>(hero);
    movement->SetMovementSpeed(16.0f);  // entering while running
    const auto zone = SpawnZone<CharacterHztalMvtOverride>();
    world.Step(2);
    EXPECT_EQ(movement->MovementSpeed(), 8.0f);
    movement->SetMovementSpeed(6.0f);  // the run ends inside
    Leave(zone);
    EXPECT_EQ(movement->MovementSpeed(), 16.0f);
}

TEST_F(OverrideZonesTest, TheJumpOverrideReplacesTheSettingsInsideAndRestoresTheCharactersOwn) {
    for (const bool resetJumpsLeft : {true, false}) {
        SCOPED_TRACE(resetJumpsLeft ? "resetting the jumps left" : "keeping them");
        const Ref<GameObject> hero = SpawnHero(kHigh);
        world.Step(2);
        const auto jump = Get<CharacterJump>(hero);
        jump->JumpHeight = 2.0f;
        jump->JumpMinimumAirTime = 0.3f;
        jump->NumberOfJumps = 2;
        jump->JumpRestrictions = Restriction::Anywhere;
        // One jump left differs from both maximums, 2 outside and 3 inside, so a reset can be told
        // from a count that was left alone.
        jump->SetNumberOfJumpsLeft(1);
        const auto zone = SpawnZone<CharacterJumpOverride>([&](CharacterJumpOverride& override) {
            override.JumpHeight = 5.0f;
            override.JumpMinimumAirTime = 0.2f;
            override.NumberOfJumps = 3;
            override.JumpRestrictions = Restriction::OnGroundAndLadders;
            override.ResetJumpsLeft = resetJumpsLeft;
        });
        world.Step(2);
        EXPECT_EQ(jump->JumpHeight, 5.0f);
        EXPECT_EQ(jump->JumpMinimumAirTime, 0.2f);
        EXPECT_EQ(jump->NumberOfJumps, 3);
        EXPECT_EQ(jump->JumpRestrictions, Restriction::OnGroundAndLadders);
        EXPECT_EQ(jump->NumberOfJumpsLeft(), resetJumpsLeft ? 3 : 1);
        // With resetting on, the exit refills the count to the character's own maximum of 2. With
        // it off, the count returns to the 1 held at entry, not to this 0.
        jump->SetNumberOfJumpsLeft(0);  // it jumped inside
        Leave(zone);
        EXPECT_EQ(jump->JumpHeight, 2.0f);
        EXPECT_EQ(jump->JumpMinimumAirTime, 0.3f);
        EXPECT_EQ(jump->NumberOfJumps, 2);
        EXPECT_EQ(jump->JumpRestrictions, Restriction::Anywhere);
        EXPECT_EQ(jump->NumberOfJumpsLeft(), resetJumpsLeft ? 2 : 1);
        eng::Object::Destroy(hero);
        eng::Object::Destroy(zone->gameObject());
        // Clears both objects out before the second pass spawns a new hero and zone at the same
        // place.
        world.Step();
    }
}

TEST_F(OverrideZonesTest, TheJumperLaunchesToItsHeightAndPlaysItsGroupAtItself) {
    // The listener and the sound group are set up before the jumper, because the sound is
    // requested as soon as the body enters.
    world.Spawn("Listener", [](GameObject& go) { go.AddComponent<eng::AudioListener>(); });
    world.Spawn("SoundDirector", [](GameObject& go) {
        const Ref<audio::SoundGroup> group = audio::test::AddGroup(go, "Boing");
        audio::test::GiveClip(*audio::test::AddVoice(*group->gameObject(), "spring"), 1.0f);
        go.AddComponent<audio::SoundDirector>();
    });
    const Ref<GameObject> body = SpawnBody(kHigh);
    world.Step(2);
    const auto jumper = SpawnZone<Jumper>([](Jumper& j) { j.JumperSfx = "Boing"; });
    world.Step(2);
    // The formula is checked tightly, and the next line pins the same value as a plain number,
    // since the square root of 2400 is about 48.9898.
    EXPECT_NEAR(Controller(body)->Speed().y, std::sqrt(2400.0f), 1e-4f);
    EXPECT_NEAR(Controller(body)->Speed().y, 48.9898f, 1e-3f);
    EXPECT_TRUE(audio::SoundDirector::IsTransformPlayingGroup("Boing", jumper->transform()));
}

// Horizontal force is added to the speed as it is, 2 per step, while a vertical force of 1.5 adds
// the square root of 90, about 9.487, per step. Over the four measured steps that makes 8 sideways
// or about 37.95 upwards.
TEST_F(OverrideZonesTest, ASurfaceModifierPushesOnEveryStepInside) {
    const struct {
        Vector2 added;
        Vector2 perStep;
    } rows[] = {{{2.0f, 0.0f}, {2.0f, 0.0f}}, {{0.0f, 1.5f}, {0.0f, std::sqrt(90.0f)}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "added (" << row.added.x << ", " << row.added.y << ")");
        const Ref<GameObject> body = SpawnBody(kHigh);
        world.Step(2);
        const auto surface =
            SpawnZone<SurfaceModifier>([&](SurfaceModifier& s) { s.AddedForce = row.added; });
        // These steps let the entry be reported first, so the four steps measured next all fall
        // inside the zone.
        world.Step(3);
        const Vector2 before = Controller(body)->Speed();
        world.Step(4);
        const Vector2 pushed = Controller(body)->Speed() - before;
        EXPECT_NEAR(pushed.x, 4.0f * row.perStep.x, 1e-3f);
        EXPECT_NEAR(pushed.y, 4.0f * row.perStep.y, 1e-3f);
        // Switching the zone off must end the pushing but keep the speed already gained.
        surface->gameObject()->SetActive(false);
        world.Step(2);
        EXPECT_EQ(Controller(body)->Speed(), before + pushed);
        eng::Object::Destroy(body);
        eng::Object::Destroy(surface->gameObject());
        world.Step();
    }
}

TEST_F(OverrideZonesTest, ACharacterStandingOnASurfaceReadsItsFriction) {
    // The box is solid, with its top at y 0, so a hero centred at y 0.5 rests on it.
    Box("Floor", {-10.0f, -1.0f}, {10.0f, 0.0f}, false,
        [](GameObject& go) { go.AddComponent<SurfaceModifier>()->SurfaceFriction = 0.3f; });
    const Ref<GameObject> hero = SpawnHero({0.0f, 0.5f});
    world.Step(4);
    // Friction belongs to the surface stood on, so the reading below means nothing unless the hero
    // has landed.
    ASSERT_TRUE(Controller(hero)->State().IsGrounded());
    EXPECT_EQ(Controller(hero)->Friction(), 0.3f);
}

}  // namespace
}  // namespace combat::test
