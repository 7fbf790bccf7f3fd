// The contact and trigger tracker on a solver of its own: which pairs it keeps from step to step, and
// the order its messages go out in, callbacks that end a pair included.
#include <gtest/gtest.h>

#include "engine/physics2d/internal/ContactTracker2D.h"
#include "tests/engine/physics2d/RawProxies2D.h"

namespace eng::test {
namespace {

using Body = RawProxies2D::Body;
using Events = std::vector<PhysicsEvent>;

class ContactTrackerTest : public ::testing::Test {
protected:
    ContactTrackerTest() {
        PhysicsEvents().clear();
        // A crate resting on the floor (a contact from the first step), and two trigger zones with a gap
        // between them, the right one made first; the mover starts in the left one.
        floor = &proxies.Box("floor", {0, 0}, {10, 0.5f});
        crate = &proxies.Box("crate", {0, 0.99f}, {0.5f, 0.5f}, Body::Dynamic);
        right = &proxies.Box("right", {7.5f, 5}, {1, 1}, Body::None, true);
        left = &proxies.Box("left", {5, 5}, {1, 1}, Body::None, true);
        mover = &proxies.Box("mover", {5, 5}, {0.25f, 0.25f}, Body::Kinematic);
    }
    void Step() {
        proxies.solver.Step(0.02f, 8, 3);
        tracker.AfterStep(proxies.solver, proxies.colliders);
    }
    static Events Take() {
        Events out;
        out.swap(PhysicsEvents());
        return out;
    }

    TestWorld world;
    RawProxies2D proxies{world};
    std::uint32_t stamps = 0;
    detail::ContactTracker2D tracker{stamps};
    detail::ColliderProxy2D* floor = nullptr;
    detail::ColliderProxy2D* crate = nullptr;
    detail::ColliderProxy2D* right = nullptr;
    detail::ColliderProxy2D* left = nullptr;
    detail::ColliderProxy2D* mover = nullptr;
};

TEST_F(ContactTrackerTest, PairsEnterStayAndExitInOneOrderEveryStep) {
    Step();
    // Collisions before triggers; a pair's older collider (a trigger pair's trigger) hears first.
    EXPECT_EQ(Take(), (Events{{"floor", "CollisionEnter", "crate"},
                              {"crate", "CollisionEnter", "floor"},
                              {"left", "TriggerEnter", "mover"},
                              {"mover", "TriggerEnter", "left"}}));
    EXPECT_TRUE(tracker.Tracks(*floor, *crate, true));
    EXPECT_TRUE(tracker.Tracks(*mover, *left, false));
    EXPECT_FALSE(tracker.Tracks(*mover, *left, true));

    // Into the other zone: the exit goes out before the enter, though the zone entered is older.
    RawProxies2D::MoveTo(*mover, {7.5f, 5});
    Step();
    EXPECT_EQ(Take(), (Events{{"floor", "CollisionStay", "crate"},
                              {"crate", "CollisionStay", "floor"},
                              {"left", "TriggerExit", "mover"},
                              {"mover", "TriggerExit", "left"},
                              {"right", "TriggerEnter", "mover"},
                              {"mover", "TriggerEnter", "right"}}));
    EXPECT_FALSE(tracker.Tracks(*mover, *left, false));
    EXPECT_TRUE(tracker.Tracks(*right, *mover, false));

    // Static-static pairs never report: the floor against the zones, the zones against each other.
    RawProxies2D::MoveTo(*mover, {20, 20});
    RawProxies2D::MoveTo(*right, {8, 0});
    Step();
    EXPECT_EQ(Take(), (Events{{"floor", "CollisionStay", "crate"},
                              {"crate", "CollisionStay", "floor"},
                              {"right", "TriggerExit", "mover"},
                              {"mover", "TriggerExit", "right"}}));
}

TEST_F(ContactTrackerTest, EndedPairsExitAtOnceCollisionsFirstAndStartAfresh) {
    Step();
    Take();
    tracker.ExitPairsOf({mover, crate});
    EXPECT_EQ(Take(), (Events{{"floor", "CollisionExit", "crate"},
                              {"crate", "CollisionExit", "floor"},
                              {"left", "TriggerExit", "mover"},
                              {"mover", "TriggerExit", "left"}}));
    EXPECT_FALSE(tracker.Tracks(*floor, *crate, true));
    EXPECT_FALSE(tracker.Tracks(*mover, *left, false));
    tracker.ExitPairsOf({mover});
    EXPECT_TRUE(Take().empty());
    // Still touching: the next step begins the pairs again.
    Step();
    EXPECT_EQ(Take(), (Events{{"floor", "CollisionEnter", "crate"},
                              {"crate", "CollisionEnter", "floor"},
                              {"left", "TriggerEnter", "mover"},
                              {"mover", "TriggerEnter", "left"}}));
}

detail::ContactTracker2D* g_tracker = nullptr;
detail::ColliderProxy2D* g_leaving = nullptr;

// Ends the pairs of one collider from inside a callback, as disabling it there would.
class EndsPairsOnEnter : public MonoBehaviour {
    ENG_COMPONENT(EndsPairsOnEnter, MonoBehaviour)
public:
    void OnTriggerEnter2D(Ref<Collider2D>) override { g_tracker->ExitPairsOf({g_leaving}); }
};

TEST_F(ContactTrackerTest, APairEndedByACallbackSendsNothingMore) {
    GameObject& zone = *left->collider->owner();
    zone.AddComponent<EndsPairsOnEnter>();
    zone.AddComponent<PhysicsRecorder>()->label = "left again";
    g_tracker = &tracker;
    g_leaving = mover;
    Step();
    // The exits go out from inside the zone's enter; the zone's other receivers still get the enter they
    // were being given, and the mover hears only the exit.
    EXPECT_EQ(Take(), (Events{{"floor", "CollisionEnter", "crate"},
                              {"crate", "CollisionEnter", "floor"},
                              {"left", "TriggerEnter", "mover"},
                              {"left", "TriggerExit", "mover"},
                              {"left again", "TriggerExit", "mover"},
                              {"mover", "TriggerExit", "left"},
                              {"left again", "TriggerEnter", "mover"}}));
    EXPECT_FALSE(tracker.Tracks(*mover, *left, false));
    g_tracker = nullptr;
}

}  // namespace
}  // namespace eng::test
