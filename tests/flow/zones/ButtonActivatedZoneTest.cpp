/*
 * Exercises how a button-activated zone counts and spaces its uses, decides who may use it,
 * registers with a character's ability, and shows, fades and destroys its prompt. A typical test
 * configures a RecordingZone, spawns an enterer parked outside, steps the world so that both
 * start, then moves the enterer and steps again before checking. Uses are triggered on the zone
 * directly or through the ability holding it, and read back from the zone's activation count. Time
 * advances by stepping the world at 64 frames a second, so fades and hides are checked to the
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/LogCapture.h"
#include "tests/flow/zones/ZonesFixture.h"

namespace flowtest {
namespace {

using character::CharacterButtonActivation;
using character::IButtonActivatedZone;
using eng::GameObject;
using eng::LogType;
using eng::Ref;
using flow::ButtonActivatedZone;

// Reads the alpha that the prompt's fades change. The prompt must be alive and have a sprite
// renderer with a material, because nothing on the way is checked for null.
float PromptAlpha(const Ref<GameObject>& prompt) {
    return prompt->GetComponent<eng::SpriteRenderer>()->material()->color().a;
}

class ButtonActivatedZoneTest : public ZonesFixture {
protected:
    // Registered before a test body spawns a zone, since a zone that finds nothing under the
    // default path logs a warning and has no prompt.
    ButtonActivatedZoneTest() { RegisterDefaultPrompt(); }
};

// --- Use limits ---

struct Press {
    float time;
    bool accepted;
    // Expected ActivationsLeft() after the press, whether it was accepted or refused.
    int left;
};
struct UseLimitCase {
    const char* name;
    bool unlimited;
    // Must be in ascending time order, because the test can step the clock forward but not back.
    std::vector<Press> presses;
};

class UseLimitsTest : public ButtonActivatedZoneTest, public ::testing::WithParamInterface<UseLimitCase> {};

// Presses at engine times (the nearest frame); a press is accepted when the base lets ActivateZone run.
TEST_P(UseLimitsTest, CountsUsesAndSpacesThemByTheDelay) {
    const UseLimitCase& c = GetParam();
    const Ref<RecordingZone> zone = SpawnZone<RecordingZone>([&](RecordingZone& z) {
        z.UnlimitedActivations = c.unlimited;
        z.NumberOfActivations = 2;
        z.DelayBetweenUses = 1.0f;
    });
    for (const Press& press : c.presses) {
        // Rounding leaves the one-second delay clear of the edge: 1.2 s is frame 77 (76.8) and 2.3
        // s is frame 147 (147.2), 70 frames or about 1.09 s apart, while 1.8 s is frame 115, just
        // 38 frames after the accepted press.
        const int frame = static_cast<int>(std::lround(press.time * 64.0f));
        while (eng::Time::frameCount() < frame) world.Step();
        // The zone's count runs on over the presses, so the difference tells whether this one got
        // through.
        const int before = zone->activations;
        zone->TriggerButtonAction();
        EXPECT_EQ(zone->activations - before, press.accepted ? 1 : 0) << "at " << press.time;
        EXPECT_EQ(zone->ActivationsLeft(), press.left) << "at " << press.time;
    }
}

// The last argument makes the case name part of the test name, so case names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Zones, UseLimitsTest,
    ::testing::Values(
        // The first second refuses (the last-use time starts at 0); a refused press leaves the clock where
        // it was, so 2.3 s is still more than a second after 1.2 s.
        UseLimitCase{
            "TwoUsesOneSecondApart",
            false,
            {{0.5f, false, 2}, {1.2f, true, 1}, {1.8f, false, 1}, {2.3f, true, 0}, {3.5f, false, 0}}},
        // The count goes negative and is never read.
        UseLimitCase{
            "UnlimitedIgnoresTheDelay", true, {{0.2f, true, 1}, {0.25f, true, 0}, {0.5f, true, -1}}}),
    [](const ::testing::TestParamInfo<UseLimitCase>& info) { return std::string(info.param.name); });

// --- Who may use it ---

struct EntererCase {
    const char* name;
    Enterer enterer;
    bool requiresPlayer;
    bool requiresAbility;
    bool passes;
};

class WhoMayUseTest : public ButtonActivatedZoneTest, public ::testing::WithParamInterface<EntererCase> {};

// An auto-activating zone whose prompt shows on entry. An enterer that passes activates it, gets the
// prompt and, when it has the ability, registers and unregisters; one that fails leaves the ability as it
// was (pointing at another zone here) on entry and on exit.
TEST_P(WhoMayUseTest, OnlyQualifyingEnterersActivateAndRegister) {
    const EntererCase& c = GetParam();
    // Gives the ability another zone to point at, so that a reference left alone can be told apart
    // from one that was cleared.
    const Ref<RecordingZone> elsewhere = SpawnZone<RecordingZone>({}, {-30.0f, 1.0f});
    const Ref<RecordingZone> zone = SpawnZone<RecordingZone>([&](RecordingZone& z) {
        z.AutoActivation = true;
        // With no prompt before the entry, a prompt seen later was brought up by this enterer.
        z.AlwaysShowPrompt = false;
        z.RequiresPlayerCharacter = c.requiresPlayer;
        z.RequiresButtonActivationAbility = c.requiresAbility;
    });
    const Ref<GameObject> enterer = SpawnEnterer(c.enterer);
    world.Step(4);
    // Null for an enterer without the ability; the activation count and the prompt then carry the
    // case alone.
    const Ref<CharacterButtonActivation> ability = Ability(enterer);
    if (ability != nullptr) {
        ability->SetInButtonActivatedZone(true);
        ability->SetButtonActivatedZone(Ref<IButtonActivatedZone>(elsewhere));
    }

    MoveTo(enterer, kZoneCentre.x);
    world.Step();
    EXPECT_EQ(zone->activations, c.passes ? 1 : 0);
    EXPECT_EQ(zone->Prompt() != nullptr, c.passes);
    if (ability != nullptr) {
        // True on both paths: a passing enterer was registered by the zone, a failing one keeps
        // the seeded value. The zone reference tells the two apart.
        EXPECT_TRUE(ability->InButtonActivatedZone());
        EXPECT_TRUE(ability->ButtonActivatedZone() ==
                    (c.passes ? Ref<IButtonActivatedZone>(zone) : Ref<IButtonActivatedZone>(elsewhere)));
    }

    MoveTo(enterer, kParkX);
    world.Step();
    if (ability != nullptr) {
        // A passing enterer's exit clears the flag and the reference; it does not bring back the
        // zone held before the entry.
        EXPECT_EQ(ability->InButtonActivatedZone(), !c.passes);
        EXPECT_TRUE(ability->ButtonActivatedZone() ==
                    (c.passes ? Ref<IButtonActivatedZone>() : Ref<IButtonActivatedZone>(elsewhere)));
    }
    EXPECT_EQ(zone->activations, c.passes ? 1 : 0);
}

// The AI character with the ability appears twice: refused when a player is required, accepted and
// registered when nothing is. An object without a character fails even with both requirements off.
INSTANTIATE_TEST_SUITE_P(
    Zones, WhoMayUseTest,
    ::testing::Values(
        EntererCase{"PlayerWithAbility", Enterer::PlayerWithAbility, true, true, true},
        EntererCase{"AiCharacterWhenPlayerRequired", Enterer::AiWithAbility, true, true, false},
        EntererCase{"PlayerWithoutAbilityWhenRequired", Enterer::PlayerWithoutAbility, true, true, false},
        EntererCase{"AnyCharacterWhenNothingRequired", Enterer::AiWithoutAbility, false, false, true},
        EntererCase{"AiWithAbilityRegistersWhenNothingRequired", Enterer::AiWithAbility, false, false, true},
        EntererCase{"NeverAnObjectWithoutCharacter", Enterer::NoCharacter, false, false, false}),
    [](const ::testing::TestParamInfo<EntererCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonActivatedZoneTest, LeavingEitherOfTwoOverlappingZonesClearsTheAbilitysZone) {
    // A covers x 4..6, B covers 5..7 and the player is 1 wide: at 5.5 it is inside both, and B, entered
    // last, wins.
    struct Case {
        const char* name;
        // With a half width of 0.5, x = 6.7 spans 6.2 to 7.2, past A's edge at 6 but still in B; x
        // = 4.3 spans 3.8 to 4.8, short of B's edge at 5 but still in A.
        float leaveTo;
        bool stillInA;
    };
    for (const Case& c :
         {Case{"leaving A, still in B", 6.7f, false}, Case{"leaving B, still in A", 4.3f, true}}) {
        SCOPED_TRACE(c.name);
        const float offset = c.stillInA ? 20.0f : 0.0f;       // each case on its own stretch of floor
        SpawnZone<RecordingZone>({}, {5.0f + offset, 1.0f});  // A
        const Ref<RecordingZone> b = SpawnZone<RecordingZone>({}, {6.0f + offset, 1.0f});
        const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility, kParkX + offset);
        world.Step(4);
        MoveTo(player, 5.5f + offset);
        world.Step();
        const Ref<CharacterButtonActivation> ability = Ability(player);
        EXPECT_TRUE(ability->ButtonActivatedZone() == Ref<IButtonActivatedZone>(b));

        MoveTo(player, c.leaveTo + offset);
        world.Step();
        // An exit clears the ability even while the player overlaps the other zone: leaving A
        // drops the registration that B had made.
        EXPECT_FALSE(ability->InButtonActivatedZone());
        EXPECT_TRUE(ability->ButtonActivatedZone() == nullptr);
    }
}

// The ground is checked at the moment of entry. The faller crosses the zone's edge in the air and
// is turned down, and landing inside afterwards does not make up for it; the walker enters from
// the floor and counts.
TEST_F(ButtonActivatedZoneTest, AutoActivationWithRequiresGroundedCountsOnlyAGroundedEntry) {
    const Ref<RecordingZone> zone = SpawnZone<RecordingZone>([](RecordingZone& z) {
        z.AutoActivation = true;
        z.RequiresGrounded = true;
    });
    // Falls into the zone from above and lands inside it.
    const Ref<GameObject> faller = SpawnEnterer(Enterer::PlayerWithAbility, kZoneCentre.x);
    // Lifted before the first step, so the zone does not meet it at its spawning height.
    faller->transform()->SetPosition({kZoneCentre.x, 6.0f, 0.0f});
    const Ref<GameObject> walker = SpawnEnterer(Enterer::PlayerWithAbility);
    world.StepSeconds(1.5);
    // Without these two checks the zero below could also mean that the faller had not yet landed
    // inside the zone.
    ASSERT_TRUE(faller->GetComponent<character::TalonfieldController>()->State().IsGrounded());
    ASSERT_LT(faller->transform()->position().y, kZoneCentre.y + kZoneSize.y / 2.0f);
    EXPECT_EQ(zone->activations, 0);
    EXPECT_FALSE(Ability(faller)->InButtonActivatedZone());

    MoveTo(walker, kZoneCentre.x);
    world.Step(10);
    // Still 1 with both characters inside, so the faller, now grounded, did not activate the zone
    // during these steps either.
    EXPECT_EQ(zone->activations, 1);
    EXPECT_TRUE(Ability(walker)->InButtonActivatedZone());
}

// The ability reaches the zone through the interface it holds.
TEST_F(ButtonActivatedZoneTest, TheRegisteredZoneIsUsedThroughTheAbility) {
    const Ref<RecordingZone> zone =
        SpawnZone<RecordingZone>([](RecordingZone& z) { z.RequiresGrounded = true; });
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility);
    world.Step(4);
    MoveTo(player, kZoneCentre.x);
    world.Step();
    const Ref<IButtonActivatedZone> registered = Ability(player)->ButtonActivatedZone();
    ASSERT_TRUE(registered != nullptr);
    EXPECT_TRUE(registered->ZoneRequiresGrounded());
    registered->TriggerButtonAction();
    EXPECT_EQ(zone->activations, 1);
}

// --- Prompt ---

TEST_F(ButtonActivatedZoneTest, WithTheDefaultsThePromptIsThereFromTheStartAndStays) {
    const Ref<RecordingZone> zone =
        SpawnZone<RecordingZone>([](RecordingZone& z) { z.PromptOffset = eng::Vector3(0.5f, 1.5f, 0.0f); });
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility);
    world.Step();
    const Ref<GameObject> prompt = zone->Prompt();
    ASSERT_TRUE(prompt != nullptr);
    EXPECT_EQ(prompt->name(), ButtonActivatedZone::PromptObjectName);
    EXPECT_TRUE(prompt->transform()->parent() == zone->transform());
    // A world position, so it is the zone's own position plus the offset.
    const eng::Vector3 at = prompt->transform()->position();
    EXPECT_FLOAT_EQ(at.x, kZoneCentre.x + 0.5f);
    EXPECT_FLOAT_EQ(at.y, kZoneCentre.y + 1.5f);

    MoveTo(player, kZoneCentre.x);
    world.Step(2);
    MoveTo(player, kParkX);
    // A second is well past the 0.3 s in which a hide destroys a prompt, so a hide started by the
    // exit would show here.
    world.StepSeconds(1.0);
    EXPECT_TRUE(zone->Prompt() == prompt);
    EXPECT_FLOAT_EQ(PromptAlpha(prompt), 1.0f);
}

TEST_F(ButtonActivatedZoneTest, APromptShownOnEntryFadesInAndIsDestroyedAfterTheExit) {
    const Ref<RecordingZone> zone =
        SpawnZone<RecordingZone>([](RecordingZone& z) { z.AlwaysShowPrompt = false; });
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility);
    world.Step(4);
    EXPECT_TRUE(zone->Prompt() == nullptr);

    MoveTo(player, kZoneCentre.x);
    world.Step();
    const Ref<GameObject> prompt = zone->Prompt();
    ASSERT_TRUE(prompt != nullptr);
    EXPECT_EQ(PromptAlpha(prompt), 0.0f);
    // 0.2 s is 12.8 frames: below 1 for 12 frames, exactly 1 from the 13th on.
    float last = 0.0f;
    for (int frame = 1; frame <= 12; ++frame) {
        world.Step();
        const float alpha = PromptAlpha(prompt);
        EXPECT_GE(alpha, last) << "frame " << frame;
        EXPECT_LT(alpha, 1.0f) << "frame " << frame;
        last = alpha;
    }
    world.Step();
    EXPECT_EQ(PromptAlpha(prompt), 1.0f);

    MoveTo(player, kParkX);
    world.Step();
    // Read after the step in which the exit is seen, so the times below count from the exit
    // itself.
    const float exitTime = eng::Time::time();
    world.Step(13);
    EXPECT_EQ(PromptAlpha(prompt), 0.0f);
    // A re-entry while it hides brings no second prompt.
    MoveTo(player, kZoneCentre.x);
    world.Step();
    EXPECT_TRUE(zone->Prompt() == prompt);
    while (eng::Time::time() - exitTime < 0.28f) world.Step();
    // The loop stops 18 frames after the exit (0.28 * 64 = 17.9). The prompt has been transparent
    // since frame 13, yet the object still exists.
    EXPECT_TRUE(prompt != nullptr);
    while (eng::Time::time() - exitTime < 0.3f + 1.0f / 64.0f) world.Step();
    // After 21 frames the hide's 0.3 s is over. A handle compares equal to null once its object is
    // destroyed, though nothing has reassigned it.
    EXPECT_TRUE(prompt == nullptr);
}

// Two exits 10 frames apart start two hides of the same prompt; the first destroys it, a re-entry then
// shows a new one, and the second hide, waking later, must leave that one alone.
TEST_F(ButtonActivatedZoneTest, ALateHideDoesNotDestroyAPromptShownAfterItsOwn) {
    const Ref<RecordingZone> zone =
        SpawnZone<RecordingZone>([](RecordingZone& z) { z.AlwaysShowPrompt = false; });
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility);
    world.Step(4);
    MoveTo(player, kZoneCentre.x);
    world.Step(2);
    const Ref<GameObject> first = zone->Prompt();
    ASSERT_TRUE(first != nullptr);

    MoveTo(player, kParkX);
    // Taking the first exit as frame 0, these steps end on frame 4, the re-entry's on frame 9, and
    // the second exit falls on frame 10.
    world.Step(5);
    MoveTo(player, kZoneCentre.x);
    world.Step(5);
    MoveTo(player, kParkX);
    world.Step(12);  // the first hide is due 20 frames after the first exit
    // Now at frame 21: the first hide, due on frame 20, has run, while the second, due on frame
    // 30, is still waiting.
    ASSERT_TRUE(first == nullptr);
    MoveTo(player, kZoneCentre.x);
    world.Step();
    const Ref<GameObject> second = zone->Prompt();
    ASSERT_TRUE(second != nullptr);
    // The new prompt came on frame 22, so these steps reach frame 37.
    world.Step(15);  // past the second hide's time
    EXPECT_TRUE(second != nullptr);
}

TEST_F(ButtonActivatedZoneTest, HidePromptAfterUseHidesItForGood) {
    const Ref<RecordingZone> zone =
        SpawnZone<RecordingZone>([](RecordingZone& z) { z.HidePromptAfterUse = true; });
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility);
    world.Step(4);
    const Ref<GameObject> prompt = zone->Prompt();
    ASSERT_TRUE(prompt != nullptr);

    zone->TriggerButtonAction();
    world.Step(13);
    EXPECT_EQ(PromptAlpha(prompt), 0.0f);
    // Fading out leaves the object in place; this brings the wait to about 0.4 s, beyond the 0.3 s
    // at which it is destroyed.
    world.StepSeconds(0.2);
    EXPECT_TRUE(prompt == nullptr);

    // The second round shows that an exit in between does not bring the prompt back on the next
    // entry.
    for (int entry = 0; entry < 2; ++entry) {
        MoveTo(player, kZoneCentre.x);
        world.Step(2);
        EXPECT_TRUE(zone->Prompt() == nullptr);
        MoveTo(player, kParkX);
        world.Step(2);
    }
}

// No prompt is registered under the default path here.
class NoDefaultPromptTest : public ZonesFixture {};

TEST_F(NoDefaultPromptTest, OneWarningNamesThePathAndTheZoneKeepsWorking) {
    const Ref<RecordingZone> zone = SpawnZone<RecordingZone>();
    const Ref<GameObject> player = SpawnEnterer(Enterer::PlayerWithAbility);
    world.Step(4);
    MoveTo(player, kZoneCentre.x);
    world.Step();
    EXPECT_TRUE(zone->Prompt() == nullptr);
    // One warning in total and one with the path: starting the zone and entering it report the
    // absent prompt once between them.
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, ButtonActivatedZone::DefaultPromptPath), 1);

    // Going through the ability also shows that the entry registered the zone without a prompt.
    Ability(player)->ButtonActivatedZone()->TriggerButtonAction();
    EXPECT_EQ(zone->activations, 1);
}

}  // namespace
}  // namespace flowtest
