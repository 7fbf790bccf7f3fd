// EventSounds: which message runs which event, the filters and limits, the slider, pools, warm-up and
// custom events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/EventSounds.h"
#include "audio/SoundPrefs.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/PhysicsMessages2D.h"
#include "engine/physics3d/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/Button.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/audio/EventSoundsFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using Names = std::vector<std::string>;

// "Rest" (default) goes to "Idle" on the trigger "Go".
std::shared_ptr<eng::AnimatorController> RestToIdle() {
    auto c = std::make_shared<eng::AnimatorController>();
    c->AddParameter("Go", eng::AnimatorControllerParameterType::Trigger);
    const int layer = c->AddLayer("Base Layer");
    // No call here marks a default state, so the order of the names matters: "Rest" goes in first,
    // and the test that uses this controller relies on the animator sitting there until "Go" is
    // set.
    for (const char* name : {"Rest", "Idle"}) {
        // Built inside the loop because AddState takes the state by move, so the second pass needs
        // a fresh one.
        eng::AnimatorState state;
        state.motion = eng::AnimationClip::Empty(name, 1.0f, true);
        state.name = name;
        c->AddState(layer, std::move(state));
    }
    eng::AnimatorStateTransition t;
    t.destination = "Idle";
    // The trigger is the single condition, so the animator leaves "Rest" when a test sets "Go" and
    // not on its own through this transition.
    t.conditions.push_back({eng::AnimatorConditionMode::If, "Go"});
    c->AddTransition(layer, "Rest", t);
    return c;
}

// Delivers one UI event straight to the target through ExecuteEvents, with a default-built D that
// lives just for the call. The caller names H and D while F is deduced, so a generic lambda at the
// call site receives the exact handler interface and data type.
template <class H, class D, class F>
void Send(const Ref<GameObject>& target, F call) {
    D data;
    eng::ExecuteEvents::Execute<H>(target.Get(), [&](H& handler) { call(handler, data); });
}

// Adds nothing to the base fixture, not even a manager, so a test in this suite has to call
// Manager() before it spawns an actor.
class EventMapping : public EventSoundsTest {};

// Driven by a table: a row causes one message on an actor with its switches on, and the sounds
// that follow must match the row's list exactly. A message that runs a second event as well fails
// just like one that runs none.
TEST_F(EventMapping, EachMessageRunsItsOwnEventOnly) {
    Manager();
    Ref<eng::Animator> animator;
    Ref<eng::SpriteRenderer> sprite;
    // The builder lambda stores the renderer and animator in outer variables because the
    // visibility and animator rows drive them long after the spawn.
    const Ref<EventSounds> actor = Actor(EverySwitchOn, [&](GameObject& go) {
        sprite = go.AddComponent<eng::SpriteRenderer>();
        animator = go.AddComponent<eng::Animator>();
        animator->SetRuntimeAnimatorController(RestToIdle());
    });
    // The controls live apart: a selectable answers pointer and submit events itself.
    Ref<eng::Slider> slider;
    Ref<eng::Button> button;
    Ref<eng::Toggle> toggle;
    world.Spawn("Controls", [&](GameObject& go) {
        slider = go.AddComponent<eng::Slider>();
        button = go.AddComponent<eng::Button>();
        toggle = go.AddComponent<eng::Toggle>();
        Ref<EventSounds> e = go.AddComponent<EventSounds>();
        // The start, enable and disable events are turned off again so that this second component
        // adds nothing to the E10 and E0 checks below. Mode 0 stops its pointer and submit events,
        // yet the slider, button and toggle rows still expect E28, E29 and E46 from it, so those
        // three do not depend on the mode.
        EverySwitchOn(*e);
        e->interfaceEventMode = 0;
        e->useStartSound = e->useEnableSound = e->useDisableSound = false;
    });
    // The enable event has already run during the spawn, before a frame has passed, while the
    // start event E0 needs the first step. Checking on both sides of the step pins that order and
    // leaves nothing over for the first row.
    EXPECT_EQ(TakePlaying(), (Names{"E10"}));
    world.Step();
    EXPECT_EQ(TakePlaying(), (Names{"E0"}));

    const Ref<GameObject> other = Other();
    const Ref<eng::Collider2D> self2D = actor->GetComponent<eng::BoxCollider2D>();
    const Ref<eng::Collider2D> other2D = other->GetComponent<eng::BoxCollider2D>();
    const Ref<eng::Collider> self3D = actor->GetComponent<eng::SphereCollider>();
    const Ref<eng::Collider> other3D = other->GetComponent<eng::SphereCollider>();
    eng::Collision2D hit2D;
    // The hit is described from the receiver's side: collider is the other object's and
    // otherCollider is the actor's own. The 3D hit below carries just the other object's collider.
    hit2D.collider = other2D;
    hit2D.otherCollider = self2D;
    eng::Collision hit3D;
    hit3D.collider = other3D;
    const Ref<GameObject> target = actor->gameObject();
    using P2 = eng::PhysicsMessage2D;
    using P3 = eng::PhysicsMessage3D;

    // The message text labels a failure, drive causes the message, and expected is the complete
    // list of sounds, not a subset.
    struct Row {
        const char* message;
        std::function<void()> drive;
        Names expected;
    };
    // The rows run in this order and partly lean on it. The stay rows come after their enter rows,
    // because a stay without an enter runs nothing; invisible follows visible, resume follows
    // pause, and disable stands before enable at the end so that both are real changes of state.
    const std::vector<Row> rows = {
        {"visible", [&] { world.ForceVisibility(sprite, true), world.Step(); }, {"E1"}},
        {"invisible", [&] { world.ForceVisibility(sprite, false), world.Step(); }, {"E2"}},
        {"collision enter",
         [&] { eng::InjectCollisionMessage3D(P3::CollisionEnter, self3D, hit3D); },
         {"E3"}},
        {"collision exit", [&] { eng::InjectCollisionMessage3D(P3::CollisionExit, self3D, hit3D); }, {"E17"}},
        {"trigger enter", [&] { eng::InjectTriggerMessage3D(P3::TriggerEnter, self3D, other3D); }, {"E4"}},
        {"trigger stay", [&] { eng::InjectTriggerMessage3D(P3::TriggerStay, self3D, other3D); }, {"E47"}},
        {"trigger exit", [&] { eng::InjectTriggerMessage3D(P3::TriggerExit, self3D, other3D); }, {"E5"}},
        {"collision enter 2D",
         [&] { eng::InjectCollisionMessage2D(P2::CollisionEnter, self2D, hit2D); },
         {"E12"}},
        {"collision exit 2D",
         [&] { eng::InjectCollisionMessage2D(P2::CollisionExit, self2D, hit2D); },
         {"E18"}},
        {"trigger enter 2D",
         [&] { eng::InjectTriggerMessage2D(P2::TriggerEnter, self2D, other2D); },
         {"E13"}},
        {"trigger stay 2D", [&] { eng::InjectTriggerMessage2D(P2::TriggerStay, self2D, other2D); }, {"E48"}},
        {"trigger exit 2D", [&] { eng::InjectTriggerMessage2D(P2::TriggerExit, self2D, other2D); }, {"E14"}},
        {"particle collision",
         [&] { static_cast<eng::MonoBehaviour&>(*actor).OnParticleCollision(other); },
         {"E15"}},
        {"spawned", [&] { target->BroadcastMessage("OnSpawned"); }, {"E8"}},
        {"despawned", [&] { target->BroadcastMessage("OnDespawned"); }, {"E9"}},
        {"pause", [&] { world.ReportPause(true), world.Step(); }, {"E23"}},
        {"resume", [&] { world.ReportPause(false), world.Step(); }, {"E24"}},
        {"focus", [&] { world.ReportFocus(true), world.Step(); }, {"E25"}},
        {"unfocus", [&] { world.ReportFocus(false), world.Step(); }, {"E26"}},
        {"animator state", [&] { animator->SetTrigger("Go"), world.Step(2); }, {"E27"}},
        {"slider", [&] { slider->SetValue(0.5f); }, {"E28"}},
        {"button", [&] { button->onClick.Invoke(); }, {"E29"}},
        {"toggle", [&] { toggle->SetIsOn(!toggle->isOn()); }, {"E46"}},
        {"pointer down",
         [&] {
             // The interface rows call the handler on the actor itself, so no pointer has to be
             // moved over it and no control has to be selected. The data is default-built, which
             // means these events may not depend on a position or a button.
             Send<eng::IPointerDownHandler, eng::PointerEventData>(
                 target, [](auto& h, auto& d) { h.OnPointerDown(d); });
         },
         {"E30"}},
        {"pointer up",
         [&] {
             Send<eng::IPointerUpHandler, eng::PointerEventData>(target,
                                                                 [](auto& h, auto& d) { h.OnPointerUp(d); });
         },
         {"E31"}},
        {"pointer enter",
         [&] {
             Send<eng::IPointerEnterHandler, eng::PointerEventData>(
                 target, [](auto& h, auto& d) { h.OnPointerEnter(d); });
         },
         {"E32"}},
        {"pointer exit",
         [&] {
             Send<eng::IPointerExitHandler, eng::PointerEventData>(
                 target, [](auto& h, auto& d) { h.OnPointerExit(d); });
         },
         {"E33"}},
        {"drag",
         [&] {
             // Sent before the begin drag row further down, so E34 has to run without a drag
             // having been started on this actor.
             Send<eng::IDragHandler, eng::PointerEventData>(target, [](auto& h, auto& d) { h.OnDrag(d); });
         },
         {"E34"}},
        {"drop",
         [&] {
             Send<eng::IDropHandler, eng::PointerEventData>(target, [](auto& h, auto& d) { h.OnDrop(d); });
         },
         {"E35"}},
        {"scroll",
         [&] {
             Send<eng::IScrollHandler, eng::PointerEventData>(target,
                                                              [](auto& h, auto& d) { h.OnScroll(d); });
         },
         {"E36"}},
        {"update selected",
         [&] {
             // Selection messages carry BaseEventData rather than pointer data. This one goes out
             // before the select row, so E37 does not depend on an earlier OnSelect.
             Send<eng::IUpdateSelectedHandler, eng::BaseEventData>(
                 target, [](auto& h, auto& d) { h.OnUpdateSelected(d); });
         },
         {"E37"}},
        {"select",
         [&] {
             Send<eng::ISelectHandler, eng::BaseEventData>(target, [](auto& h, auto& d) { h.OnSelect(d); });
         },
         {"E38"}},
        {"deselect",
         [&] {
             Send<eng::IDeselectHandler, eng::BaseEventData>(target,
                                                             [](auto& h, auto& d) { h.OnDeselect(d); });
         },
         {"E39"}},
        {"move",
         [&] { Send<eng::IMoveHandler, eng::AxisEventData>(target, [](auto& h, auto& d) { h.OnMove(d); }); },
         {"E40"}},
        {"initialize potential drag",
         [&] {
             // The handler and data types must be the pair the interface declares, because the
             // lambda passes the data on unchanged. A wrong D fails to compile instead of going
             // astray at run time.
             Send<eng::IInitializePotentialDragHandler, eng::PointerEventData>(
                 target, [](auto& h, auto& d) { h.OnInitializePotentialDrag(d); });
         },
         {"E41"}},
        {"begin drag",
         [&] {
             Send<eng::IBeginDragHandler, eng::PointerEventData>(target,
                                                                 [](auto& h, auto& d) { h.OnBeginDrag(d); });
         },
         {"E42"}},
        {"end drag",
         [&] {
             Send<eng::IEndDragHandler, eng::PointerEventData>(target,
                                                               [](auto& h, auto& d) { h.OnEndDrag(d); });
         },
         {"E43"}},
        {"submit",
         [&] {
             Send<eng::ISubmitHandler, eng::BaseEventData>(target, [](auto& h, auto& d) { h.OnSubmit(d); });
         },
         {"E44"}},
        {"cancel",
         [&] {
             Send<eng::ICancelHandler, eng::BaseEventData>(target, [](auto& h, auto& d) { h.OnCancel(d); });
         },
         {"E45"}},
        {"custom event", [&] { SoundDirector::FireCustomEvent("Boom", target->transform()); }, {"E16"}},
        {"disable", [&] { actor->SetEnabled(false); }, {"E11"}},
        {"enable", [&] { actor->SetEnabled(true); }, {"E10"}},
    };
    for (const Row& row : rows) {
        // The checks in this loop do not stop the test, so one broken row does not hide the rest,
        // and the trace tells which message a failure belongs to.
        SCOPED_TRACE(row.message);
        row.drive();
        EXPECT_EQ(TakePlaying(), row.expected);
    }
}

// Each master switch silences its events; disableSounds silences everything.
TEST_F(EventMapping, MasterSwitchesSilenceTheirEvents) {
    Manager();
    // The name is more than a label: the code below compares it to decide which events to leave
    // out of the expected list.
    struct Case {
        const char* name;
        std::function<void(EventSounds&)> off;
        bool allSilent;
    };
    const std::vector<Case> cases = {
        {"usePoolEvents", [](EventSounds& e) { e.usePoolEvents = false; }, false},
        {"useApplicationEvents", [](EventSounds& e) { e.useApplicationEvents = false; }, false},
        {"interfaceEventMode", [](EventSounds& e) { e.interfaceEventMode = 0; }, false},
        {"disableSounds", [](EventSounds& e) { e.disableSounds = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch under test goes off after EverySwitchOn has set the rest, so it is the one
        // difference from a fully enabled actor. In the opposite order it would be turned on
        // again.
        const Ref<EventSounds> actor = Actor([&](EventSounds& e) {
            EverySwitchOn(e);
            c.off(e);
        });
        world.Step();
        const Names atStart = TakePlaying();
        // The three narrower switches leave the start and enable events alone. E10 runs first, at
        // the spawn, yet stands second here, because the names are compared in the order of their
        // numbers and not in the order of playing.
        EXPECT_EQ(atStart, c.allSilent ? Names{} : (Names{"E0", "E10"}));
        const Ref<GameObject> target = actor->gameObject();
        target->BroadcastMessage("OnSpawned");
        target->BroadcastMessage("OnDespawned");
        // Broadcasts act at once, while pause and focus are reported first and handled in the step
        // below. Both are reported as true in each round and not taken back, and E23 and E25 are
        // still expected, so the report counts and not a change of state.
        world.ReportPause(true);
        world.ReportFocus(true);
        world.Step();
        Send<eng::IPointerDownHandler, eng::PointerEventData>(target,
                                                              [](auto& h, auto& d) { h.OnPointerDown(d); });
        // Starts empty, which is the right answer for disableSounds. For the other cases it
        // gathers the events outside the switched-off group: with usePoolEvents off, for example,
        // it becomes E23, E25, E30.
        Names expected;
        if (!c.allSilent) {
            // The std::string makes this a comparison of text; two const char pointers would
            // compare addresses.
            if (c.name != std::string("usePoolEvents")) expected = {"E8", "E9"};
            if (c.name != std::string("useApplicationEvents")) {
                expected.insert(expected.end(), {"E23", "E25"});
            }
            if (c.name != std::string("interfaceEventMode")) expected.push_back("E30");
            // Sorts by the number after the "E". As plain text "E23" would come before "E8", which
            // does not match the order in which the playing names are listed.
            std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
                return std::stoi(a.substr(1)) < std::stoi(b.substr(1));
            });
        }
        EXPECT_EQ(TakePlaying(), expected);
        // A surviving actor would also answer the pause and focus reports of the next round and
        // blur which switch is being tested.
        eng::Object::DestroyImmediate(target);
        TakePlaying();  // its disable event
    }
}

// Builds the manager in the constructor, so the tests here can spawn actors straight away.
class EventFilters : public EventSoundsTest {
protected:
    EventFilters() { Manager(); }

    // Counts the frames in which a stay message made something play, not the number of sounds. The
    // step comes before the message, so the first stay arrives one frame after whatever the caller
    // did last, and message i arrives i + 1 frames after it.
    int E48RunsOver(int frames, const Ref<eng::Collider2D>& self, const Ref<eng::Collider2D>& other) {
        int runs = 0;
        for (int i = 0; i < frames; ++i) {
            world.Step();
            eng::InjectTriggerMessage2D(eng::PhysicsMessage2D::TriggerStay, self, other);
            if (!TakePlaying().empty()) ++runs;
        }
        return runs;
    }
};

TEST_F(EventFilters, LayerAndTagFiltersBothHaveToMatch) {
    const Ref<EventSounds> actor = Actor([](EventSounds& e) {
        e.useTriggerEnter2dSound = true;
        // With both filters on, an object has to be on layer 8 and carry the tag "Enemy". The
        // cases below cover the four combinations, so treating the filters as alternatives would
        // fail the two mixed ones.
        e.triggerEnter2dSound.useLayerFilter = e.triggerEnter2dSound.useTagFilter = true;
        e.triggerEnter2dSound.matchingLayers = {8};
        e.triggerEnter2dSound.matchingTags = {"Enemy"};
        e.triggerEnter2dSound.actions = {Play("E13")};
    });
    struct Case {
        int layer;
        const char* tag;
        bool runs;
    };
    for (const Case& c : {Case{8, "Enemy", true}, Case{8, "Untagged", false}, Case{0, "Enemy", false},
                          Case{0, "Untagged", false}}) {
        SCOPED_TRACE(std::to_string(c.layer) + " " + c.tag);
        // A new object for each case, built with its layer and tag and destroyed at the end of the
        // round, so no earlier partner is left in the world.
        const Ref<GameObject> other = Other(c.layer, c.tag);
        eng::InjectTriggerMessage2D(eng::PhysicsMessage2D::TriggerEnter,
                                    actor->GetComponent<eng::BoxCollider2D>(),
                                    other->GetComponent<eng::BoxCollider2D>());
        EXPECT_EQ(TakePlaying(), c.runs ? Names{"E13"} : Names{});
        eng::Object::DestroyImmediate(other);
    }
}

TEST_F(EventFilters, TriggerEnterStoresTheStayTimerEvenWithItsSwitchOff) {
    // The empty configuration turns no trigger switch on. The timer still has to be kept, because
    // the stay event measures its interval from the enter message whether or not the enter event
    // itself makes a sound.
    const Ref<EventSounds> actor = Actor({});
    world.Step();
    const Ref<GameObject> other = Other();
    eng::InjectTriggerMessage2D(eng::PhysicsMessage2D::TriggerEnter,
                                actor->GetComponent<eng::BoxCollider2D>(),
                                other->GetComponent<eng::BoxCollider2D>());
    // This has to be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(actor->TriggerStayStart2D().has_value());
    EXPECT_FLOAT_EQ(*actor->TriggerStayStart2D(), eng::Time::realtimeSinceStartup());
    // The exit empties the timer again, which is what keeps a later stay from running without a
    // new enter.
    eng::InjectTriggerMessage2D(eng::PhysicsMessage2D::TriggerExit, actor->GetComponent<eng::BoxCollider2D>(),
                                other->GetComponent<eng::BoxCollider2D>());
    EXPECT_FALSE(actor->TriggerStayStart2D().has_value());
}

TEST_F(EventFilters, StayRunsOncePerIntervalAfterAnEnterOnly) {
    // The two rounds differ in restartStayTimer alone. With it, a run starts the interval again;
    // without it, the timer stays at the enter and the interval, once over, remains over.
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart" : "no restart");
        const Ref<EventSounds> actor = Actor([&](EventSounds& e) {
            e.useTriggerStay2dSound = true;
            e.triggerStay2dSound.stayInterval = 0.25f;
            e.triggerStay2dSound.restartStayTimer = restart;
            e.triggerStay2dSound.actions = {Play("E48")};
        });
        const Ref<GameObject> other = Other();
        const Ref<eng::Collider2D> self2D = actor->GetComponent<eng::BoxCollider2D>();
        const Ref<eng::Collider2D> other2D = other->GetComponent<eng::BoxCollider2D>();
        // 32 frames are 0.5 s, twice the interval, so a count of zero comes from the absent enter
        // and not from too little time.
        EXPECT_EQ(E48RunsOver(32, self2D, other2D), 0) << "no enter before";
        eng::InjectTriggerMessage2D(eng::PhysicsMessage2D::TriggerEnter, self2D, other2D);
        // 64 frames of 1/64 s after the enter: at 0.25, 0.5, 0.75 and 1.0 s, or every frame from 0.25 s.
        EXPECT_EQ(E48RunsOver(64, self2D, other2D), restart ? 4 : 49);
        eng::Object::DestroyImmediate(actor->gameObject());
        eng::Object::DestroyImmediate(other);
    }
}

TEST_F(EventFilters, RetriggerLimitsByFramesAndSeconds) {
    // The two limits sit on different events of one actor, by frames on the 2D collision and by
    // seconds on the 3D one, so each can be tried without disturbing the other's last run.
    const Ref<EventSounds> actor = Actor([](EventSounds& e) {
        e.useCollision2dSound = true;
        e.collision2dSound.retriggerLimitMode = RetriggerLimitMode::FrameBased;
        e.collision2dSound.minFramesBetween = 1;
        e.collision2dSound.actions = {Play("E12")};
        e.useCollisionSound = true;
        e.collisionSound.retriggerLimitMode = RetriggerLimitMode::TimeBased;
        e.collisionSound.minSecondsBetween = 0.5f;
        e.collisionSound.actions = {Play("E3")};
    });
    world.Step();
    const Ref<GameObject> other = Other();
    eng::Collision2D hit2D;
    hit2D.collider = other->GetComponent<eng::BoxCollider2D>();
    const auto collide2D = [&] {
        eng::InjectCollisionMessage2D(eng::PhysicsMessage2D::CollisionEnter,
                                      actor->GetComponent<eng::BoxCollider2D>(), hit2D);
        return TakePlaying();
    };
    EXPECT_EQ(collide2D(), Names{"E12"}) << "a fresh setting always passes";
    EXPECT_EQ(collide2D(), Names{}) << "the same frame";
    world.Step();
    // A distance equal to minFramesBetween is enough: with a minimum of 1 the very next frame
    // passes, and just a second hit in the same frame is held back.
    EXPECT_EQ(collide2D(), Names{"E12"}) << "the next frame";

    eng::Collision hit3D;
    hit3D.collider = other->GetComponent<eng::SphereCollider>();
    const auto collide3D = [&] {
        eng::InjectCollisionMessage3D(eng::PhysicsMessage3D::CollisionEnter,
                                      actor->GetComponent<eng::SphereCollider>(), hit3D);
        return TakePlaying();
    };
    world.Step(16);
    EXPECT_EQ(collide3D(), Names{"E3"});
    world.Step(16);
    EXPECT_EQ(collide3D(), Names{}) << "0.25 s later";
    // The refused hit 0.25 s ago must not restart the wait. Measured from it this hit would come
    // too early, but measured from the last run it is exactly 32 frames, or 0.5 s, and the limit
    // lets the exact value pass.
    world.Step(16);
    EXPECT_EQ(collide3D(), Names{"E3"}) << "0.5 s after the run";
}

TEST_F(EventFilters, VisibleRunsOncePerSightingOrLife) {
    const Ref<EventSounds> actor = Actor([](EventSounds& e) {
        e.useVisibleSound = e.useInvisibleSound = e.usePoolEvents = true;
        e.visibleSound.actions = {Play("E1")};
    });
    // Called through the MonoBehaviour base, so the component's handlers run directly and no
    // renderer has to change its visibility.
    auto& messages = static_cast<eng::MonoBehaviour&>(*actor);
    messages.OnBecameVisible();
    EXPECT_EQ(TakePlaying(), Names{"E1"});
    messages.OnBecameVisible();
    EXPECT_EQ(TakePlaying(), Names{});
    // Going out of sight arms the event again. The invisible event has no actions here, so E1
    // remains the one sound to look for.
    messages.OnBecameInvisible();
    messages.OnBecameVisible();
    EXPECT_EQ(TakePlaying(), Names{"E1"});
    // A spawn arms the event too, without an invisible message in between, so an object reused
    // from a pool is heard again in its new life.
    actor->gameObject()->BroadcastMessage("OnSpawned");
    messages.OnBecameVisible();
    EXPECT_EQ(TakePlaying(), Names{"E1"});
}

class EventSliderAndCustom : public EventSoundsTest {
protected:
    // A slider at 1.0 and an EventSounds whose slider event saves the volume of "Bus1" and plays "A".
    Ref<eng::Slider> SliderActor(ActionValueSource playSource = ActionValueSource::Slider) {
        Ref<eng::Slider> slider;
        world.Spawn("Volume", [&](GameObject& go) {
            slider = go.AddComponent<eng::Slider>();
            // Set before the EventSounds component exists, so this first change cannot reach its
            // listener and neither saves nor plays.
            slider->SetValue(1.0f);
            Ref<EventSounds> e = go.AddComponent<EventSounds>();
            e->useSliderChangedSound = true;
            EventSoundAction save;
            save.actionType = EventActionType::SavedSetting;
            save.savedSettingCommand = SavedSettingCommand::BusVolume;
            save.busName = "Bus1";
            EventSoundAction play = Play("A");
            play.valueSource = playSource;
            // Replaces the group name passed to Play, so it is "C" that sounds, and the tests look
            // for "C" and read its voice.
            play.soundGroup = "C";
            e->sliderChangedSound.actions = {save, play};
        });
        return slider;
    }

    // Reads the volume share that the first voice of "C" recorded for its latest play, as a
    // fraction where 1 is full volume.
    static float PlayedPercentage() { return VoiceOf("C", 0)->PlayRecord().volumePercentage; }
};

TEST_F(EventSliderAndCustom, EnablingRestoresTheSavedValueThroughTheListener) {
    // Saved before the actor spawns, because enabling the component is what reads it back.
    SoundPrefs::SaveBusVolume("Bus1", 0.4f);
    Manager();
    const Ref<eng::Slider> slider = SliderActor();
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    // The slider moving from 1.0 to 0.4 counts as a change like any other: it runs the event, so
    // "C" plays at 0.4. A value restored silently would leave this list empty.
    EXPECT_EQ(TakePlaying(), Names{"C"});
    EXPECT_FLOAT_EQ(PlayedPercentage(), 0.4f);
    slider->SetValue(0.7f);
    EXPECT_EQ(Playing(), Names{"C"});
    EXPECT_FLOAT_EQ(PlayedPercentage(), 0.7f);
    EXPECT_FLOAT_EQ(*SoundPrefs::LoadBusVolume("Bus1"), 0.7f);
}

TEST_F(EventSliderAndCustom, AnEqualSavedValueRunsNothingAndValueSourceOneUsesTheActionsVolume) {
    SoundPrefs::SaveBusVolume("Bus1", 1.0f);
    Manager();
    const Ref<eng::Slider> slider = SliderActor(ActionValueSource::Own);
    // The saved 1.0 equals the slider's value, so restoring it changes nothing and the event does
    // not run.
    EXPECT_EQ(TakePlaying(), Names{});
    slider->SetValue(0.7f);
    EXPECT_EQ(Playing(), Names{"C"});
    // With the value source Own the sound keeps the action's full volume although the slider
    // stands at 0.7. The save action is not affected by that and still stores 0.7.
    EXPECT_FLOAT_EQ(PlayedPercentage(), 1.0f);
    EXPECT_FLOAT_EQ(*SoundPrefs::LoadBusVolume("Bus1"), 0.7f);
}

TEST_F(EventSliderAndCustom, UndefinedCustomEventsAreReportedAtStart) {
    Manager();
    for (const bool report : {true, false}) {
        SCOPED_TRACE(report ? "reported" : "not reported");
        // The log carries over from one round to the next, so the warnings are counted as a
        // difference from here.
        const int before = world.log().Count(LogType::Warning, "Nowhere");
        Actor(
            [&](EventSounds& e) {
                // The flag decides about the warning at the start, not about the firing itself.
                // The start event uses the undefined name in both rounds.
                e.logMissingCustomEvents = report;
                e.useStartSound = true;
                EventSoundAction fire;
                fire.actionType = EventActionType::CustomEvent;
                fire.customEventCommand = CustomEventCommand::Fire;
                fire.customEventName = "Nowhere";
                e.startSound.actions = {fire};
                // Switched off: never checked.
                e.useEnableSound = false;
                e.enableSound.actions = {fire};
            },
            {}, report ? "Reporter" : "Quiet");
        world.Step();
        EXPECT_EQ(world.log().Count(LogType::Warning, "Nowhere") - before, report ? 1 : 0);
        if (report) {
            // The warning has to name the game object, so that the faulty setting can be found in
            // a scene.
            EXPECT_TRUE(world.log().Contains(LogType::Warning, "'Reporter'"));
        }
    }
    // One error per round, from the start event firing the undefined name. The quiet round counts
    // as well, since turning off the check does not silence a failed fire.
    world.log().Expect(LogType::Error, "Nowhere", 2);
}

class EventStateWatch : public EventSoundsTest {
protected:
    EventStateWatch() { Manager(); }

    // Makes an entry with just the two fields that decide whether a state is watched: the switch
    // and the name.
    static EventSoundSetting State(const std::string& name, bool watched) {
        EventSoundSetting entry;
        entry.stateWatchActive = watched;
        entry.stateName = name;
        return entry;
    }

    // The entries: [0] "Idle", [1] "Off" (not watched), [2] unnamed, [3] "Idle" again, [4] "Run".
    Ref<EventSounds> Watcher(bool withAnimator, bool disableSounds = false) {
        return Actor(
            [&](EventSounds& e) {
                e.disableSounds = disableSounds;
                // The entries cover the ways to be skipped or chosen: a watched name, a
                // switched-off one, an empty name, a duplicate of the first and a plain last one.
                e.animatorStateSettings = {State("Idle", true), State("Off", false), State("", true),
                                           State("Idle", true), State("Run", true)};
            },
            [&](GameObject& go) {
                if (!withAnimator) return;
                go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(RestToIdle());
            });
    }
};

TEST_F(EventStateWatch, FindWatchedStateReturnsTheFirstWatchedEntryOfThatExactName) {
    const Ref<EventSounds> e = Watcher(true);
    // A reference to the component's own list, so the edits below reach it, and the address of an
    // entry is taken anew in each check and stays right after the list has moved.
    auto& entries = e->animatorStateSettings;
    EXPECT_EQ(e->FindWatchedState("Idle"), &entries[0]);
    EXPECT_EQ(e->FindWatchedState("Run"), &entries[4]);
    // In turn: not watched, unnamed, wrong case, a trailing space, and a name that is not there.
    // The lookup neither folds case nor trims.
    for (const char* missing : {"Off", "", "idle", "Idle ", "Jump"}) {
        EXPECT_EQ(e->FindWatchedState(missing), nullptr) << "'" << missing << "'";
    }

    // The watch list holds positions: a grown list still answers with the live entry.
    entries.push_back(State("Jump", true));
    // Growing and shrinking the list can move its storage. A lookup that kept pointers would
    // return a stale address for "Run", while position 4 is still correct.
    entries.shrink_to_fit();
    EXPECT_EQ(e->FindWatchedState("Run"), &entries[4]);
    // Switch changes count from the next spawn, which rebuilds the list.
    entries[1].stateWatchActive = true;
    entries[0].stateWatchActive = false;
    EXPECT_EQ(e->FindWatchedState("Off"), nullptr);
    e->gameObject()->BroadcastMessage("OnSpawned");
    EXPECT_EQ(e->FindWatchedState("Off"), &entries[1]);
    // With entry 0 switched off, the second "Idle" at position 3 is now the first watched one.
    // "Jump", added after the list was first built, is found from here on too.
    EXPECT_EQ(e->FindWatchedState("Idle"), &entries[3]);
    EXPECT_EQ(e->FindWatchedState("Jump"), &entries[5]);
}

TEST_F(EventStateWatch, NothingIsWatchedWithoutAnAnimatorOrWithSoundsDisabled) {
    for (const bool withAnimator : {false, true}) {
        SCOPED_TRACE(withAnimator ? "sounds disabled" : "no animator");
        // The one flag fills both parameters, so each round has a single reason for watching
        // nothing: first no animator with sounds on, then an animator with sounds disabled.
        const Ref<EventSounds> e = Watcher(withAnimator, withAnimator);
        EXPECT_EQ(e->FindWatchedState("Idle"), nullptr);
        EXPECT_EQ(e->FindWatchedState("Run"), nullptr);
    }
}

}  // namespace
}  // namespace audio::test
