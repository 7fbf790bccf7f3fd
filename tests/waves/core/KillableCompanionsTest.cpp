/*
 * Tests for the components around a killable: forwarders that pass contacts and visibility on to a
 * killable elsewhere, clickers that kill or damage what lies under the pointer, and the link
 * between a killable and its listener. Forwarder tests call the engine messages by hand and read
 * what a recording target noted. Click tests build a scene with a target and a forwarding child,
 * take their screen points from the camera, and then either feed simulated mouse and touch input,
 * which acts in the next step, or call the clicker directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Colliders.h"
#include "engine/render/Camera.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/KillableFixture.h"
#include "waves/core/ClickToKillOrDamage.h"
#include "waves/core/Killable.h"
#include "waves/core/KillableChildCollision.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::TouchPhase;
using eng::Vector3;
using eng::test::TestWorld;
using waves::Killable;
using waves::TriggeredEventType;
using waves::test::RecordingKillable;
using Strings = std::vector<std::string>;

/// Records what the forwarders hand it, besides the recording killable's own log.
class ForwardTarget : public RecordingKillable {
    ENG_COMPONENT(ForwardTarget, RecordingKillable)
public:
    Strings forwarded;

protected:
    // The overrides only take notes and do not call the base class, so a forwarded contact has no
    // further effect on the killable. The name of the other object shows that the original
    // collider was handed on.
    void HandleTrigger2D(Ref<eng::Collider2D> other) override {
        forwarded.push_back("trigger2D " + other->gameObject()->name());
    }
    // The test passes a default-constructed collision, so only the kind of message is noted.
    void HandleCollision2D(const eng::Collision2D&) override { forwarded.push_back("collision2D"); }
    void HandleTrigger(Ref<eng::Collider> other) override {
        forwarded.push_back("trigger " + other->gameObject()->name());
    }
    void BecameVisible() override { forwarded.push_back("visible"); }
    void BecameInvisible() override { forwarded.push_back("invisible"); }
};

// Views a component as its base class, through which the tests call the engine messages; virtual
// dispatch still runs the component's own handler.
eng::MonoBehaviour& Engine(eng::MonoBehaviour& component) { return component; }

struct Family {
    Ref<GameObject> grandparent, parent, child;
};

// Puts the only killable on the parent or on the grandparent. The second choice shows that a
// forwarder on the child looks no further up than its direct parent.
Family MakeFamily(TestWorld& world, bool killableOnParent) {
    Family f;
    f.grandparent = world.Spawn("Grandparent");
    f.parent = world.Spawn("Parent");
    f.child = world.Spawn("Child");
    f.parent->transform()->SetParent(f.grandparent->transform(), false);
    f.child->transform()->SetParent(f.parent->transform(), false);
    (killableOnParent ? f.parent : f.grandparent)->AddComponent<ForwardTarget>();
    return f;
}

TEST(KillableChildForwarders, PassHitsAndVisibilityToTheDirectParentsKillable) {
    TestWorld world;
    const Family f = MakeFamily(world, true);
    const auto collision = f.child->AddComponent<waves::KillableChildCollision>();
    const auto visibility = f.child->AddComponent<waves::KillableChildVisibility>();
    const Ref<GameObject> rock = world.Spawn("Rock");
    const auto rockCollider = rock->AddComponent<eng::BoxCollider2D>();

    Engine(*collision).OnTriggerEnter2D(rockCollider);
    Engine(*collision).OnCollisionEnter2D(eng::Collision2D{});
    Engine(*visibility).OnBecameInvisible();
    Engine(*visibility).OnBecameVisible();
    EXPECT_EQ(f.parent->GetComponent<ForwardTarget>()->forwarded,
              (Strings{"trigger2D Rock", "collision2D", "invisible", "visible"}));
    EXPECT_EQ(collision->killable, f.parent->GetComponent<Killable>()) << "kept once found";
    // The child carries no killable of its own, yet the lookup from it ends at the parent's.
    EXPECT_EQ(Killable::GetKillable(f.child), f.parent->GetComponent<Killable>());
}

TEST(KillableChildForwarders, WithoutAKillableOnTheParentReportOnceAndIgnoreEveryLaterMessage) {
    TestWorld world;
    const Family f = MakeFamily(world, false);  // only the grandparent has one
    const auto collision = f.child->AddComponent<waves::KillableChildCollision>();
    const auto visibility = f.child->AddComponent<waves::KillableChildVisibility>();
    const auto rockCollider = world.Spawn("Rock")->AddComponent<eng::BoxCollider2D>();
    // One error for each forwarder is expected although three rounds of messages follow. The first
    // failed lookup clears isValid, and from then on messages are dropped without another search
    // or report.
    world.log().Expect(LogType::Error, "Killable child collision on 'Child'");
    world.log().Expect(LogType::Error, "Killable child visibility on 'Child'");
    for (int i = 0; i < 3; ++i) {
        Engine(*collision).OnTriggerEnter2D(rockCollider);
        Engine(*visibility).OnBecameInvisible();
        world.AdvanceRealTime(2.0);  // past the log throttle: later messages must stay silent by themselves
    }
    EXPECT_FALSE(collision->isValid);
    EXPECT_FALSE(visibility->isValid);
    EXPECT_TRUE(f.grandparent->GetComponent<ForwardTarget>()->forwarded.empty());

    // An authored killable makes any object a forwarder, related or not.
    const auto loose = world.Spawn("Loose")->AddComponent<waves::KillableChildCollision>();
    // Set before the first message, so no search of a parent is needed; this object has none.
    loose->killable = f.grandparent->GetComponent<Killable>();
    Engine(*loose).OnTriggerEnter2D(rockCollider);
    EXPECT_EQ(f.grandparent->GetComponent<ForwardTarget>()->forwarded, Strings{"trigger2D Rock"});
}

TEST(KillableChildForwarders, AnInvisibleChildDespawnsAParentThatDespawnsWhenInvisible) {
    TestWorld world;
    // The flag belongs to the parent's killable. The child only reports that it went out of sight,
    // and the parent then despawns with the Invisible kind as if it had received the message
    // itself.
    const Ref<GameObject> parent = world.Spawn(
        "Ship", [](GameObject& go) { go.AddComponent<RecordingKillable>()->despawnWhenInvisible = true; });
    const Ref<GameObject> hull = world.Spawn("Hull");
    hull->transform()->SetParent(parent->transform(), false);
    const auto visibility = hull->AddComponent<waves::KillableChildVisibility>();
    // Lets a frame pass first, so the killable has had its start before the message arrives.
    world.Step();
    Engine(*visibility).OnBecameInvisible();
    EXPECT_EQ(parent->GetComponent<RecordingKillable>()->despawns,
              std::vector<TriggeredEventType>{TriggeredEventType::Invisible});
}

// ---- Click to kill or damage ----

struct ClickScene {
    TestWorld world;
    Ref<eng::Camera> camera;
    Ref<RecordingKillable> target;
    Ref<RecordingKillable> parentOfChild;
    Vector3 targetScreen, childScreen;

    // Builds the camera, the target, the parent with its forwarding child and last the clicker,
    // which addClicker configures. Without a camera the two screen points keep their default
    // values, since there is nothing to project with.
    ClickScene(bool twoD, const std::function<void(GameObject&)>& addClicker, bool withCamera = true) {
        world.SetDeltaTime(1.0 / 64.0);
        if (withCamera) {
            world.Spawn("Camera", [&](GameObject& go) {
                // The clickers work through the main camera, which is found by this tag; the case
                // without a camera expects a click to do nothing.
                go.SetTag("MainCamera");
                go.transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
                camera = go.AddComponent<eng::Camera>();
                // Orthographic for the 2D form and perspective for the 3D form. Both look from z =
                // -10 at objects in the plane z = 0.
                camera->SetOrthographic(twoD);
            });
        }
        // Each placed object gets a collider of the kind its clicker can hit: 2D colliders for the
        // 2D form, 3D ones for the other.
        const auto place = [&](const char* name, const Vector3& at) {
            return world.Spawn(name, [&](GameObject& go) {
                go.transform()->SetPosition(at);
                if (twoD) {
                    go.AddComponent<eng::BoxCollider2D>();
                } else {
                    go.AddComponent<eng::BoxCollider>();
                }
            });
        };
        target = place("Target", Vector3(1.0f, 1.0f, 0.0f))->AddComponent<RecordingKillable>();
        const Ref<GameObject> parent = world.Spawn("Parent");
        parent->transform()->SetPosition(Vector3(-2.0f, -1.0f, 0.0f));
        // The parent has a killable but no collider, so a click at this place can hit only the
        // child.
        parentOfChild = parent->AddComponent<RecordingKillable>();
        const Ref<GameObject> child = place("Child", Vector3(-2.0f, -1.0f, 0.0f));
        // Passing true keeps the world position. The child already stands where the parent does;
        // with false its position would count as local and it would end up at (-4, -2, 0).
        child->transform()->SetParent(parent->transform(), true);
        child->AddComponent<waves::KillableChildCollision>()->killable = parentOfChild;
        world.Spawn("Clicker", addClicker);
        // One frame passes before the screen points are taken and before a test sends input, so
        // the scene is running by then.
        world.Step();
        if (camera != nullptr) {
            targetScreen = camera->WorldToScreenPoint(Vector3(1.0f, 1.0f, 0.0f));
            childScreen = camera->WorldToScreenPoint(Vector3(-2.0f, -1.0f, 0.0f));
        }
    }
};

// Leaves the clicker at its defaults, with which a click kills.
void Add2D(GameObject& go) { go.AddComponent<waves::ClickToKillOrDamage2D>(); }

TEST(ClickToKillOrDamage, OnlyAPressOrOneBeginningTouchClicks) {
    // `earlier` fingers go down away from the target a frame before; `now` are the fingers of the
    // clicking frame, over the target. The first touch beginning also presses the simulated mouse.
    struct Case {
        const char* name;
        int earlier;
        std::vector<TouchPhase> now;
        bool press;
        bool acts;
    };
    const Case cases[] = {
        {"mouse press", 0, {}, true, true},
        {"one touch beginning", 0, {TouchPhase::Began}, false, true},
        {"one moving touch", 1, {TouchPhase::Moved}, false, false},
        {"a second touch beginning", 1, {TouchPhase::Moved, TouchPhase::Began}, false, false},
        {"two touches beginning together", 0, {TouchPhase::Began, TouchPhase::Began}, false, true},
        {"nothing", 0, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickScene scene(true, Add2D);
        auto& input = scene.world.input();
        input.SetTouchSupported(c.earlier > 0 || !c.now.empty());
        // The point (1, 1) is in pixels, at a corner of the screen and away from the target. The
        // step after it turns these touches into old ones before the clicking frame.
        for (int i = 0; i < c.earlier; ++i) input.Finger(i, TouchPhase::Began, 1.0f, 1.0f);
        scene.world.Step();
        ASSERT_TRUE(scene.target->calls.empty()) << "the earlier touches miss the target";
        input.MoveMouse(scene.targetScreen.x, scene.targetScreen.y);
        for (std::size_t i = 0; i < c.now.size(); ++i) {
            // Finger numbers start at 0 again, so the first entry of now continues the earlier
            // finger. In the case of a second touch beginning, finger 0 moves while finger 1 goes
            // down, which makes two touches and no click.
            input.Finger(static_cast<int>(i), c.now[i], scene.targetScreen.x, scene.targetScreen.y);
        }
        if (c.press) input.PressMouse(0);
        scene.world.Step();
        // A click must leave exactly one death. Two touches beginning together, or a touch that
        // also presses the simulated mouse, must not add a second.
        EXPECT_EQ(scene.target->calls, c.acts ? Strings{"death Default Death wait"} : Strings{});
    }
}

TEST(ClickToKillOrDamage, KillsOrDamagesOnlyTheKillableOnTheObjectHitInBothForms) {
    struct Case {
        const char* name;
        bool twoD;
        bool kill;
        bool onChild;
        bool withCamera;
        // What the target must have recorded. "damage 3" carries the damagePoints set below; the
        // forwarder cases expect nothing, because there the click lands on the child.
        Strings targetCalls;
    };
    const Case cases[] = {
        {"2D kill", true, true, false, true, {"death Default Death wait"}},
        {"2D damage", true, false, false, true, {"damage 3"}},
        {"3D kill", false, true, false, true, {"death Default Death wait"}},
        {"3D damage", false, false, false, true, {"damage 3"}},
        {"2D child forwarder", true, true, true, true, {}},
        {"3D child forwarder", false, true, true, true, {}},
        {"no main camera", true, true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickScene scene(
            c.twoD,
            [&](GameObject& go) {
                if (c.twoD) {
                    const auto clicker = go.AddComponent<waves::ClickToKillOrDamage2D>();
                    clicker->killOnClick = c.kill;
                    clicker->damagePoints = 3;
                } else {
                    const auto clicker = go.AddComponent<waves::ClickToKillOrDamage>();
                    clicker->killOnClick = c.kill;
                    clicker->damagePoints = 3;
                }
            },
            c.withCamera);
        // In the case without a camera this is the default point, and the press there must have no
        // effect.
        const Vector3 at = c.onChild ? scene.childScreen : scene.targetScreen;
        scene.world.input().MoveMouse(at.x, at.y);
        // Moves the pointer one frame ahead of the press, so the press happens with the pointer
        // already in place.
        scene.world.Step();
        scene.world.input().PressMouse(0);
        scene.world.Step();
        EXPECT_EQ(scene.target->calls, c.targetCalls);
        EXPECT_TRUE(scene.parentOfChild->calls.empty()) << "a click never goes through a forwarder";
    }
}

// The clickers remember the killable of the collider last clicked; any change of a component list
// must make them look again. Clicks in one frame, so that nothing else changes in between.
TEST(ClickToKillOrDamage, AKillableAddedOrRemovedBetweenClicksIsSeenByTheNextClick) {
    for (const bool twoD : {true, false}) {
        SCOPED_TRACE(twoD ? "2D" : "3D");
        // Hides which of the two clicker types is in use. It is declared before the scene because
        // the scene's constructor runs the callback that fills it.
        std::function<void(const Vector3&)> clickAt;
        ClickScene scene(twoD, [&](GameObject& go) {
            if (twoD) {
                const auto clicker = go.AddComponent<waves::ClickToKillOrDamage2D>();
                clicker->killOnClick = false;
                // The clicker reference is captured by value, as the local variable is gone once
                // the callback returns.
                clickAt = [clicker](const Vector3& at) { clicker->ClickAt(at); };
            } else {
                const auto clicker = go.AddComponent<waves::ClickToKillOrDamage>();
                clicker->killOnClick = false;
                clickAt = [clicker](const Vector3& at) { clicker->ClickAt(at); };
            }
        });
        const Ref<GameObject> object = scene.target->gameObject();
        clickAt(scene.targetScreen);
        // With killOnClick off and damagePoints left at its default, each click costs one point.
        EXPECT_EQ(scene.target->calls, Strings{"damage 1"});

        // Destroyed at once, because no frame passes in this test in which a deferred destruction
        // could take place.
        eng::Object::DestroyImmediate(scene.target);
        clickAt(scene.targetScreen);  // nothing to damage, and nothing dies of the old one
        const Ref<RecordingKillable> added = object->AddComponent<RecordingKillable>();
        clickAt(scene.targetScreen);
        EXPECT_EQ(added->calls, Strings{"damage 1"}) << "a killable added after a click is found";

        // The first of two killables counts; once it is gone, the second.
        const Ref<RecordingKillable> second = object->AddComponent<RecordingKillable>();
        clickAt(scene.targetScreen);
        EXPECT_EQ(added->calls, (Strings{"damage 1", "damage 1"}));
        eng::Object::DestroyImmediate(added);
        clickAt(scene.targetScreen);
        EXPECT_EQ(second->calls, Strings{"damage 1"}) << "a destroyed killable is not kept";
        // Hits the forwarding child, so the clicker now last clicked a different collider. Going
        // back to the target must find its killable again, and the child's parent must stay
        // unharmed.
        clickAt(scene.childScreen);  // another collider in between
        clickAt(scene.targetScreen);
        EXPECT_EQ(second->calls, (Strings{"damage 1", "damage 1"}));
        EXPECT_TRUE(scene.parentOfChild->calls.empty());
    }
}

}  // namespace

namespace {

TEST(KillableListenerLink, TheLastListenerToLinkHearsAndOneWithoutAKillableLinksNothing) {
    TestWorld world;
    Ref<waves::test::RecordingKillableListener> first, second, alone;
    const Ref<GameObject> enemy = world.Spawn("Enemy", [&](GameObject& go) {
        go.AddComponent<Killable>();
        first = go.AddComponent<waves::test::RecordingKillableListener>();
        second = go.AddComponent<waves::test::RecordingKillableListener>();
        // Both listeners link to the same killable, which holds a single listener, so the later
        // call replaces the earlier. The order is the reverse of their creation, which shows that
        // linking decides and not the order of the components.
        second->LinkToKillable();
        first->LinkToKillable();
    });
    world.Spawn("Bystander", [&](GameObject& go) {
        alone = go.AddComponent<waves::test::RecordingKillableListener>();
        // There is no killable on this object. The call must pass quietly and leave the source
        // name empty.
        alone->LinkToKillable();
    });
    // The killable reports its start during this step, after all linking is done, so only the
    // listener that linked last hears "started".
    world.Step();
    EXPECT_EQ(enemy->GetComponent<Killable>()->listener, first);
    EXPECT_EQ(first->sourceKillableName, "Enemy");
    EXPECT_EQ(first->heard, Strings{"started"});
    EXPECT_TRUE(second->heard.empty());
    EXPECT_TRUE(alone->heard.empty());
    EXPECT_TRUE(alone->sourceKillableName.empty());
}

}  // namespace
