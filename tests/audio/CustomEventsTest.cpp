// Custom events: definitions, the receiver registry, receive modes, filters and once-per-frame delivery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/DemoEventReceiver.h"
#include "audio/SoundDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

// Fires custom events by name and checks which receivers hear them, in what order and with which
// origin. Definition builds an event's rules, Define hands them to a new manager, and Receiver
// places recorders that register themselves unless told otherwise. A firing then passes the
// event's definition, the registry, the receive mode and the filter before it reaches a recorder.
// An event can be delivered once per frame, so tests step the world before they fire the same name
// again.
CustomEventDefinition Definition(const std::string& name, CustomEventReceiveMode mode,
                                 CustomEventReceiverFilter filter = CustomEventReceiverFilter::All,
                                 int filterCount = 1, float threshold = 1.0f) {
    CustomEventDefinition definition(name);
    definition.receiveMode = mode;
    definition.receiverFilter = filter;
    definition.filterCount = filterCount;
    definition.distanceThreshold = threshold;
    return definition;
}

// A manager with the given definitions and an origin object at (0, 0, 0).
class CustomEvents : public SoundKitTest {
public:
    void Define(std::vector<CustomEventDefinition> definitions) {
        // The definitions are moved into the manager while it is being configured, so the argument
        // is used up and must not be read after this line.
        director = SpawnDirector({}, [&](SoundDirector& d) { d.customEvents = std::move(definitions); });
        origin = world.Spawn("Origin");
    }

    /// A receiver of `events` on a new object at `position`, under `parent` when given.
    Ref<RecordingReceiver> Receiver(const std::string& name, const eng::Vector3& position,
                                    std::vector<std::string> events, const Ref<GameObject>& parent = {},
                                    bool registers = true) {
        Ref<RecordingReceiver> receiver;
        // The fields are set inside the spawn callback because registration on enable reads them;
        // filled in after Spawn returns, they would come too late.
        world.Spawn(name, [&](GameObject& go) {
            // Parented first and then placed in world space, so the receiver ends up at `position`
            // wherever its parent stands.
            if (parent != nullptr) go.transform()->SetParent(parent->transform());
            go.transform()->SetPosition(position);
            receiver = go.AddComponent<RecordingReceiver>();
            receiver->events = std::move(events);
            receiver->registerOnEnable = registers;
        });
        return receiver;
    }

    // The cast to int lets the result be compared with plain literals without mixing signed and
    // unsigned types.
    static int Count(const Ref<RecordingReceiver>& r) { return static_cast<int>(r->received.size()); }

    Ref<SoundDirector> director;
    Ref<GameObject> origin;
};

TEST_F(CustomEvents, ClosestFilterKeepsTheNearestAndEachEventFiresOncePerFrame) {
    // From the origin the receivers are 3, 1 and 2 units away, so a count of 1 keeps Near. It
    // registers second of three, so neither the first nor the last registered would pass by luck.
    Define({Definition("Boom", CustomEventReceiveMode::Always, CustomEventReceiverFilter::Closest, 1)});
    const Ref<RecordingReceiver> far = Receiver("Far", {3, 0, 0}, {"Boom"});
    const Ref<RecordingReceiver> near = Receiver("Near", {0, 1, 0}, {"Boom"});
    const Ref<RecordingReceiver> middle = Receiver("Middle", {0, 0, 2}, {"Boom"});
    origin->transform()->SetPosition({0.0f, 0.0f, 0.0f});

    SoundDirector::FireCustomEvent("Boom", origin->transform(), true);
    EXPECT_EQ(near->received, std::vector<std::string>{"Boom (0, 0, 0)"});
    EXPECT_EQ(Count(far) + Count(middle), 0);

    // The last argument of FireCustomEvent decides whether a repeat within the frame is logged;
    // the repeat is dropped either way.
    world.log().Expect(LogType::Warning, "already fired in this frame");
    SoundDirector::FireCustomEvent("Boom", origin->transform(), true);
    SoundDirector::FireCustomEvent("Boom", origin->transform(), false);  // dropped silently
    EXPECT_EQ(Count(near), 1);

    // A new frame lifts the once-per-frame limit for "Boom".
    world.Step();
    // The squared distances are now 0.25 for Far, 9.25 for Near and 13.25 for Middle, so the
    // choice moves to Far. This shows that distances are taken from the origin's place at the time
    // of firing.
    origin->transform()->SetPosition({3.0f, 0.5f, 0.0f});
    SoundDirector::FireCustomEvent("Boom", origin->transform(), true);
    EXPECT_EQ(far->received, std::vector<std::string>{"Boom (3, 0.5, 0)"});
    EXPECT_EQ(Count(near), 1);
}

TEST_F(CustomEvents, DistanceModesCompareSquaredDistancesInclusively) {
    // Both events use the default threshold of 1, so a receiver exactly at that distance tests
    // both comparisons.
    Define({Definition("Near", CustomEventReceiveMode::WhenDistanceLessThan),
            Definition("Far", CustomEventReceiveMode::WhenDistanceMoreThan)});
    const Ref<RecordingReceiver> atOne = Receiver("AtOne", {1, 0, 0}, {"Near", "Far"});
    // 1.01 squared is 1.0201, above the squared threshold of 1, so Beyond hears only "Far". AtOne
    // has a squared distance of exactly 1 and hears both.
    const Ref<RecordingReceiver> beyond = Receiver("Beyond", {0, 1.01f, 0}, {"Near", "Far"});
    SoundDirector::FireCustomEvent("Near", origin->transform());
    // Fired in the same frame as "Near": the once-per-frame limit counts by event name, not over
    // all events.
    SoundDirector::FireCustomEvent("Far", origin->transform());
    EXPECT_EQ(atOne->received, (std::vector<std::string>{"Near (0, 0, 0)", "Far (0, 0, 0)"}));
    EXPECT_EQ(beyond->received, std::vector<std::string>{"Far (0, 0, 0)"});
}

TEST_F(CustomEvents, RandomFilterWithCountZeroSparesALoneCandidateOnly) {
    // A fixed seed makes the random picks the same on each run.
    eng::Random::InitState(7);
    // A count of 0 with three candidates reaches none of them, while the same count with a single
    // candidate still delivers. The negative count on a Closest filter also reaches none of the
    // three.
    Define({Definition("Pick", CustomEventReceiveMode::Always, CustomEventReceiverFilter::Random, 0),
            Definition("PickTwo", CustomEventReceiveMode::Always, CustomEventReceiverFilter::Random, 2),
            Definition("Alone", CustomEventReceiveMode::Always, CustomEventReceiverFilter::Random, 0),
            Definition("Negative", CustomEventReceiveMode::Always, CustomEventReceiverFilter::Closest, -3)});
    std::vector<Ref<RecordingReceiver>> three;
    for (int i = 0; i < 3; ++i)
        three.push_back(Receiver("R" + std::to_string(i), {static_cast<float>(i), 0, 0},
                                 {"Pick", "PickTwo", "Negative"}));
    const Ref<RecordingReceiver> alone = Receiver("Alone", {5, 0, 0}, {"Alone"});

    SoundDirector::FireCustomEvent("Pick", origin->transform());
    SoundDirector::FireCustomEvent("Negative", origin->transform());
    SoundDirector::FireCustomEvent("Alone", origin->transform());
    for (const Ref<RecordingReceiver>& r : three) EXPECT_EQ(Count(r), 0);
    EXPECT_EQ(Count(alone), 1);

    SoundDirector::FireCustomEvent("PickTwo", origin->transform());
    // Which two are drawn is left open, so only the total of 2 is checked.
    EXPECT_EQ(Count(three[0]) + Count(three[1]) + Count(three[2]), 2);
}

// `reached` lists names in delivery order: the test compares whole vectors, so a changed order
// fails as well as a changed set.
struct HierarchyRow {
    CustomEventReceiveMode mode;
    std::vector<std::string> reached;
};

// The family is Parent, Self, Child, Grandchild from top to bottom, with Bystander under an
// unrelated object. Events are fired from Self, so each mode can be told apart by the names that
// answer.
TEST_F(CustomEvents, HierarchyModesFindReceiversOnTheOriginsFamily) {
    const std::vector<HierarchyRow> rows = {
        {CustomEventReceiveMode::OnSameGameObject, {"Self"}},
        {CustomEventReceiveMode::OnChildGameObject, {"Child", "Grandchild"}},
        {CustomEventReceiveMode::OnParentGameObject, {"Parent"}},
        {CustomEventReceiveMode::OnSameOrChildGameObject, {"Self", "Child", "Grandchild"}},
        {CustomEventReceiveMode::OnSameOrParentGameObject, {"Self", "Parent"}},
    };
    std::vector<CustomEventDefinition> definitions;
    // Row i gets its own event "E" + i. With separate names all rows can fire within one frame.
    for (std::size_t i = 0; i < rows.size(); ++i)
        definitions.push_back(Definition("E" + std::to_string(i), rows[i].mode));
    // No receiver has this name in `events`, so nothing registers for it until the end of the
    // test.
    definitions.push_back(Definition("Unregistered", CustomEventReceiveMode::OnSameOrChildGameObject));
    Define(definitions);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i) names.push_back("E" + std::to_string(i));

    std::vector<std::string> reached;
    const auto receiver = [&](const std::string& name, const Ref<GameObject>& parent) {
        const Ref<RecordingReceiver> r = Receiver(name, {}, names, parent, name != "Bystander");
        // Subscribed, but never registered for.
        r->unlisted = {"Unregistered"};
        // `name` is captured by copy because the callback runs long after this call's argument is
        // gone; `reached` is shared by reference so that all receivers write to one list.
        r->onReceive = [&reached, name](std::string_view) { reached.push_back(name); };
        return r;
    };
    const Ref<GameObject> parent = receiver("Parent", {})->gameObject();
    const Ref<GameObject> self = receiver("Self", parent)->gameObject();
    const Ref<GameObject> child = receiver("Child", self)->gameObject();
    receiver("Grandchild", child);
    // Registers nothing yet; the hierarchy modes do not need it registered to find it.
    const Ref<RecordingReceiver> bystander = receiver("Bystander", world.Spawn("Elsewhere"));

    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(rows[i].mode));
        reached.clear();
        SoundDirector::FireCustomEvent("E" + std::to_string(i), self->transform());
        EXPECT_EQ(reached, rows[i].reached);
    }

    // The hierarchy modes too need some registered receiver of the name.
    reached.clear();
    // Self, Child and Grandchild would answer this name, yet nothing arrives, because the registry
    // holds no receiver for it.
    SoundDirector::FireCustomEvent("Unregistered", self->transform());
    EXPECT_TRUE(reached.empty());
    bystander->events.push_back("Unregistered");
    // Bystander is outside the family and hears nothing itself; its registration is enough to open
    // the hierarchy search for this name.
    bystander->RegisterReceiver();
    // The name was already fired above, so a new frame keeps the once-per-frame limit out of the
    // result.
    world.Step();
    SoundDirector::FireCustomEvent("Unregistered", self->transform());
    EXPECT_EQ(reached, (std::vector<std::string>{"Self", "Child", "Grandchild"}));
}

TEST_F(CustomEvents, RegistryListsEachSubscriberOnceAndSkipsTheDestroyed) {
    Define({Definition("Ping", CustomEventReceiveMode::Always),
            Definition("Other", CustomEventReceiveMode::Always)});
    const Ref<RecordingReceiver> a = Receiver("A", {1, 0, 0}, {"Ping"});
    a->unsubscribed = {"Other"};
    a->RegisterReceiver();
    // With the registration on enable this is the third for "Ping", but the receiver must still be
    // listed once and called once.
    a->RegisterReceiver();
    EXPECT_EQ(SoundDirector::GetReceiverTransforms("Ping"), std::vector<Ref<eng::Transform>>{a->transform()});
    EXPECT_TRUE(SoundDirector::GetReceiverTransforms("Other").empty());
    SoundDirector::FireCustomEvent("Ping", origin->transform());
    EXPECT_EQ(Count(a), 1);

    // Destroyed without unregistering: skipped, never called.
    const Ref<RecordingReceiver> gone = Receiver("Gone", {2, 0, 0}, {"Ping"});
    // Leaves the registry entry behind when the object is destroyed, which is the case the lookup
    // and the firing must cope with.
    gone->unregisterOnDisable = false;
    eng::Object::DestroyImmediate(gone->gameObject());
    world.Step();
    SoundDirector::FireCustomEvent("Ping", origin->transform());
    EXPECT_EQ(Count(a), 2);
    EXPECT_EQ(SoundDirector::GetReceiverTransforms("Ping").size(), 1u);

    // Disabled: unregistered; the name's entry stays, empty.
    a->SetEnabled(false);
    world.Step();
    SoundDirector::FireCustomEvent("Ping", origin->transform());
    EXPECT_EQ(Count(a), 2);
    EXPECT_TRUE(SoundDirector::GetReceiverTransforms("Ping").empty());
}

TEST_F(CustomEvents, AReceiverMayFireAnotherEventWhileItAnswers) {
    Define({Definition("Outer", CustomEventReceiveMode::Always),
            Definition("Inner", CustomEventReceiveMode::Always)});
    const Ref<RecordingReceiver> first = Receiver("First", {}, {"Outer"});
    const Ref<RecordingReceiver> inner = Receiver("Inner", {}, {"Inner"});
    const Ref<RecordingReceiver> last = Receiver("Last", {}, {"Outer"});
    // Fires "Inner" in the middle of delivering "Outer". The nested firing must not disturb the
    // outer one, so Last still has to be reached.
    first->onReceive = [&](std::string_view) { SoundDirector::FireCustomEvent("Inner", inner->transform()); };
    SoundDirector::FireCustomEvent("Outer", origin->transform());
    EXPECT_EQ(Count(first), 1);
    EXPECT_EQ(Count(inner), 1);
    EXPECT_EQ(Count(last), 1);
}

TEST_F(CustomEvents, BadFiringsAreReportedAndDeliverNothing) {
    Define({Definition("Off", CustomEventReceiveMode::Never)});
    director->logAllSounds = true;
    const Ref<RecordingReceiver> r = Receiver("R", {}, {"Off", "Nope"});
    world.log().Expect(LogType::Error, "'Nope'");
    SoundDirector::FireCustomEvent("Nope", origin->transform());
    world.log().Expect(LogType::Error, "without an origin");
    SoundDirector::FireCustomEvent("Off", {});
    world.log().Expect(LogType::Warning, "'Off'");
    SoundDirector::FireCustomEvent("Off", origin->transform());
    // An empty name and the no-selection name mean that no event was chosen; no log entry is
    // announced for them, so both must be ignored silently.
    SoundDirector::FireCustomEvent("", origin->transform());
    SoundDirector::FireCustomEvent(text::kNoSelectionName, origin->transform());
    EXPECT_EQ(Count(r), 0);
    EXPECT_TRUE(SoundDirector::HasCustomEvent("Off"));
    // Names are matched with case, so "off" is not "Off".
    EXPECT_FALSE(SoundDirector::HasCustomEvent("off"));
    // The result points into the manager's own list, not at a copy, so adding or removing
    // definitions can leave it dangling.
    EXPECT_EQ(SoundDirector::FindCustomEvent("Off"), &director->customEvents[0]);
}

TEST_F(CustomEvents, DemoReceiverAnswersTheDemoPlayersTwoEvents) {
    // Only the first of the demo's two events is defined, which makes its start-up check report
    // the other.
    Define({Definition(std::string(text::kDemoStartedMovingEvent), CustomEventReceiveMode::Always)});
    world.log().Expect(LogType::Error, "does not define");
    const Ref<DemoEventReceiver> demo =
        world.Spawn("Demo", [](GameObject& go) { go.AddComponent<DemoEventReceiver>(); })
            ->GetComponent<DemoEventReceiver>();
    world.Step();  // Start checks the list: the second event is not defined
    const std::vector<EventSoundSetting> events = demo->GetAllEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].customEventName, text::kDemoStoppedMovingEvent);
    EXPECT_FALSE(demo->SubscribesToEvent(""));

    SoundDirector::FireCustomEvent(text::kDemoStartedMovingEvent, origin->transform());
    EXPECT_EQ(world.log().Count(LogType::Log, "heard the player start moving"), 1);
    // The stop event has no definition and could not be fired through the manager, so it is handed
    // to the receiver directly.
    demo->ReceiveEvent(text::kDemoStoppedMovingEvent, {});
    demo->ReceiveEvent("Other", {});
    // The count stays at 1 after "Other", so the receiver ignores names it does not know.
    EXPECT_EQ(world.log().Count(LogType::Log, "heard the player stop moving"), 1);
}

}  // namespace
}  // namespace audio::test
