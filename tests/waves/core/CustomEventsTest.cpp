/*
 * Tests how LevelSettings delivers named events to registered receivers. A firing needs a defined
 * name and a living origin; then the repeat rule, the receive mode and the filter decide who hears
 * it, and a payload can be read while it is being delivered. The receivers record each event with
 * the position it came from, and most checks compare these records and the log. Some events can be
 * fired once per frame and others once per frame and position, so tests step the world before they
 * fire again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/EventFixture.h"
#include "waves/core/CustomEventEntry.h"
#include "waves/core/LevelSettings.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::CustomEventEntry;
using waves::LevelEventReceiveMode;
using waves::LevelEventReceiverFilter;
using waves::LevelSettings;
using waves::test::AddChildReceiver;
using waves::test::Definition;
using waves::test::RecordingReceiver;
using waves::test::SpawnLevelSettings;
using waves::test::SpawnReceiver;

// The position is the part that counts: two origins at the same place are treated as one by the
// repeat rule.
Ref<Transform> SpawnOrigin(TestWorld& world, const std::string& name, const Vector3& position) {
    return world.Spawn(name, [&](GameObject& go) { go.transform()->SetPosition(position); })->transform();
}

// Keeps the order of arrival, so one comparison checks how often, in which order and from where a
// receiver was called.
std::vector<Vector3> Origins(const RecordingReceiver& receiver) {
    std::vector<Vector3> origins;
    for (const auto& heard : receiver.heard) origins.push_back(heard.origin);
    return origins;
}

TEST(CustomEventDispatch, ModeZeroFiresOncePerFrameWhateverTheOrigin) {
    TestWorld world;
    // Without a list of its own the settings define "Boom", fired once per frame, and "Hit", which
    // goes to the children of its origin.
    SpawnLevelSettings(world);
    const auto r1 = SpawnReceiver(world, "R1", Vector3(1, 0, 0), {"Boom"});
    const auto r2 = SpawnReceiver(world, "R2", Vector3(2, 0, 0), {"Boom"});
    const Vector3 a(5, 0, 0), b(-5, 3, 0);
    const auto originA = SpawnOrigin(world, "A", a);
    const auto originB = SpawnOrigin(world, "B", b);

    LevelSettings::FireNamedCustomEvent("Boom", originA);
    // Dropped although it comes from another place: this mode looks at the frame alone. The
    // receivers keep just the first origin, and the dropped firing leaves one warning.
    LevelSettings::FireNamedCustomEvent("Boom", originB);  // two enemies dying in one frame
    EXPECT_EQ(Origins(*r1), std::vector<Vector3>{a});
    EXPECT_EQ(Origins(*r2), std::vector<Vector3>{a});
    EXPECT_EQ(world.log().Count(LogType::Warning, "Boom"), 1);

    world.Step();
    LevelSettings::FireNamedCustomEvent("Boom", originB);
    EXPECT_EQ(Origins(*r1), (std::vector<Vector3>{a, b}));
    EXPECT_EQ(Origins(*r2), (std::vector<Vector3>{a, b}));
    // Still the warning from the first frame; the firing after the step was accepted without one.
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);
}

TEST(CustomEventDispatch, PerOriginModesDropOnlyASecondFiringFromTheSamePosition) {
    TestWorld world;
    SpawnLevelSettings(world);
    const auto o = SpawnOrigin(world, "Origin O", Vector3(0, 0, 0));
    const auto o2 = SpawnOrigin(world, "Origin O2", Vector3(4, 0, 0));
    const auto child = AddChildReceiver(o, "Child", {"Hit"});
    const auto child2 = AddChildReceiver(o2, "Child2", {"Hit"});

    LevelSettings::FireNamedCustomEvent("Hit", o);
    // Same frame and same position as the line before, so it is dropped, and the warning names the
    // origin.
    LevelSettings::FireNamedCustomEvent("Hit", o);
    EXPECT_EQ(child->heard.size(), 1u);
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, "Origin O"), 1);

    LevelSettings::FireNamedCustomEvent("Hit", o2);
    EXPECT_EQ(child2->heard.size(), 1u) << "another position in the same frame is delivered";
    EXPECT_EQ(child->heard.size(), 1u) << "only the origin's own children are candidates";

    // A second object at the same position counts as the same origin.
    const auto twin = SpawnOrigin(world, "Twin", Vector3(4, 0, 0));
    const auto twinChild = AddChildReceiver(twin, "TwinChild", {"Hit"});
    // The firing from o2 has already used position (4, 0, 0) in this frame, so this one is dropped
    // although the twin has a child that has heard nothing.
    LevelSettings::FireNamedCustomEvent("Hit", twin);
    EXPECT_TRUE(twinChild->heard.empty());

    world.Step();
    LevelSettings::FireNamedCustomEvent("Hit", o);
    EXPECT_EQ(child->heard.size(), 2u) << "a new frame forgets the origins";
}

TEST(CustomEventDispatch, PlaceholdersUndefinedNamesMissingOriginsAndModeThreeDeliverNothing) {
    TestWorld world;
    SpawnLevelSettings(world, {Definition("Silent", LevelEventReceiveMode::Never)});
    const auto r = SpawnReceiver(world, "R", Vector3::zero(), {"Boom", "boom", "Silent"});
    const auto origin = SpawnOrigin(world, "O", Vector3::zero());

    // A default entry holds a placeholder name, which means that no event was chosen. Firing it is
    // no mistake, so the log must stay entirely empty.
    const CustomEventEntry entry;
    LevelSettings::FireNamedCustomEvent(entry.customEventName, origin);
    LevelSettings::FireNamedCustomEvent(waves::texts::kNoEventName, origin);
    EXPECT_EQ(world.log().entries().size(), 0u);

    LevelSettings::FireNamedCustomEvent("boom", origin);
    // Expect may also follow the call: it accounts for a message that has already been logged.
    world.log().Expect(LogType::Error, "'boom' is not defined");
    EXPECT_FALSE(LevelSettings::HasCustomEvent("boom")) << "definitions compare letter case";

    const auto doomed = SpawnOrigin(world, "Doomed", Vector3::zero());
    // The handle itself is still there, but its object is gone, and that is reported in the same
    // way as having no origin.
    eng::Object::DestroyImmediate(doomed->gameObject());
    LevelSettings::FireNamedCustomEvent("Boom", doomed);
    world.log().Expect(LogType::Error, "'Boom' was fired without an origin");

    LevelSettings::FireNamedCustomEvent("Silent", origin);
    EXPECT_TRUE(r->heard.empty());
    EXPECT_EQ(world.log().Count(LogType::Warning), 0) << "the never-received warning is verbose only";

    // Verbose logging adds two messages to the same silent result: a log entry for the firing and
    // a warning that nobody will receive it.
    LevelSettings::Instance()->verboseLogging = true;
    world.Step();
    LevelSettings::FireNamedCustomEvent("Silent", origin);
    EXPECT_TRUE(r->heard.empty());
    EXPECT_EQ(world.log().Count(LogType::Warning, "'Silent' is set never to be received"), 1);
    EXPECT_EQ(world.log().Count(LogType::Log, "Firing custom event 'Silent'"), 1);
}

TEST(CustomEventDispatch, DeliveryWalksTheCandidatesCollectedBeforeIt) {
    TestWorld world;
    SpawnLevelSettings(world);
    const auto r1 = SpawnReceiver(world, "R1", Vector3::zero(), {"Boom"});
    const auto r2 = SpawnReceiver(world, "R2", Vector3::zero(), {"Boom"});
    const auto origin = SpawnOrigin(world, "O", Vector3::zero());
    // Runs in the middle of a delivery, with r2 still waiting for its turn. A walk over the live
    // registrations would miss r2 or work on a list that changes under it.
    r1->onReceive = [r2](RecordingReceiver&, std::string_view, const Vector3&) { r2->UnregisterReceiver(); };

    LevelSettings::FireNamedCustomEvent("Boom", origin);
    EXPECT_EQ(r2->heard.size(), 1u) << "unregistered during the walk, yet a candidate of this firing";
    world.Step();
    // The candidates are collected anew for this firing, so r2 is no longer among them.
    LevelSettings::FireNamedCustomEvent("Boom", origin);
    EXPECT_EQ(r1->heard.size(), 2u);
    EXPECT_EQ(r2->heard.size(), 1u);
}

TEST(CustomEventDispatch, ADestroyedReceiverIsNeverCalledAndIsForgotten) {
    TestWorld world;
    SpawnLevelSettings(world);
    const auto r1 = SpawnReceiver(world, "R1", Vector3::zero(), {"Boom"});
    const auto r2 = SpawnReceiver(world, "R2", Vector3::zero(), {"Boom"});
    const auto origin = SpawnOrigin(world, "O", Vector3::zero());
    eng::Object::DestroyImmediate(r1->gameObject());  // gone without unregistering

    LevelSettings::FireNamedCustomEvent("Boom", origin);
    EXPECT_EQ(r2->heard.size(), 1u);
    // The lookup leaves out the destroyed receiver, although it never unregistered.
    EXPECT_EQ(LevelSettings::GetReceiverTransforms("Boom"), std::vector<Ref<Transform>>{r2->transform()});
}

TEST(CustomEventFilters, ClosestReceiversKeepTheNearestAndASingleCandidateNeedsNoRanking) {
    TestWorld world;
    // The quantity is left at its default, which keeps one receiver.
    auto closest =
        Definition("Near", LevelEventReceiveMode::Always, LevelEventReceiverFilter::ClosestReceivers);
    auto lone = Definition("Lone", LevelEventReceiveMode::Always, LevelEventReceiverFilter::ClosestReceivers);
    SpawnLevelSettings(world, {closest, lone});
    // Squared distances 4, 1 and 9 from the origin.
    const auto at4 = SpawnReceiver(world, "At4", Vector3(2, 0, 0), {"Near"});
    const auto at1 = SpawnReceiver(world, "At1", Vector3(0, 1, 0), {"Near"});
    // The farthest for "Near" but the only candidate for "Lone", so the same receiver is filtered
    // out of one event and hears the other.
    const auto at9 = SpawnReceiver(world, "At9", Vector3(0, 0, 3), {"Near", "Lone"});
    const auto origin = SpawnOrigin(world, "O", Vector3::zero());

    // Of the squared distances 4, 1 and 9 the smallest wins, so only At1 is called.
    LevelSettings::FireNamedCustomEvent("Near", origin);
    EXPECT_TRUE(at4->heard.empty());
    EXPECT_EQ(at1->heard.size(), 1u);
    EXPECT_TRUE(at9->heard.empty());

    LevelSettings::FireNamedCustomEvent("Lone", origin);
    EXPECT_EQ(at9->heard.size(), 1u);
}

TEST(CustomEventFilters, RandomReceiversDrawOnlyWhenThereAreMoreCandidatesThanWanted) {
    TestWorld world;
    auto pair = Definition("Pair", LevelEventReceiveMode::Always, LevelEventReceiverFilter::RandomReceivers);
    pair.filterQuantity.literalValue = 2;
    SpawnLevelSettings(world, {pair});
    std::vector<Ref<RecordingReceiver>> receivers;
    for (int i = 0; i < 2; ++i) receivers.push_back(SpawnReceiver(world, "R", Vector3(i, 0, 0), {"Pair"}));
    const auto origin = SpawnOrigin(world, "O", Vector3::zero());

    // An unchanged generator state proves that no number was drawn: with two candidates and two
    // wanted, both are taken without a choice. This keeps other users of the global source
    // repeatable.
    const auto before = eng::Random::state();
    LevelSettings::FireNamedCustomEvent("Pair", origin);
    EXPECT_EQ(eng::Random::state(), before);
    for (const auto& r : receivers) EXPECT_EQ(r->heard.size(), 1u);

    // With four candidates, two draws decide; the same seed repeats the same pair.
    std::vector<std::vector<int>> chosen;
    for (int run = 0; run < 2; ++run) {
        // Both runs start from the same seed and the same registrations, so they must draw the
        // same numbers and pick the same indices.
        eng::Random::InitState(7);
        for (int i = 0; i < 2; ++i)
            receivers.push_back(SpawnReceiver(world, "More", Vector3(5, 0, 0), {"Pair"}));
        // The first two receivers still hold events from earlier firings; without clearing they
        // would be counted as chosen.
        for (const auto& r : receivers) r->heard.clear();
        world.Step();
        LevelSettings::FireNamedCustomEvent("Pair", origin);
        std::vector<int> got;
        // Notes the indices and not the handles, since the last two receivers are new objects in
        // each run.
        for (int i = 0; i < static_cast<int>(receivers.size()); ++i) {
            if (!receivers[i]->heard.empty()) got.push_back(i);
        }
        EXPECT_EQ(got.size(), 2u);
        chosen.push_back(got);
        // Takes the two extra receivers out again, so the second run also has four candidates and
        // not six. They must unregister, because dropping the handle alone would leave them in the
        // world as candidates.
        for (std::size_t i = receivers.size() - 2; i < receivers.size(); ++i) {
            receivers[i]->UnregisterReceiver();
        }
        receivers.resize(receivers.size() - 2);
    }
    EXPECT_EQ(chosen[0], chosen[1]);
}

TEST(CustomEventModes, DistanceModesCompareSquaredDistancesWithTheLimitInclusively) {
    struct Row {
        LevelEventReceiveMode mode;
        bool nearHears;
        bool farHears;
    };
    const std::vector<Row> rows = {
        {LevelEventReceiveMode::WithinDistance, true, false},
        {LevelEventReceiveMode::BeyondDistance, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        TestWorld world;
        SpawnLevelSettings(world, {Definition("Ring", row.mode)});  // distance 10 by default
        // The limit is 10, so squared distances are held against 100: 9.9 gives 98.01, inside, and
        // 10.1 gives 102.01, outside. Each mode must reach exactly one of the two.
        const auto near = SpawnReceiver(world, "Near", Vector3(9.9f, 0, 0), {"Ring"});
        const auto far = SpawnReceiver(world, "Far", Vector3(0, -10.1f, 0), {"Ring"});
        LevelSettings::FireNamedCustomEvent("Ring", SpawnOrigin(world, "O", Vector3::zero()));
        EXPECT_EQ(!near->heard.empty(), row.nearHears);
        EXPECT_EQ(!far->heard.empty(), row.farHears);
    }
}

TEST(CustomEventModes, OriginOnlyAndHierarchyModesNeedARegistrationUnderTheName) {
    TestWorld world;
    SpawnLevelSettings(world, {Definition("Self", LevelEventReceiveMode::OriginOnly),
                               Definition("Tree", LevelEventReceiveMode::OriginAndChildren),
                               Definition("Up", LevelEventReceiveMode::OriginParents)});
    const auto self = SpawnReceiver(world, "Self", Vector3::zero(), {"Self", "Up"});
    const auto other = SpawnReceiver(world, "Other", Vector3::zero(), {"Self"});
    LevelSettings::FireNamedCustomEvent("Self", self->transform());
    EXPECT_EQ(self->heard.size(), 1u);
    EXPECT_TRUE(other->heard.empty()) << "same position, but registered with another transform";

    // The last argument keeps the child from registering. It sits in the right place and says that
    // it listens to "Tree", but without a registration under the name it is not called.
    const auto child = AddChildReceiver(self->transform(), "Child", {"Tree"}, false);
    LevelSettings::FireNamedCustomEvent("Tree", self->transform());
    EXPECT_TRUE(child->heard.empty()) << "nobody ever registered for the name";

    // Parents: the origin's own object is left out, its ancestors listen.
    const auto grandchild = AddChildReceiver(child->transform(), "Grandchild", {"Up"});
    // Going up from the grandchild, Child does not listen to "Up" and Self does, so Self hears its
    // second event. The grandchild is registered for the name but is the origin itself.
    LevelSettings::FireNamedCustomEvent("Up", grandchild->transform());
    EXPECT_EQ(self->heard.size(), 2u);
    EXPECT_TRUE(grandchild->heard.empty());
}

TEST(CustomEventPayloads, ReadThroughConversionsAndGuardAgainstRefiringFromTheSamePosition) {
    TestWorld world;
    SpawnLevelSettings(world);
    const auto origin = SpawnOrigin(world, "O", Vector3(1, 2, 3));
    const auto child = AddChildReceiver(origin, "Child", {"Hit"});
    float asFloat = 0.0f;
    Ref<Transform> firingOrigin;
    child->onReceive = [&](RecordingReceiver& self, std::string_view name, const Vector3& at) {
        // The payload is looked up by event name and position, so the receiver passes on what it
        // was given. The int 3 is readable as a float.
        asFloat = LevelSettings::GetEventPayload<float>(name, at);
        firingOrigin = LevelSettings::GetFiringEventOrigin(name, at);
        // The child stands on its parent's position: the same event from here is dropped.
        LevelSettings::FireCustomEventWithPayload(name, self.transform(), 9, true);
    };
    LevelSettings::FireCustomEventWithPayload("Hit", origin, 3, true);
    EXPECT_EQ(asFloat, 3.0f);
    EXPECT_EQ(firingOrigin, origin);
    EXPECT_EQ(child->heard.size(), 1u);
    // The inner firing from the same position is refused with its own warning, so the child is
    // called once and does not recurse.
    EXPECT_EQ(world.log().Count(LogType::Warning, "while being delivered"), 1);
    EXPECT_EQ(LevelSettings::GetFiringEventOrigin("Hit", Vector3(1, 2, 3)), nullptr)
        << "removed after delivery";

    // The same name from the same position would be dropped within one frame, so each further part
    // of this test begins with a step.
    world.Step();
    bool raised = false;
    child->onReceive = [&](RecordingReceiver&, std::string_view name, const Vector3& at) {
        EXPECT_EQ(LevelSettings::GetEventPayload<std::string>(name, at), "text");
        // Text does not convert to float, and the read throws. The exception is caught inside the
        // callback, so it does not pass through the delivery; the flag carries the result out.
        try {
            LevelSettings::GetEventPayload<float>(name, at);
        } catch (const eng::InvalidCastError&) {
            raised = true;
        }
    };
    LevelSettings::FireCustomEventWithPayload("Hit", origin, std::string("text"), true);
    EXPECT_TRUE(raised);

    // A handle to a derived object reads as a handle to its base.
    world.Step();
    Ref<eng::Component> asComponent;
    child->onReceive = [&](RecordingReceiver&, std::string_view name, const Vector3& at) {
        asComponent = LevelSettings::GetEventPayload<Ref<eng::Component>>(name, at);
    };
    LevelSettings::FireCustomEventWithPayload("Hit", origin, Ref<RecordingReceiver>(child), true);
    EXPECT_EQ(asComponent, child);
}

TEST(CustomEventRegistration, RegistersForDefinedListenedEventsAndKeepsTheFirstTransform) {
    TestWorld world;
    const auto settings = SpawnLevelSettings(world);
    const auto r = SpawnReceiver(world, "R", Vector3::zero(), {"Boom", "Undefined"});
    const auto elsewhere = SpawnOrigin(world, "Elsewhere", Vector3(3, 0, 0));
    // A second registration under the same name does not move the receiver: the lookup still gives
    // the transform it registered with first.
    LevelSettings::RegisterEventReceiver(r.Get(), elsewhere);
    EXPECT_EQ(LevelSettings::GetReceiverTransforms("Boom"), std::vector<Ref<Transform>>{r->transform()});
    EXPECT_TRUE(LevelSettings::GetReceiverTransforms("Undefined").empty());

    // Definitions are compared at the moment of registration. Adding the event and listening to it
    // afterwards has no effect until the receiver registers again.
    settings->customEvents.push_back(Definition("Late", LevelEventReceiveMode::Always));
    r->listensTo.push_back("Late");
    EXPECT_TRUE(LevelSettings::GetReceiverTransforms("Late").empty()) << "defined after it registered";

    // The receiver is still registered for "Boom", but the lookup asks what it listens to now and
    // leaves it out.
    r->listensTo = {"Hit"};
    EXPECT_TRUE(LevelSettings::GetReceiverTransforms("Boom").empty())
        << "lists only receivers still listening";

    // The two placeholders come first, then the defined names in the order of their definition,
    // including the one added late.
    EXPECT_EQ(LevelSettings::GetCustomEventNameChoices(),
              (std::vector<std::string>{waves::texts::kFirstPickerPlaceholder, waves::texts::kNoEventName,
                                        "Boom", "Hit", "Late"}));
}

TEST(CustomEventRegistration, WithoutLevelSettingsNothingRegistersAndUnregistrationClearsEveryName) {
    TestWorld world;
    const auto settings = SpawnLevelSettings(world, {Definition("Other", LevelEventReceiveMode::Always)});
    const auto r = SpawnReceiver(world, "R", Vector3::zero(), {"Boom", "Other"});
    const auto origin = SpawnOrigin(world, "O", Vector3::zero());
    // From here on there are no settings: "Boom" no longer counts as defined, and firing it is an
    // error although R registered while it was.
    eng::Object::DestroyImmediate(settings->gameObject());

    // Registering without settings is silently ignored, so objects that appear at such a time
    // cause no error of their own.
    const auto late = SpawnReceiver(world, "Late", Vector3::zero(), {"Boom"});
    LevelSettings::FireNamedCustomEvent("Boom", origin);
    EXPECT_TRUE(r->heard.empty());
    EXPECT_TRUE(late->heard.empty());
    EXPECT_FALSE(LevelSettings::HasCustomEvent("Boom"));
    world.log().Expect(LogType::Error, "not defined");

    r->listensTo.clear();  // no longer says what it listens to: it leaves every name all the same
    r->UnregisterReceiver();
    EXPECT_TRUE(LevelSettings::GetReceiverTransforms("Boom").empty());
    EXPECT_TRUE(LevelSettings::GetReceiverTransforms("Other").empty());
}

TEST(CustomEventRegistration, WhileQuittingNothingChangesAndEveryEventCountsAsDefined) {
    TestWorld world;
    SpawnLevelSettings(world);
    SpawnReceiver(world, "R", Vector3::zero(), {"Boom"});
    const auto origin = SpawnOrigin(world, "O", Vector3::zero());
    eng::Application::Quit();
    // One frame passes after the request before the quitting state is checked.
    world.Step();
    ASSERT_TRUE(LevelSettings::IsQuitting());
    // While quitting, any name passes as defined. Objects that fire during shutdown therefore
    // cause no errors about unknown events.
    EXPECT_TRUE(LevelSettings::HasCustomEvent("Anything"));
    LevelSettings::FireNamedCustomEvent("Anything", origin);
    EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

}  // namespace
