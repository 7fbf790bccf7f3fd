/*
 * Runs the debug helpers in a small test world and checks the traces they leave: debug lines, log
 * entries, recorded gizmos and GUI draw commands. Casts return a hit record and can also add a
 * line, while the drawing helpers only add lines or gizmos. Debug lines last until the next Step,
 * so a test reads them before stepping and steps to start again from an empty list. The on-screen
 * console works the other way round: messages gather during a frame and become draw commands only
 * once a Step has run.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Colliders.h"
#include "engine/render/GuiDrawList.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "foundation/debug/DebugHelpers.h"
#include "foundation/debug/OnScreenConsole.h"

namespace {

using eng::Color;
using eng::GameObject;
using eng::RaycastHit2D;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using eng::test::TestWorld;
using foundation::DebugHelpers;
using foundation::OnScreenConsole;

// Accepts every layer, so the 2D casts below hit or miss by geometry alone.
constexpr int kAllLayers = eng::Physics2D::AllLayers;

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// two points.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A box spanning x from `left` to left + 0.5 and y from -1 to 1.
Ref<GameObject> SpawnWall(TestWorld& world, float left) {
    // The centre sits half a width past `left`, which puts the near face exactly there: left 4
    // gives centre 4.25 and a span of 4 to 4.5. A ray along y = 0 from the origin therefore hits
    // at distance `left`.
    return world.Spawn("Wall", [left](GameObject& go) {
        go.transform()->SetPosition(Vector3(left + 0.25f, 0.0f, 0.0f));
        go.AddComponent<eng::BoxCollider2D>()->SetSize(Vector2(0.5f, 2.0f));
    });
}

TEST(DebugRayCast, DrawsTheFullLengthRayOnceAndCastsTheGivenDistance) {
    TestWorld world;
    const Ref<GameObject> wall = SpawnWall(world, 4.0f);
    const Color red = Color::red();

    // The direction has length 2, which tells its two uses apart: the cast takes only the heading
    // and reports 4 world units, while the drawn ray is scaled by it and ends at x = 10.
    const RaycastHit2D hit = DebugHelpers::RayCast(Vector2(0, 0), Vector2(2, 0), 5.0f, kAllLayers, red, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), wall);
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);

    const std::vector<eng::DebugLine>& lines = world.debugLines();
    ASSERT_EQ(lines.size(), 1u);
    ExpectNear(lines[0].start, Vector3(0, 0, 0));
    ExpectNear(lines[0].end, Vector3(10, 0, 0));  // direction × distance: (2, 0) × 5
    EXPECT_EQ(lines[0].color, red);

    // The line lasts one frame.
    world.Step();
    EXPECT_TRUE(world.debugLines().empty());
}

TEST(DebugRayCast, DrawFlagOnlyAddsTheLine) {
    TestWorld world;
    SpawnWall(world, 4.0f);
    const RaycastHit2D drawn =
        DebugHelpers::RayCast(Vector2(0, 0), Vector2(2, 0), 5.0f, kAllLayers, Color::red(), true);
    // The first cast has already left its line, so the quiet one is judged by the count not
    // growing.
    const std::size_t linesAfterDrawn = world.debugLines().size();
    const RaycastHit2D quiet =
        DebugHelpers::RayCast(Vector2(0, 0), Vector2(2, 0), 5.0f, kAllLayers, Color::red(), false);
    EXPECT_EQ(world.debugLines().size(), linesAfterDrawn);
    EXPECT_EQ(quiet.collider, drawn.collider);
    EXPECT_EQ(quiet.distance, drawn.distance);
    EXPECT_EQ(quiet.point, drawn.point);
}

TEST(DebugRayCast, BeyondTheDistanceIsTheMissRecord) {
    TestWorld world;
    SpawnWall(world, 7.0f);  // within the drawn 10 units, beyond the cast 5
    const RaycastHit2D miss =
        DebugHelpers::RayCast(Vector2(0, 0), Vector2(2, 0), 5.0f, kAllLayers, Color::red(), true);
    // A miss carries zeros, and zero is also a possible distance, so a caller must test the record
    // itself before reading its members.
    EXPECT_FALSE(miss);
    EXPECT_EQ(miss.point, Vector2::zero());
    EXPECT_EQ(miss.distance, 0.0f);
    EXPECT_EQ(world.debugLines().size(), 1u);  // drawn whether or not it hits
}

TEST(DebugRayCast, NonAllocAnswersTheNearestStoredHitOrTheMissRecord) {
    TestWorld world;
    const Ref<GameObject> near = SpawnWall(world, 2.0f);
    SpawnWall(world, 4.0f);

    // Four slots for two walls, so the array's size does not limit what is stored.
    std::array<RaycastHit2D, 4> hits{};
    const RaycastHit2D first = DebugHelpers::RayCastNonAlloc(hits, Vector2(0, 0), Vector2(1, 0), 5.0f,
                                                             kAllLayers, Color::green(), false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.collider->gameObject(), near);
    // The answer is the first stored element, which relies on the hits being stored nearest first:
    // 2, then 4.
    EXPECT_EQ(first.collider, hits[0].collider);
    ASSERT_TRUE(hits[1]);
    EXPECT_FLOAT_EQ(hits[1].distance, 4.0f);

    // The ray would meet both walls, but with no slot to store a hit in, the answer is still a
    // miss.
    std::span<RaycastHit2D> none;
    EXPECT_FALSE(DebugHelpers::RayCastNonAlloc(none, Vector2(0, 0), Vector2(1, 0), 5.0f, kAllLayers,
                                               Color::green(), true));
    // Nothing in the way: the array stays as it was and the answer is a miss.
    std::array<RaycastHit2D, 2> empty{};
    // The ray runs at y = 5 and the walls end at y = 1, so it passes above them.
    EXPECT_FALSE(DebugHelpers::RayCastNonAlloc(empty, Vector2(0, 5), Vector2(1, 0), 5.0f, kAllLayers,
                                               Color::green(), false));
}

TEST(DebugRayCast3D, CastsInTheEngineWorldAndDrawsLikeTheTwoDimensionalCast) {
    TestWorld world;
    // No collider exists yet, so this is the plain miss in an empty world.
    EXPECT_FALSE(DebugHelpers::RayCast3D(Vector3(1, 2, 3), Vector3(0, 0, 2), 3.0f, 5, Color::blue(), false));

    // The ray starts at z = 3 and is cast 3 units, to z = 6. The box centred at 5.5 has its near
    // face at 5, which gives the distance of 2 and a normal pointing back along the ray.
    const Ref<GameObject> target = world.Spawn("Target", [](GameObject& go) {
        go.transform()->SetPosition(Vector3(1, 2, 5.5f));
        go.AddComponent<eng::BoxCollider>();
    });
    EXPECT_FALSE(
        DebugHelpers::RayCast3D(Vector3(1, 2, 3), Vector3(0, 0, 2), 3.0f, 1 << 3, Color::blue(), false))
        << "the mask leaves the target's layer out";
    // Mask 1 selects layer 0, where the target is; the mask 1 << 3 above selects layer 3 alone.
    const foundation::RaycastHit3D hit =
        DebugHelpers::RayCast3D(Vector3(1, 2, 3), Vector3(0, 0, 2), 3.0f, 1, Color::blue(), true);
    ASSERT_TRUE(hit);
    // The 3D record's collider is compared with the game object directly, while the 2D tests go
    // through the collider to reach its object.
    EXPECT_EQ(hit.collider, target);
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);
    ExpectNear(hit.point, Vector3(1, 2, 5));
    ExpectNear(hit.normal, Vector3(0, 0, -1));
    // Only the last of the three casts asked for a line. It ends at 3 + 2 × 3 = 9, beyond the
    // cast's own reach of z = 6.
    ASSERT_EQ(world.debugLines().size(), 1u);
    ExpectNear(world.debugLines()[0].end, Vector3(1, 2, 9));
}

TEST(DebugDrawing, ArrowHasItsShaftThenFourHeadLinesAroundTheTip) {
    TestWorld world;
    DebugHelpers::DebugDrawArrow(Vector3(0, 0, 0), Vector3(1, 0, 0), Color::white());
    const std::vector<eng::DebugLine>& lines = world.debugLines();
    ASSERT_EQ(lines.size(), 5u);
    ExpectNear(lines[0].start, Vector3(0, 0, 0));
    ExpectNear(lines[0].end, Vector3(1, 0, 0));
    // Each head line runs back 0.16383 from the tip and 0.114715 to the side, a length of 0.2 at
    // 35 degrees to the shaft. The first pair lies in the xy plane, the second in the xz plane.
    const std::array<Vector3, 4> heads = {Vector3(0.836170f, 0.114715f, 0), Vector3(0.836170f, -0.114715f, 0),
                                          Vector3(0.836170f, 0, 0.114715f),
                                          Vector3(0.836170f, 0, -0.114715f)};
    for (std::size_t i = 0; i < heads.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(lines[i + 1].start, Vector3(1, 0, 0));
        ExpectNear(lines[i + 1].end, heads[i]);
    }

    world.Step();
    // A zero direction gives the head nothing to be turned along, so only the shaft is drawn.
    DebugHelpers::DebugDrawArrow(Vector3(3, 3, 0), Vector3::zero(), Color::white());
    ASSERT_EQ(world.debugLines().size(), 1u);  // the zero-length shaft, no head
    ExpectNear(world.debugLines()[0].end, Vector3(3, 3, 0));
}

TEST(DebugDrawing, GizmoArrowAndRectangleRecordGizmosInTheirColour) {
    TestWorld world;
    // Gizmos are recorded through static calls and not in the world, so the list is emptied here
    // for the indexes below to count from zero.
    eng::Gizmos::Clear();
    DebugHelpers::DrawGizmoArrow(Vector3(0, 0, 0), Vector3(0, 2, 0), Color::yellow());
    DebugHelpers::DrawGizmoRectangle(Vector2(1, 1), Vector2(2, 4), Color::cyan());
    const std::vector<eng::GizmoRecord>& gizmos = eng::Gizmos::Recorded();
    // Five rays for the arrow, its shaft and four head lines, then four lines for the rectangle.
    ASSERT_EQ(gizmos.size(), 9u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gizmos[static_cast<std::size_t>(i)].kind, eng::GizmoKind::Ray);
        EXPECT_EQ(gizmos[static_cast<std::size_t>(i)].color, Color::yellow());
    }
    EXPECT_NEAR((gizmos[1].end - gizmos[1].start).magnitude(), 3.0f, 1e-4f);  // gizmo heads are 3 long
    // Centre (1, 1) and size (2, 4) give x from 0 to 2 and y from -1 to 3. The first corner is
    // repeated at the end so that corners[i + 1] also closes the loop.
    const std::array<Vector3, 5> corners = {Vector3(0, 3, 0), Vector3(2, 3, 0), Vector3(2, -1, 0),
                                            Vector3(0, -1, 0), Vector3(0, 3, 0)};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const eng::GizmoRecord& line = gizmos[5 + i];
        EXPECT_EQ(line.kind, eng::GizmoKind::Line);
        EXPECT_EQ(line.color, Color::cyan());
        ExpectNear(line.start, corners[i]);
        ExpectNear(line.end, corners[i + 1]);
    }
}

TEST(DebugDrawing, CubeDrawsTheNearFaceFirstThenTheFarFaceThenTheJoins) {
    TestWorld world;
    DebugHelpers::DebugDrawCube(Vector3(1, 1, 1), Color::white(), Vector3(2, 4, 6));
    const std::vector<eng::DebugLine>& lines = world.debugLines();
    ASSERT_EQ(lines.size(), 12u);
    // Half of the size (2, 4, 6) around (1, 1, 1) gives x 0 to 2, y -1 to 3 and z -2 to 4; the
    // face drawn first is the one at z = 4.
    const std::array<Vector3, 4> front = {Vector3(2, 3, 4), Vector3(0, 3, 4), Vector3(0, -1, 4),
                                          Vector3(2, -1, 4)};
    const std::array<Vector3, 4> back = {Vector3(2, 3, -2), Vector3(0, 3, -2), Vector3(0, -1, -2),
                                         Vector3(2, -1, -2)};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(lines[i].start, front[i]);
        ExpectNear(lines[i].end, front[(i + 1) % 4]);
        ExpectNear(lines[4 + i].start, back[i]);
        ExpectNear(lines[4 + i].end, back[(i + 1) % 4]);
        ExpectNear(lines[8 + i].start, front[i]);
        ExpectNear(lines[8 + i].end, back[i]);
    }

    // The rectangle form is the cube's near face alone.
    world.Step();
    DebugHelpers::DebugDrawRectangle(Vector3(1, 1, 1), Color::white(), Vector3(2, 4, 6));
    ASSERT_EQ(world.debugLines().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) ExpectNear(world.debugLines()[i].start, front[i]);
}

TEST(DebugDrawing, CrossAndPointDrawTheirLines) {
    TestWorld world;
    // Size 2 reaches 1 unit each way from the centre. The centre's z of 5 is dropped: both
    // diagonals lie at z = 0.
    DebugHelpers::DebugDrawCross(Vector3(2, 2, 5), 2.0f, Color::white());
    ASSERT_EQ(world.debugLines().size(), 2u);
    ExpectNear(world.debugLines()[0].start, Vector3(1, 1, 0));
    ExpectNear(world.debugLines()[0].end, Vector3(3, 3, 0));
    ExpectNear(world.debugLines()[1].start, Vector3(1, 3, 0));
    ExpectNear(world.debugLines()[1].end, Vector3(3, 1, 0));

    world.Step();
    DebugHelpers::DebugDrawPoint(Vector3(0, 0, 0), Color::white(), 1.0f);
    const std::vector<eng::DebugLine>& lines = world.debugLines();
    // Six points have 6 × 5 / 2 = 15 pairs, one line for each, including those straight through
    // the centre such as the first.
    ASSERT_EQ(lines.size(), 15u);
    ExpectNear(lines[0].start, Vector3(0, 1, 0));
    ExpectNear(lines[0].end, Vector3(0, -1, 0));
    for (const eng::DebugLine& line : lines) {
        // Every line joins two of the six points, each one unit from the centre.
        EXPECT_NEAR(line.start.magnitude(), 1.0f, 1e-6f);
        EXPECT_NEAR(line.end.magnitude(), 1.0f, 1e-6f);
        EXPECT_FALSE(line.start == line.end);
    }
}

TEST(DebugLogTime, PrefixesTheTimeAndWrapsInColourMarkupWhenNamed) {
    TestWorld world;
    world.Step(2);  // time 2/64
    DebugHelpers::DebugLogTime("jump", "red");
    DebugHelpers::DebugLogTime(42);
    ASSERT_GE(world.log().entries().size(), 2u);
    // Entries are read from the end, so earlier log output does not matter; the size check above
    // keeps n - 2 from wrapping below zero.
    const std::size_t n = world.log().entries().size();
    EXPECT_EQ(world.log().entries()[n - 2].text, "<color=red>0.03125 jump</color>");
    EXPECT_EQ(world.log().entries()[n - 1].text, "0.03125 42");
}

// Console: the rectangles drawn by the GUI pass.
std::vector<eng::GuiDrawCommand> ConsoleCommands() {
    // Copies the commands, so a test can keep them while later steps draw again.
    std::vector<eng::GuiDrawCommand> out;
    for (const eng::GuiDrawCommand& command : eng::GuiDrawList::current().commands()) out.push_back(command);
    return out;
}

void ExpectRect(const eng::Rect& r, float x, float y, float w, float h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST(OnScreenConsole, FontSizeSetsLineHeightAndCharacterWidth) {
    TestWorld world;
    struct Row {
        int size, font, lineHeight, charWidth;
    };
    const Ref<OnScreenConsole> console = world.Spawn("Console")->AddComponent<OnScreenConsole>();
    // The size is held between 10 and 100 before the rest is derived: line height is 1.6 times the
    // font and character width 0.6 times, so 25 gives 40 and 15, and 200 counts as 100.
    for (const Row& row : {Row{4, 10, 16, 6}, Row{25, 25, 40, 15}, Row{200, 100, 160, 60}, Row{10, 10, 16, 6},
                           Row{100, 100, 160, 60}}) {
        SCOPED_TRACE(row.size);
        console->SetFontSize(row.size);
        EXPECT_EQ(console->fontSize, row.font);
        EXPECT_EQ(console->lineHeight, row.lineHeight);
        EXPECT_EQ(console->charWidth, row.charWidth);
    }
}

TEST(OnScreenConsole, MessagesOfOneFrameMakeOneBlockDrawnAtTheTopLeft) {
    TestWorld world;
    DebugHelpers::DebugOnScreen("abc");
    DebugHelpers::DebugOnScreen("Speed", 12.5f, 10);  // "Speed : 12.5", 12 characters
    world.Step();
    std::vector<eng::GuiDrawCommand> commands = ConsoleCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, eng::GuiDrawCommand::Kind::Box);
    // The longest line sets the width and the number of lines the height, with 10 of padding on
    // each side: 72 + 20 by 32 + 20. The label is inset by that padding, hence its origin at 20,
    // 20.
    ExpectRect(commands[0].rect, 10, 10, 6 * 12 + 20, 16 * 2 + 20);
    EXPECT_EQ(commands[1].kind, eng::GuiDrawCommand::Kind::Label);
    ExpectRect(commands[1].rect, 20, 20, 6 * 12, 16 * 2);
    EXPECT_EQ(commands[1].text, "abc\nSpeed : 12.5\n");
    EXPECT_EQ(commands[1].fontSize, 10);

    // The next frame's first message starts a new block.
    DebugHelpers::DebugOnScreen("z");
    world.Step();
    commands = ConsoleCommands();
    ASSERT_EQ(commands.size(), 2u);
    ExpectRect(commands[0].rect, 10, 10, 6 + 20, 16 + 20);
    EXPECT_EQ(commands[1].text, "z\n");

    // A frame without messages keeps showing the last block.
    world.Step();
    ASSERT_EQ(ConsoleCommands().size(), 2u);
    EXPECT_EQ(ConsoleCommands()[1].text, "z\n");
}

TEST(OnScreenConsole, FirstFontSizeStaysAndASceneChangeMakesANewConsole) {
    TestWorld world;
    eng::SceneRegistry::Add("Empty", [](eng::Scene) {});
    DebugHelpers::DebugOnScreen("Hp", 3, 20);
    const Ref<OnScreenConsole> first = DebugHelpers::console();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), DebugHelpers::kConsoleObjectName);
    // The console exists by now, so the size 12 is ignored and the line height stays 20 × 1.6 =
    // 32.
    DebugHelpers::DebugOnScreen("Hp", 4, 12);
    EXPECT_EQ(DebugHelpers::console(), first);
    EXPECT_EQ(first->fontSize, 20);
    EXPECT_EQ(first->lineHeight, 32);

    world.LoadScene("Empty");
    // The console went with its scene, and the reference held here now reads as null. The next
    // message has to create another one.
    EXPECT_EQ(first, nullptr);
    DebugHelpers::DebugOnScreen("again");
    ASSERT_NE(DebugHelpers::console(), nullptr);
    EXPECT_FALSE(DebugHelpers::console().SameObject(first));
    // The new console takes nothing from the old: this message named no size, so the font is 10
    // and not 20, and the text holds this line alone.
    EXPECT_EQ(DebugHelpers::console()->fontSize, 10);
    EXPECT_EQ(DebugHelpers::console()->message, "again\n");
}

}  // namespace
