/*
 * Drives gizmo drawing through components and reads back the records it leaves. SpawnDrawer puts a
 * Drawer carrying a callback into a TestWorld, world.DrawGizmos() runs a pass that calls those
 * callbacks, and Marks reduces the resulting records to numbers that tell who drew. The pen
 * (colour and matrix) and the record are static state of Gizmos, so a draw made outside a pass
 * lands in the same record; the shape test relies on that and clears it before each row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Gizmos.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// Draws whatever its test gives it.
class Drawer : public MonoBehaviour {
    ENG_COMPONENT(Drawer, MonoBehaviour)
public:
    std::function<void(Drawer&)> draw;
    void OnDrawGizmos() override {
        // Calling an empty std::function throws std::bad_function_call, so a Drawer without a
        // callback draws nothing instead.
        if (draw) draw(*this);
    }
};

Ref<Drawer> SpawnDrawer(TestWorld& world, const std::string& name, std::function<void(Drawer&)> draw) {
    Ref<Drawer> drawer;
    // Both captures are by reference: Spawn has to run this before it returns, or the Ref handed
    // back would be unset. The callback is moved out, so this must run only once.
    world.Spawn(name, [&](GameObject& go) {
        drawer = go.AddComponent<Drawer>();
        drawer->draw = std::move(draw);
    });
    return drawer;
}

// Each drawer records a line ending at x = its number, so the record shows who drew and in what order.
std::function<void(Drawer&)> MarkLine(float number) {
    // The number is captured by value because the returned function runs long after this call has
    // ended.
    return [number](Drawer&) { Gizmos::DrawLine(Vector3::zero(), Vector3(number, 0, 0)); };
}

// Reads only end.x, so it suits records made by MarkLine: lines ending at x = 1, 3 and 5 give {1,
// 3, 5}.
std::vector<float> Marks(const std::vector<GizmoRecord>& records) {
    std::vector<float> marks;
    for (const GizmoRecord& r : records) marks.push_back(r.end.x);
    return marks;
}

TEST(Gizmos, RecordWithTheColourAndMatrixInForce) {
    TestWorld world;
    const Matrix4x4 moved = Matrix4x4::Translate(Vector3(1, 2, 3));
    // Colour and matrix change between the draws, so each record must hold the pen as it was at
    // its own draw: the line is white, the sphere red, the cube red and moved.
    SpawnDrawer(world, "A", [&](Drawer&) {
        Gizmos::DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0));
        Gizmos::SetColor(Color::red());
        Gizmos::DrawWireSphere(Vector3(0, 1, 0), 0.5f);
        Gizmos::SetMatrix(moved);
        Gizmos::DrawCube(Vector3(0, 0, 0), Vector3(2, 2, 2));
    });
    // Sets nothing itself. It runs after A has left red and a translation in force, so its record
    // shows whether the pen is reset between components.
    SpawnDrawer(world, "B", [](Drawer&) { Gizmos::DrawRay(Vector3(1, 1, 0), Vector3(0, 3, 0)); });
    const std::vector<GizmoRecord>& records = world.DrawGizmos();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].color, Color::white());
    EXPECT_EQ(records[0].matrix, Matrix4x4::identity());
    EXPECT_EQ(records[1].color, Color::red());
    EXPECT_EQ(records[1].matrix, Matrix4x4::identity());
    EXPECT_EQ(records[2].color, Color::red());
    EXPECT_EQ(records[2].matrix, moved);
    // The next component starts from the defaults again.
    EXPECT_EQ(records[3].color, Color::white());
    EXPECT_EQ(records[3].matrix, Matrix4x4::identity());
    EXPECT_EQ(Gizmos::color(), Color::white()) << "the pen is restored after the pass";
}

TEST(Gizmos, EachShapeKeepsItsGeometry) {
    TestWorld world;
    const struct {
        const char* what;
        std::function<void()> draw;
        GizmoKind kind;
        std::function<void(const GizmoRecord&)> check;
    } rows[] = {
        {"line", [] { Gizmos::DrawLine(Vector3(1, 2, 3), Vector3(4, 5, 6)); }, GizmoKind::Line,
         [](const GizmoRecord& r) {
             EXPECT_EQ(r.start, Vector3(1, 2, 3));
             EXPECT_EQ(r.end, Vector3(4, 5, 6));
         }},
        {"ray", [] { Gizmos::DrawRay(Vector3(1, 2, 3), Vector3(0, 0, 10)); }, GizmoKind::Ray,
         [](const GizmoRecord& r) {
             EXPECT_EQ(r.start, Vector3(1, 2, 3));
             // A ray is recorded by its end point, not its direction: (1, 2, 3) + (0, 0, 10) = (1,
             // 2, 13).
             EXPECT_EQ(r.end, Vector3(1, 2, 13));
         }},
        {"wire sphere", [] { Gizmos::DrawWireSphere(Vector3(1, 0, 0), 2.5f); }, GizmoKind::WireSphere,
         [](const GizmoRecord& r) {
             EXPECT_EQ(r.center, Vector3(1, 0, 0));
             EXPECT_EQ(r.radius, 2.5f);
         }},
        {"sphere", [] { Gizmos::DrawSphere(Vector3(0, 1, 0), 0.25f); }, GizmoKind::Sphere,
         [](const GizmoRecord& r) {
             EXPECT_EQ(r.center, Vector3(0, 1, 0));
             EXPECT_EQ(r.radius, 0.25f);
         }},
        {"wire cube", [] { Gizmos::DrawWireCube(Vector3(0, 0, 1), Vector3(1, 2, 3)); }, GizmoKind::WireCube,
         [](const GizmoRecord& r) {
             EXPECT_EQ(r.center, Vector3(0, 0, 1));
             EXPECT_EQ(r.size, Vector3(1, 2, 3));
         }},
        {"cube", [] { Gizmos::DrawCube(Vector3(2, 0, 0), Vector3(4, 4, 4)); }, GizmoKind::Cube,
         [](const GizmoRecord& r) {
             EXPECT_EQ(r.center, Vector3(2, 0, 0));
             EXPECT_EQ(r.size, Vector3(4, 4, 4));
         }},
        {"icon", [] { Gizmos::DrawIcon(Vector3(0, 3, 0), "spawn.png", false); }, GizmoKind::Icon,
         [](const GizmoRecord& r) {
             EXPECT_EQ(r.center, Vector3(0, 3, 0));
             EXPECT_EQ(r.icon, "spawn.png");
             EXPECT_FALSE(r.allowScaling);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this the records of earlier rows would add up and the size check below would
        // fail from the second row on.
        Gizmos::Clear();
        row.draw();
        ASSERT_EQ(Gizmos::Recorded().size(), 1u);
        EXPECT_EQ(Gizmos::Recorded()[0].kind, row.kind);
        row.check(Gizmos::Recorded()[0]);
    }
}

TEST(Gizmos, APassVisitsActiveObjectsInCreationOrderAndReplacesTheRecord) {
    TestWorld world;
    SpawnDrawer(world, "1", MarkLine(1));
    auto inactive = SpawnDrawer(world, "2", MarkLine(2));
    inactive->gameObject()->SetActive(false);
    auto disabled = SpawnDrawer(world, "3", MarkLine(3));
    disabled->SetEnabled(false);
    auto child = SpawnDrawer(world, "4", MarkLine(4));
    // The child is active itself, but its parent is not, so 4 must be missing from the marks.
    child->transform()->SetParent(inactive->transform());
    SpawnDrawer(world, "5", MarkLine(5));
    auto pending = SpawnDrawer(world, "6", MarkLine(6));
    // Destroy is deferred, so this object still exists when the pass runs, yet 6 must not be
    // drawn.
    Object::Destroy(pending);

    Gizmos::DrawLine(Vector3::zero(), Vector3(99, 0, 0));  // drawn before the pass
    EXPECT_EQ(Marks(world.DrawGizmos()), (std::vector<float>{1, 3, 5}));
    // Appending instead of replacing would give {1, 3, 5, 1, 3, 5}.
    EXPECT_EQ(Marks(world.DrawGizmos()), (std::vector<float>{1, 3, 5})) << "a second pass replaces the first";
}

TEST(Gizmos, AFailingComponentDoesNotStopThePass) {
    TestWorld world;
    SpawnDrawer(world, "1", [](Drawer&) { throw ScriptError("gizmo failed"); });
    SpawnDrawer(world, "2", MarkLine(2));
    world.log().Expect(LogType::Exception, "gizmo failed");
    EXPECT_EQ(Marks(world.DrawGizmos()), (std::vector<float>{2}));
}

TEST(Gizmos, AComponentDestroyedDuringThePassIsSkipped) {
    TestWorld world;
    Ref<Drawer> second;
    // Takes second by reference because it is assigned only further down; the callback first runs
    // in the pass, when it is set. The pass then has to skip the destroyed 2 and still reach 3.
    SpawnDrawer(world, "1", [&](Drawer&) {
        Gizmos::DrawLine(Vector3::zero(), Vector3(1, 0, 0));
        Object::DestroyImmediate(second->gameObject());
    });
    second = SpawnDrawer(world, "2", MarkLine(2));
    SpawnDrawer(world, "3", MarkLine(3));
    EXPECT_EQ(Marks(world.DrawGizmos()), (std::vector<float>{1, 3}));
}

}  // namespace
}  // namespace eng::test
