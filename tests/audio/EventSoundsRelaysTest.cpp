// Interface relays, footsteps and the animator-state sounds and custom events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AnimStateSounds.h"
#include "audio/EventSounds.h"
#include "audio/EventSoundsUiRelay.h"
#include "audio/FootstepSounds.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/PhysicsMessages2D.h"
#include "engine/physics3d/Physics.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "tests/audio/EventSoundsFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::Ref;
using Names = std::vector<std::string>;

// Sends a default pointer-down straight to the handlers on the target through ExecuteEvents, so no
// raycast, canvas or pointer position takes part and what plays depends on the relays alone.
void PointerDown(const Ref<GameObject>& target) {
    eng::PointerEventData data;
    eng::ExecuteEvents::Execute<eng::IPointerDownHandler>(
        target.Get(), [&](eng::IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void Submit(const Ref<GameObject>& target) {
    eng::BaseEventData data;
    eng::ExecuteEvents::Execute<eng::ISubmitHandler>(target.Get(),
                                                     [&](eng::ISubmitHandler& h) { h.OnSubmit(data); });
}

class Relays : public EventSoundsTest {
protected:
    // The manager is built in the constructor because each test body spawns owners straight away,
    // and the groups they play must exist by then.
    Relays() { Manager(); }

    // Both settings get their action whatever the switches say, so a test that turns a switch on
    // later has a sound ready. The switches are set before the object wakes, and waking is when
    // the relays are added.
    Ref<EventSounds> Owner(bool pointerDown, bool submit) {
        return Actor([&](EventSounds& e) {
            e.usePointerDownSound = pointerDown;
            e.pointerDownSound.actions = {Play("E30")};
            e.useSubmitSound = submit;
            e.submitSound.actions = {Play("E44")};
        });
    }
};

TEST_F(Relays, AwakeAddsTheRelaysOfTheSwitchedOnEventsOnly) {
    const Ref<EventSounds> owner = Owner(true, true);
    const std::vector<Ref<EventSoundsUiRelay>> relays =
        owner->gameObject()->GetComponents<EventSoundsUiRelay>();
    // The size is asserted, not merely expected, because the next lines index the list. They also
    // fix the order: pointer-down relay first, submit relay second.
    ASSERT_EQ(relays.size(), 2u);
    EXPECT_NE(dynamic_cast<EventSoundsPointerDownRelay*>(relays[0].Get()), nullptr);
    EXPECT_NE(dynamic_cast<EventSoundsSubmitRelay*>(relays[1].Get()), nullptr);
    for (const Ref<EventSoundsUiRelay>& relay : relays) EXPECT_TRUE(relay->owner() == owner);
    PointerDown(owner->gameObject());
    // The submit relay sits on the same object, so "E30" alone shows that a relay answers its own
    // event and no other.
    EXPECT_EQ(TakePlaying(), Names{"E30"});

    // The switch is on here but the mode is 0, and the mode wins: waking adds no relay.
    const Ref<EventSounds> off = Actor([](EventSounds& e) {
        e.interfaceEventMode = 0;
        e.usePointerDownSound = true;
    });
    EXPECT_TRUE(off->gameObject()->GetComponents<EventSoundsUiRelay>().empty());
}

// A relay asks its owner at the moment of the event and not when it is added. The same relay is
// tried with the switch off, with the mode at 0 and with the owner destroyed; each must stay
// silent.
TEST_F(Relays, ARelayWithoutAWillingOwnerDoesNothing) {
    const Ref<EventSounds> owner = Owner(true, false);
    const Ref<GameObject> target = owner->gameObject();
    owner->usePointerDownSound = false;
    PointerDown(target);
    EXPECT_EQ(TakePlaying(), Names{});
    owner->usePointerDownSound = true;
    owner->interfaceEventMode = 0;
    PointerDown(target);
    EXPECT_EQ(TakePlaying(), Names{});
    // With the mode back at 1 and the switch still on, the missing owner is the one reason left
    // for the silence below.
    owner->interfaceEventMode = 1;
    eng::Object::DestroyImmediate(owner);
    TakePlaying();  // its disable event
    // The relay outlives its owner. Without this check the last expectation would also pass if the
    // relay had gone too and nothing had received the event.
    ASSERT_EQ(target->GetComponents<EventSoundsUiRelay>().size(), 1u);
    PointerDown(target);
    EXPECT_EQ(TakePlaying(), Names{});
}

TEST_F(Relays, TheAddRelayOperationLinksTheRelayBack) {
    const Ref<EventSounds> owner = Owner(false, false);
    EXPECT_TRUE(owner->gameObject()->GetComponents<EventSoundsUiRelay>().empty());
    // The object woke with both switches off and so has no relay; the switch is set now because a
    // relay plays nothing for an owner whose switch is off.
    owner->useSubmitSound = true;
    const Ref<EventSoundsSubmitRelay> relay = AddEventSoundsRelay<EventSoundsSubmitRelay>(*owner);
    EXPECT_TRUE(relay->owner() == owner);
    Submit(owner->gameObject());
    EXPECT_EQ(TakePlaying(), Names{"E44"});
    // Start is not an interface event, so there is no relay to add and the result is null.
    EXPECT_EQ(owner->AddInterfaceRelay(EventSoundKind::Start), nullptr);
}

TEST_F(Relays, TheSharedAdderLinksAnEventSoundsRelayThroughItsSetter) {
    const Ref<EventSounds> owner = Owner(false, false);
    owner->useSubmitSound = true;
    const Ref<GameObject> target = owner->gameObject();
    std::vector<EventSoundsSubmitRelay*> linked;
    // The first template argument is the relay base type and the second the concrete relay to add.
    // The callback gets the new component and has to do the linking itself.
    const Ref<EventSoundsSubmitRelay> relay = AddUiEventRelay<EventSoundsUiRelay, EventSoundsSubmitRelay>(
        *owner, [&](EventSoundsSubmitRelay& added) {
            // The owner is still null inside the callback, which shows that the link comes from
            // SetOwner below and not from the adder.
            EXPECT_TRUE(added.owner() == nullptr);
            linked.push_back(&added);
            added.SetOwner(owner);
        });
    ASSERT_NE(relay, nullptr);
    // Comparing the whole list checks two things at once: the callback ran exactly once, and it
    // got the same relay that the call returns.
    EXPECT_EQ(linked, std::vector<EventSoundsSubmitRelay*>{relay.Get()});
    EXPECT_TRUE(relay->gameObject() == target);
    EXPECT_TRUE(relay->owner() == owner);
    EXPECT_EQ(target->GetComponents<EventSoundsUiRelay>().size(), 1u);
    Submit(target);
    EXPECT_EQ(TakePlaying(), Names{"E44"});
}

class Footsteps : public EventSoundsTest {
protected:
    Footsteps() { Manager(); }

    // `configure` runs after the entries "A" and "B" are in place, so it can edit them, and before
    // the object wakes. One frame then passes before the caller injects contacts.
    Ref<FootstepSounds> Walker(FootstepTriggerKind kind,
                               const std::function<void(FootstepSounds&)>& configure = {}) {
        Ref<FootstepSounds> steps;
        world.Spawn("Walker", [&](GameObject& go) {
            go.transform()->SetPosition(kApart);
            go.AddComponent<eng::BoxCollider2D>();
            go.AddComponent<eng::SphereCollider>();
            steps = go.AddComponent<FootstepSounds>();
            steps->footstepTrigger = kind;
            for (const char* group : {"A", "B"}) steps->footstepGroups.emplace_back().soundGroup = group;
            if (configure) configure(*steps);
        });
        world.Step();
        return steps;
    }

    // Drives the four contact messages of `other` in turn; the groups each one played.
    std::vector<Names> EachMessage(const Ref<FootstepSounds>& steps, const Ref<GameObject>& other) {
        // The result is indexed by message: 0 is 3D collision, 1 is 3D trigger, 2 is 2D collision,
        // 3 is 2D trigger. Keep this order in step with the FootstepTriggerKind values 1 to 4, as
        // the test below looks up kind - 1.
        std::vector<Names> out;
        eng::Collision hit3D;
        hit3D.collider = other->GetComponent<eng::SphereCollider>();
        eng::Collision2D hit2D;
        hit2D.collider = other->GetComponent<eng::BoxCollider2D>();
        const Ref<eng::Collider> self3D = steps->GetComponent<eng::SphereCollider>();
        const Ref<eng::Collider2D> self2D = steps->GetComponent<eng::BoxCollider2D>();
        eng::InjectCollisionMessage3D(eng::PhysicsMessage3D::CollisionEnter, self3D, hit3D);
        // Taking the groups also stops them. The voices last 10 s, so otherwise a sound from this
        // message would be counted again for the next ones.
        out.push_back(TakePlaying());
        eng::InjectTriggerMessage3D(eng::PhysicsMessage3D::TriggerEnter, self3D, hit3D.collider);
        out.push_back(TakePlaying());
        eng::InjectCollisionMessage2D(eng::PhysicsMessage2D::CollisionEnter, self2D, hit2D);
        out.push_back(TakePlaying());
        eng::InjectTriggerMessage2D(eng::PhysicsMessage2D::TriggerEnter, self2D, hit2D.collider);
        out.push_back(TakePlaying());
        return out;
    }
};

TEST_F(Footsteps, EachKindAnswersOnlyItsOwnMessageAndEveryMatchingEntryPlays) {
    const Ref<GameObject> other = Other();
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const Ref<FootstepSounds> steps = Walker(static_cast<FootstepTriggerKind>(kind));
        std::vector<Names> expected(4);
        // The other three slots stay empty, so a walker that answers a foreign message fails as
        // surely as one that misses its own. Kind 3, for example, expects {"A", "B"} at index 2
        // and nothing elsewhere.
        expected[static_cast<size_t>(kind - 1)] = {"A", "B"};
        EXPECT_EQ(EachMessage(steps, other), expected);
        eng::Object::DestroyImmediate(steps->gameObject());
    }
}

// The limit is 0.5 s, which is 32 frames of 1/64 s. Counted from the first contact, the contacts
// fall on frames 0, 16, 48, 64 and 80, and sounds are expected on 0 and 80 only.
TEST_F(Footsteps, TheSharedLimitStartsWithEveryContactMatchingOrNot) {
    const Ref<GameObject> enemy = Other(0, "Enemy");
    const Ref<GameObject> wall = Other(0, "Wall");
    const Ref<FootstepSounds> steps = Walker(FootstepTriggerKind::TriggerEnter2D, [](FootstepSounds& f) {
        f.retriggerLimitMode = RetriggerLimitMode::TimeBased;
        f.minSecondsBetween = 0.5f;
        for (FootstepGroup& g : f.footstepGroups) {
            g.useTagFilter = true;
            g.matchingTags = {"Enemy"};
        }
    });
    const auto step = [&](const Ref<GameObject>& other) {
        eng::InjectTriggerMessage2D(eng::PhysicsMessage2D::TriggerEnter,
                                    steps->GetComponent<eng::BoxCollider2D>(),
                                    other->GetComponent<eng::BoxCollider2D>());
        return TakePlaying();
    };
    world.Step(8);
    EXPECT_EQ(step(enemy), (Names{"A", "B"}));
    world.Step(16);
    EXPECT_EQ(step(enemy), Names{}) << "0.25 s later";
    // The wall comes 48 frames after the last sound, so the limit is open again. Its tag matches
    // no entry, yet the contact uses up the interval for both groups.
    world.Step(32);
    EXPECT_EQ(step(wall), Names{}) << "no entry matches, but the interval restarts";
    world.Step(16);
    EXPECT_EQ(step(enemy), Names{}) << "0.25 s after the unmatched contact";
    // This contact is 32 frames after the wall and 16 after the blocked enemy. That it plays shows
    // that a blocked contact does not restart the interval and that exactly 0.5 s is enough.
    world.Step(16);
    EXPECT_EQ(step(enemy), (Names{"A", "B"}));
}

// A looping 1 s state "Loop" (default) and "Other", switched by the trigger "Out" and back by "In".
class AnimStates : public EventSoundsTest {
protected:
    AnimStates() {
        // The fixture assigns its own list holding "Boom" before it calls this, so the four names
        // are appended to that list.
        Manager([](SoundDirector& d) {
            for (const char* name : {"Single", "Multi", "Enter", "Exit"}) d.customEvents.emplace_back(name);
        });
    }

    Ref<eng::Animator> Animated(eng::StateBehaviourFactory behaviour) {
        auto c = std::make_shared<eng::AnimatorController>();
        c->AddParameter("Out", eng::AnimatorControllerParameterType::Trigger);
        c->AddParameter("In", eng::AnimatorControllerParameterType::Trigger);
        const int layer = c->AddLayer("Base Layer");
        for (const char* name : {"Loop", "Other"}) {
            eng::AnimatorState state;
            state.motion = eng::AnimationClip::Empty(name, 1.0f, true);
            state.name = name;
            // Only "Loop" carries the behaviour, so going to "Other" is a pure exit and coming
            // back starts a new visit.
            if (std::string(name) == "Loop") state.behaviours.push_back(behaviour);
            c->AddState(layer, std::move(state));
        }
        for (const auto& [from, to, trigger] :
             {std::tuple{"Loop", "Other", "Out"}, std::tuple{"Other", "Loop", "In"}}) {
            eng::AnimatorStateTransition t;
            t.destination = to;
            // Each transition hangs on its trigger alone, so the animator stays in "Loop" until a
            // test sets "Out".
            t.conditions.push_back({eng::AnimatorConditionMode::If, trigger});
            c->AddTransition(layer, from, t);
        }
        Ref<eng::Animator> animator;
        world.Spawn("Hero", [&](GameObject& go) {
            animator = go.AddComponent<eng::Animator>();
            animator->SetRuntimeAnimatorController(c);
        });
        return animator;
    }

    // Steps `frames` frames; the frames (counted from the entering one, 0) in which "A" started.
    std::vector<int> FramesPlaying(int frames, const char* group = "A") {
        std::vector<int> out;
        for (int k = 0; k < frames; ++k) {
            // TakePlaying stops the voices after every frame, so a 10 s voice shows up just in the
            // frame that started it. The count begins at 0 on each call, so in a later call 0
            // means the next frame and not the entering one.
            world.Step();
            const Names playing = TakePlaying();
            if (std::find(playing.begin(), playing.end(), group) != playing.end()) out.push_back(k);
        }
        return out;
    }

    static eng::StateBehaviourFactory Sounds(std::function<void(AnimStateSounds&)> configure) {
        // `configure` is captured by value because the factory is kept and run after this function
        // has returned.
        return [configure] {
            auto b = std::make_unique<AnimStateSounds>();
            configure(*b);
            return b;
        };
    }
};

TEST_F(AnimStates, TimedSoundPlaysOncePerVisitOrOncePerLoop) {
    for (const bool retrigger : {false, true}) {
        SCOPED_TRACE(retrigger ? "retrigger" : "once");
        const Ref<eng::Animator> animator = Animated(Sounds([&](AnimStateSounds& s) {
            s.playAnimTimeSound = true;
            s.whenToStartSound = 0.5f;
            s.animTimeSoundGroup = "A";
            s.retriggerOnLoop = retrigger;
        }));
        // At 64 frames a second the 0.5 point falls on frame 32, and the sound is expected one
        // frame later, at 33. The second loop adds 64, giving 97. The 128 frames cover both loops,
        // so without retrigger the second must stay silent.
        EXPECT_EQ(FramesPlaying(128), retrigger ? (std::vector<int>{32 + 1, 96 + 1}) : std::vector<int>{33});
        eng::Object::DestroyImmediate(animator->gameObject());
    }
}

// Times 1 and 2 fall on frames 16 and 32 and sound one frame later. Times 3 and 4 would be due by
// frame 58, inside the 64 frames run, so their absence comes from the count of 2.
TEST_F(AnimStates, MultipleSoundsStopAtTheirCount) {
    Animated(Sounds([](AnimStateSounds& s) {
        s.playMultipleSounds = true;
        s.multipleSoundCount = 2;
        s.multipleSoundTime1 = 0.25f;
        s.multipleSoundTime2 = 0.5f;
        s.multipleSoundTime3 = 0.75f;
        s.multipleSoundTime4 = 0.9f;
        s.multipleSoundGroup = "A";
    }));
    EXPECT_EQ(FramesPlaying(64), (std::vector<int>{17, 33}));
}

TEST_F(AnimStates, PointsMovedDuringAVisitCountFromTheNextFrame) {
    AnimStateSounds* sounds = nullptr;
    // The factory hands out a raw pointer to the behaviour it makes, so the test can change the
    // points mid-visit. The animator owns the behaviour, so the pointer is good only while that
    // lives.
    Animated([&sounds] {
        auto b = std::make_unique<AnimStateSounds>();
        b->playAnimTimeSound = true;
        b->whenToStartSound = 1.0f;
        b->animTimeSoundGroup = "A";
        b->playMultipleSounds = true;
        b->multipleSoundCount = 1;
        b->multipleSoundTime1 = 1.0f;
        b->multipleSoundGroup = "B";
        sounds = b.get();
        return b;
    });
    // Forty frames reach about 0.61 of the loop, short of both points at 1.0. Moving a point to
    // 0.5 or 0.25 therefore puts it in the past, and the sound is due on the next frame.
    EXPECT_EQ(FramesPlaying(40), std::vector<int>{});
    ASSERT_NE(sounds, nullptr);
    sounds->whenToStartSound = 0.5f;
    EXPECT_EQ(FramesPlaying(1), std::vector<int>{0});
    sounds->multipleSoundTime1 = 0.25f;
    EXPECT_EQ(FramesPlaying(1, "B"), std::vector<int>{0});
    EXPECT_EQ(FramesPlaying(8), std::vector<int>{}) << "each once per visit";
}

TEST_F(AnimStates, EnteringPastTheStartPlaysAtOnceAndLeavingRearmsAndPlaysTheExitGroup) {
    const Ref<eng::Animator> animator = Animated(Sounds([](AnimStateSounds& s) {
        s.playAnimTimeSound = true;
        s.whenToStartSound = 0.5f;
        s.animTimeSoundGroup = "A";
        s.playExitSound = true;
        s.exitSoundGroup = "B";
    }));
    EXPECT_EQ(FramesPlaying(40), std::vector<int>{33});
    animator->SetTrigger("Out");
    EXPECT_EQ(FramesPlaying(1, "B"), std::vector<int>{0});
    // Starts a new visit at 0.6, already beyond the 0.5 start. The sound has played once on the
    // first visit, so hearing it again shows that leaving cleared that mark; the silent second
    // frame shows that it is set again.
    animator->Play("Loop", 0, 0.6f);
    EXPECT_EQ(FramesPlaying(2), std::vector<int>{0}) << "re-armed, and already past the start";
}

TEST_F(AnimStates, CustomEventsFireAtOrAfterTheirTimes) {
    const Ref<RecordingReceiver> receiver =
        world
            .Spawn("Ear",
                   [](GameObject& go) {
                       go.AddComponent<RecordingReceiver>()->events = {"Single", "Multi", "Enter", "Exit"};
                   })
            ->GetComponent<RecordingReceiver>();
    std::vector<std::string> heard;
    // `k` lives outside the loop because the callback reads it by reference to stamp each event.
    // An event sent before the first step would be stamped -1.
    int k = -1;
    receiver->onReceive = [&](std::string_view name) {
        heard.push_back(std::string(name) + "@" + std::to_string(k));
    };
    const Ref<eng::Animator> animator = Animated([] {
        auto b = std::make_unique<AnimStateCustomEvents>();
        b->fireEnterEvent = b->fireExitEvent = b->fireAnimTimeEvent = b->fireMultipleEvents = true;
        b->enterEventName = "Enter";
        b->exitEventName = "Exit";
        b->whenToFireEvent = 0.5f;
        b->animTimeEventName = "Single";
        b->multipleEventCount = 1;
        b->multipleEventTime1 = 0.5f;
        b->multipleEventName = "Multi";
        return b;
    });
    for (k = 0; k < 40; ++k) world.Step();
    animator->SetTrigger("Out");
    // The loop leaves `k` at 40, so whatever this extra step sends is stamped 40.
    world.Step();
    // Both points are 0.5, which is frame 32, yet they differ by a frame: the multiple event fires
    // on reaching its time, the single one on the frame after. The list also fixes the order in
    // which the events arrive.
    EXPECT_EQ(heard, (std::vector<std::string>{"Enter@0", "Multi@32", "Single@33", "Exit@40"}));
}

// Empty and blank names both give nullopt, so a caller tests for one "no name" result. Only the
// ends are trimmed; the space inside "Step 2" stays.
TEST(AnimStateSoundsNames, TrimmedVariationName) {
    EXPECT_EQ(AnimStateSounds::TrimmedVariationName(""), std::nullopt);
    EXPECT_EQ(AnimStateSounds::TrimmedVariationName(" \t "), std::nullopt);
    EXPECT_EQ(AnimStateSounds::TrimmedVariationName("  Step 2 "), std::optional<std::string>("Step 2"));
}

}  // namespace
}  // namespace audio::test
