/*
 * Checks which mouse messages a component gets, and in what order, as the pointer moves, presses
 * and releases over colliders. A recorder on each watched object writes its messages to one shared
 * journal; a test sets the pointer, steps the world and compares the whole journal, so an extra
 * message fails as surely as a missing one.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"
#include "tests/engine/input/InputFixture.h"

namespace eng::test {
namespace {

// One list serves all recorders, which keeps messages to different objects in the order sent. It
// outlives a single test, so the fixture clears it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class MouseRecorder : public MonoBehaviour {
    ENG_COMPONENT(MouseRecorder, MonoBehaviour)
protected:
    void OnMouseEnter() override { Note("Enter"); }
    void OnMouseOver() override { Note("Over"); }
    void OnMouseExit() override { Note("Exit"); }
    void OnMouseDown() override { Note("Down"); }
    void OnMouseDrag() override { Note("Drag"); }
    void OnMouseUp() override { Note("Up"); }
    void OnMouseUpAsButton() override { Note("UpAsButton"); }

private:
    void Note(const char* what) { Journal().push_back(gameObject()->name() + "." + what); }
};

using Lines = std::vector<std::string>;

// A 640 x 360 screen, an orthographic main camera showing 10 units of height (36 px a unit), and a
// 2 x 2 box at the origin: on screen from (284, 144) to (356, 216).
class MouseMessagesTest : public InputTest {
protected:
    MouseMessagesTest() {
        Journal().clear();
        world.SetScreen(640, 360);
        camera = world.Spawn("Camera", [](GameObject& go) {
            go.SetTag("MainCamera");
            go.transform()->SetPosition(Vector3(0, 0, -10));
            Camera& c = *go.AddComponent<Camera>();
            c.SetOrthographic(true);
            c.SetOrthographicSize(5);
        });
        box = world.Spawn("box", [](GameObject& go) {
            go.AddComponent<BoxCollider2D>()->SetSize(Vector2(2, 2));
            go.AddComponent<MouseRecorder>();
        });
        // The pointer starts off the box and the step below settles it, so each test begins with
        // nothing entered.
        input.MoveMouse(10, 10);
        world.Step();
    }
    Lines Take() {
        Lines out;
        // Swapping leaves the journal empty, so each call returns only the lines since the last
        // one.
        out.swap(Journal());
        return out;
    }
    void Over() { input.MoveMouse(320, 180); }
    void Off() { input.MoveMouse(10, 10); }

    Ref<GameObject> camera;
    Ref<GameObject> box;
};

TEST_F(MouseMessagesTest, EnterOverAndExitFollowThePointer) {
    EXPECT_EQ(Take(), Lines{});
    Over();
    world.Step();
    EXPECT_EQ(Take(), (Lines{"box.Enter", "box.Over"}));
    world.Step(2);
    EXPECT_EQ(Take(), (Lines{"box.Over", "box.Over"}));
    Off();
    world.Step(2);
    EXPECT_EQ(Take(), (Lines{"box.Exit"}));
}

TEST_F(MouseMessagesTest, PressDragAndReleaseOverOrOffTheCollider) {
    Over();
    world.Step();
    Take();
    input.PressMouse(0);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"box.Over", "box.Down"}));
    world.Step(2);
    // Drag starts in the frame after the press, and the release frame sends none.
    EXPECT_EQ(Take(), (Lines{"box.Over", "box.Drag", "box.Over", "box.Drag"}));
    input.ReleaseMouse(0);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"box.Over", "box.Up", "box.UpAsButton"}));

    input.PressMouse(0);
    world.Step();
    Take();
    Off();
    world.Step();
    EXPECT_EQ(Take(), (Lines{"box.Exit", "box.Drag"}));  // dragging goes on off the collider
    input.ReleaseMouse(0);
    world.Step();
    // Up goes to the object that was pressed, but UpAsButton is missing because the pointer is off
    // its collider.
    EXPECT_EQ(Take(), (Lines{"box.Up"}));
}

TEST_F(MouseMessagesTest, DisablingTheColliderSendsExit) {
    Over();
    world.Step();
    Take();
    box->GetComponent<BoxCollider2D>()->SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(Take(), (Lines{"box.Exit"}));
}

TEST_F(MouseMessagesTest, TouchesDriveThemThroughTheSimulatedMouse) {
    input.Finger(0, TouchPhase::Began, 320, 180);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"box.Enter", "box.Over", "box.Down"}));
    input.Finger(0, TouchPhase::Ended, 320, 180);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"box.Over", "box.Up", "box.UpAsButton"}));
}

TEST_F(MouseMessagesTest, NothingIsSentWithoutAMainCameraOrToObjectsWithoutHandlers) {
    world.Spawn("plain", [](GameObject& go) {
        go.transform()->SetPosition(Vector3(4, 0, 0));
        go.AddComponent<BoxCollider2D>()->SetSize(Vector2(2, 2));
    });
    // Four units of 36 px put the pointer at x = 464, inside the plain box, which spans 428 to
    // 500.
    input.MoveMouse(320 + 4 * 36, 180);  // over the plain box
    input.PressMouse(0);
    world.Step();
    input.ReleaseMouse(0);
    world.Step();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(world.log().entries().size(), 0u);

    // The camera stays, but without its tag there is no main camera, so even the box with a
    // recorder gets nothing.
    camera->SetTag("Untagged");
    Over();
    input.PressMouse(0);
    world.Step(2);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(MouseMessagesTest, NearerColliderAlongTheRayWins) {
    Ref<GameObject> front = world.Spawn("front", [](GameObject& go) {
        // The camera is at z = -10, so front is 9 units away and box 10; the pointer at the centre
        // lies over both.
        go.transform()->SetPosition(Vector3(0, 0, -1));
        go.AddComponent<BoxCollider2D>()->SetSize(Vector2(1, 1));
        go.AddComponent<MouseRecorder>();
    });
    Over();
    world.Step();
    EXPECT_EQ(Take(), (Lines{"front.Enter", "front.Over"}));
    Physics2D::SetQueriesHitTriggers(false);
    // As a trigger, front no longer counts in queries, so the box behind it is found without
    // moving the pointer. The exit comes before the enter.
    front->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"front.Exit", "box.Enter", "box.Over"}));
}

}  // namespace
}  // namespace eng::test
