/*
 * Steps a test world and checks which trigger messages arrive, at whom and in what order, for a
 * still trigger box and a kinematic body that the tests teleport in and out of it. Recorders on
 * the objects note the messages, and Take hands over what has gathered and leaves nothing behind,
 * so an expectation covers only the time since the previous Take. Moving a transform is noticed at
 * the next Step, while switching a part off sends its exits inside the call. That is why many
 * tests Step and Take once before the action they really check.
 */
#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/physics2d/PhysicsMessages2D.h"
#include "tests/engine/physics2d/Physics2DFixture.h"

namespace eng::test {
namespace {

using Events = std::vector<PhysicsEvent>;

// The starting scene: the zone spans -1 to 1 on both axes, and the mover, half a unit wide, waits
// far to its right.
class TriggerTest : public Physics2DTest {
protected:
    TriggerTest() {
        zone = Box("zone", {-1, -1}, {1, 1}, 0, true);
        zone->gameObject()->AddComponent<PhysicsRecorder>();
        // A kinematic mover whose collider sits on a child: the body's object hears too.
        mover = world.Spawn("moverBody", [](GameObject& go) {
            // At x = 10 the child's box covers 9.75 to 10.25, well clear of the zone's edge at 1.
            go.transform()->SetPosition(Vector3(10, 0, 0));
            go.AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
            go.AddComponent<PhysicsRecorder>();
        });
        Ref<GameObject> child = world.Spawn("mover", [&](GameObject& go) {
            // The child takes the body's place instead of keeping its own, so moving the body to x
            // puts the box's centre at x.
            go.transform()->SetParent(mover->transform(), false);
            go.AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
            go.AddComponent<PhysicsRecorder>();
        });
        moverCollider = child->GetComponent<BoxCollider2D>();
    }
    // Moves the body's object and the child's box with it; nothing is reported until a Step runs.
    void MoveTo(float x) { mover->transform()->SetPosition(Vector3(x, 0, 0)); }

public:
    Ref<BoxCollider2D> zone;
    Ref<GameObject> mover;
    Ref<BoxCollider2D> moverCollider;
};

TEST_F(TriggerTest, EnterStayExitReachBothSidesAndTheBodyObject) {
    // Lies wholly inside the zone, so only the lack of a body on both sides keeps the pair silent.
    Ref<BoxCollider2D> still = Box("still", {-0.2f, -0.2f}, {0.2f, 0.2f});
    still->gameObject()->AddComponent<PhysicsRecorder>();
    world.Step();
    EXPECT_TRUE(Take().empty());  // static-static never reports

    MoveTo(0.0f);
    EXPECT_TRUE(Take().empty());  // not before the next step
    world.Step();
    // The trigger's side hears first, then the collider's object, then the object that holds its
    // body.
    EXPECT_EQ(Take(), (Events{{"zone", "TriggerEnter", "mover"},
                              {"mover", "TriggerEnter", "zone"},
                              {"moverBody", "TriggerEnter", "zone"}}));
    world.Step(3);
    const Events stays = Take();
    // Three receivers over three steps make nine stays.
    ASSERT_EQ(stays.size(), 9u);
    for (const PhysicsEvent& e : stays) {
        EXPECT_EQ(e.kind, "TriggerStay");
        EXPECT_FLOAT_EQ(e.deltaTime, 0.02f);
    }
    MoveTo(10.0f);
    // The first step ends the pair; the second must add no further exit.
    world.Step(2);
    EXPECT_EQ(Take(), (Events{{"zone", "TriggerExit", "mover"},
                              {"mover", "TriggerExit", "zone"},
                              {"moverBody", "TriggerExit", "zone"}}));
}

TEST_F(TriggerTest, SwitchingOffExitsSynchronously) {
    MoveTo(0.0f);
    world.Step();
    Take();
    // One way to end an overlap, the way to undo it, and the exits expected.
    struct Row {
        const char* what;
        std::function<void(TriggerTest&)> off;
        std::function<void(TriggerTest&)> on;
        Events exits;
    };
    // Deactivating the mover silences its child too, which leaves the zone as the only listener.
    // In the other two rows the objects stay active, so all three hear the exit.
    const Row rows[] = {
        {"trigger disabled",
         [](TriggerTest& t) { t.zone->SetEnabled(false); },
         [](TriggerTest& t) { t.zone->SetEnabled(true); },
         {{"zone", "TriggerExit", "mover"},
          {"mover", "TriggerExit", "zone"},
          {"moverBody", "TriggerExit", "zone"}}},
        {"mover deactivated",
         [](TriggerTest& t) { t.mover->SetActive(false); },
         [](TriggerTest& t) { t.mover->SetActive(true); },
         {{"zone", "TriggerExit", "mover"}}},
        {"body not simulated",
         [](TriggerTest& t) { t.mover->GetComponent<Rigidbody2D>()->SetSimulated(false); },
         [](TriggerTest& t) { t.mover->GetComponent<Rigidbody2D>()->SetSimulated(true); },
         {{"zone", "TriggerExit", "mover"},
          {"mover", "TriggerExit", "zone"},
          {"moverBody", "TriggerExit", "zone"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.off(*this);
        // No Step has run since the switch, so these exits were sent from inside it.
        EXPECT_EQ(Take(), row.exits);
        // The ended pair must not be reported a second time by the step.
        world.Step();
        EXPECT_TRUE(Take().empty());
        row.on(*this);
        // Switching back on sends nothing by itself; the Enter waits for the step below.
        EXPECT_TRUE(Take().empty());
        world.Step();
        const Events enters = Take();
        ASSERT_FALSE(enters.empty());
        EXPECT_EQ(enters.front().kind, "TriggerEnter");
        // Leaves the pair overlapping and the list empty, as the next row expects to find them.
        world.Step();
        Take();
    }
}

TEST_F(TriggerTest, DestroyExitsAtTheEndOfTheFrame) {
    MoveTo(0.0f);
    world.Step();
    Take();
    // Destruction is only requested here; the zone hears of it during the next Step.
    Object::Destroy(mover);
    EXPECT_TRUE(Take().empty());
    world.Step();
    // This frame's step still saw the pair; the destruction then ends it for the zone only.
    const Events events = Take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (PhysicsEvent{"zone", "TriggerExit", "mover"}));
    world.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, IgnoredLayerPairGivesNothing) {
    // The zone stays on layer 0, so the pair ignored below is exactly this one.
    moverCollider->gameObject()->SetLayer(9);
    Physics2D::IgnoreLayerCollision(0, 9);
    // Asked with the layers swapped, because the rule holds for both orders.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 0));
    MoveTo(0.0f);
    world.Step(2);
    EXPECT_TRUE(Take().empty());
    // The mover has stood in the zone all along, so lifting the rule is enough to bring an Enter.
    Physics2D::IgnoreLayerCollision(0, 9, false);
    world.Step();
    EXPECT_EQ(Take().front().kind, "TriggerEnter");
}

// A receiver that switches off its own collider in the middle of a delivery and then throws.
class DisablesItself : public MonoBehaviour {
    ENG_COMPONENT(DisablesItself, MonoBehaviour)
public:
    int calls = 0;
    void OnTriggerEnter2D(Ref<Collider2D>) override {
        // Counting and disabling come before the throw, which ends the callback.
        ++calls;
        GetComponent<Collider2D>()->SetEnabled(false);
        throw InvalidOperationError("after the damage");
    }
};

TEST_F(TriggerTest, DisabledReceiversStillHearAndCallbacksMayChangeTheWorld) {
    Ref<PhysicsRecorder> recorder = zone->GetComponent<PhysicsRecorder>();
    recorder->SetEnabled(false);
    // Added after the recorder, whose Enter is expected ahead of the exits that this one causes.
    Ref<DisablesItself> disabler = zone->gameObject()->AddComponent<DisablesItself>();
    MoveTo(0.0f);
    world.Step();
    // The zone's recorder (disabled) hears the Enter; the disabler switches the zone off inside its callback,
    // which sends the Exit at once; the mover's side never gets an Enter for the ended pair.
    EXPECT_EQ(Take(), (Events{{"zone", "TriggerEnter", "mover"},
                              {"zone", "TriggerExit", "mover"},
                              {"mover", "TriggerExit", "zone"},
                              {"moverBody", "TriggerExit", "zone"}}));
    // The exception does not escape from Step; it turns up in the log, where the next line
    // accounts for it.
    EXPECT_EQ(disabler->calls, 1);
    world.log().Expect(LogType::Exception, "after the damage");
    world.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, ReattachingToAnotherBodyKeepsOverlappingPairs) {
    Ref<GameObject> parent = world.Spawn("parent", [](GameObject& go) { AddKinematicBody2D(go); });
    // Neither the crate nor its parent has a recorder, so the zone alone reports.
    Ref<GameObject> crate = world.Spawn("crate", [&](GameObject& go) {
        go.transform()->SetParent(parent->transform());
        go.AddComponent<BoxCollider2D>()->SetSize({0.4f, 0.4f});
    });
    world.Step();
    EXPECT_EQ(Take(), (Events{{"zone", "TriggerEnter", "crate"}}));
    EXPECT_EQ(crate->GetComponent<BoxCollider2D>()->attachedRigidbody(), parent->GetComponent<Rigidbody2D>());
    // The collider passes from the parent's body to the crate's own. The pair must carry on with a
    // Stay, not an Exit and a new Enter.
    Ref<Rigidbody2D> own = AddKinematicBody2D(*crate);
    EXPECT_EQ(crate->GetComponent<BoxCollider2D>()->attachedRigidbody(), own);
    world.Step();
    EXPECT_EQ(Take(), (Events{{"zone", "TriggerStay", "crate"}}));
    // Without its own body the crate falls back to the parent's, again without breaking the pair.
    Object::DestroyImmediate(own);
    world.Step();
    EXPECT_EQ(Take(), (Events{{"zone", "TriggerStay", "crate"}}));
}

TEST_F(TriggerTest, MovingIntoAnAdjacentZoneExitsTheOldOneFirst) {
    // Shares the edge x = 1 with the zone. The mover covers -0.75 to -0.25 before the jump and
    // 1.75 to 2.25 after it, so one step ends one pair and starts the other.
    Ref<BoxCollider2D> next = Box("next", {1, -1}, {3, 1}, 0, true);
    next->gameObject()->AddComponent<PhysicsRecorder>();
    MoveTo(-0.5f);
    world.Step();
    Take();
    MoveTo(2.0f);
    world.Step();
    EXPECT_EQ(Take(), (Events{{"zone", "TriggerExit", "mover"},
                              {"mover", "TriggerExit", "zone"},
                              {"moverBody", "TriggerExit", "zone"},
                              {"next", "TriggerEnter", "mover"},
                              {"mover", "TriggerEnter", "next"},
                              {"moverBody", "TriggerEnter", "next"}}));
}

// A mover standing on the floor of a pool whose trigger has its bottom on that floor: deep inside, its
// bottom edge on the zone's. The distance solver alone found them apart at some of these places.
TEST_F(TriggerTest, AMoverWhoseBottomEdgeLiesOnTheZonesStaysInIt) {
    Ref<BoxCollider2D> pool = Box("pool", {152, 4}, {164, 9}, 0, true);
    pool->gameObject()->AddComponent<PhysicsRecorder>();
    // Half the height is 0.75, so a centre at y = 4.75 puts the bottom edge exactly on the pool's,
    // at 4.
    moverCollider->SetSize({0.75f, 1.5f});
    // The last two places also lay a side edge on the pool's: 152.375 - 0.375 = 152 and 163.625 +
    // 0.375 = 164.
    for (const float x : {159.760666f, 0x1.3f8576p+7f, 160.5f, 152.375f, 163.625f}) {
        SCOPED_TRACE(x);
        // Leaves the pool first, so that every place begins with a fresh Enter.
        MoveTo(10.0f);
        world.Step();
        Take();
        mover->transform()->SetPosition(Vector3(x, 4.75f, 0));
        // A pair that flickered would show an Exit or a second Enter within these steps.
        world.Step(3);
        const Events events = Take();
        int enters = 0;
        for (const PhysicsEvent& e : events) {
            EXPECT_NE(e.kind, "TriggerExit") << e;
            enters += e.kind == "TriggerEnter" && e.receiver == "pool" ? 1 : 0;
        }
        EXPECT_EQ(enters, 1);
    }
}

TEST_F(TriggerTest, InjectedMessagesUseTheRealReceiverRules) {
    // Far apart: no geometry involved.
    InjectTriggerMessage2D(PhysicsMessage2D::TriggerEnter, moverCollider, zone);
    // The first collider given is the receiving side: its object and its body's object hear, and
    // the zone does not.
    EXPECT_EQ(Take(), (Events{{"mover", "TriggerEnter", "zone"}, {"moverBody", "TriggerEnter", "zone"}}));
    Collision2D collision;
    // Written as the receiver sees it: collider is the other party, otherCollider its own.
    collision.collider = zone;
    collision.otherCollider = moverCollider;
    InjectCollisionMessage2D(PhysicsMessage2D::CollisionEnter, moverCollider, collision);
    EXPECT_EQ(Take(), (Events{{"mover", "CollisionEnter", "zone"}, {"moverBody", "CollisionEnter", "zone"}}));
    EXPECT_EQ(mover->GetComponent<PhysicsRecorder>()->lastCollisionObject, zone->gameObject());
    // An inactive object may still be the other party of a message; here the receiver is the
    // active zone.
    mover->SetActive(false);
    InjectTriggerMessage2D(PhysicsMessage2D::TriggerExit, zone, moverCollider);
    EXPECT_EQ(Take(), (Events{{"zone", "TriggerExit", "mover"}}));
}

}  // namespace
}  // namespace eng::test
