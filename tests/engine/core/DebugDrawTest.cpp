/*
 * Checks how long debug lines stay listed and with which defaults. Lines are drawn through Debug,
 * then read either by a system in the Render phase, as a renderer would see them, or from the
 * world between steps. Expired lines are dropped at the end of a frame, so the two views can
 * differ for the same frame.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

class DebugDrawTest : public ::testing::Test {
protected:
    // How many lines the renderer would see in each of the next `frames` frames.
    std::vector<std::size_t> VisibleCounts(int frames) {
        std::vector<std::size_t> counts;
        // Counting happens in the Render phase, so a line in its last frame is still included.
        world.AddSystem(Phase::Render, "count", [&] { counts.push_back(DebugDraw::Lines().size()); });
        world.Step(frames);
        return counts;
    }

    TestWorld world;
};

TEST_F(DebugDrawTest, ARayLastsForItsFrameOnly) {
    std::vector<DebugLine> seenByRenderer;
    bool draw = true;
    world.AddSystem(Phase::Update, "draw", [&] {
        if (draw) Debug::DrawRay(Vector3(0, 0, 0), Vector3(10, 0, 0), Color::red());
        // Only the first frame draws, so an empty list in the second one proves that the line
        // expired.
        draw = false;
    });
    // The list is copied because the original is emptied before Step returns.
    world.AddSystem(Phase::Render, "render", [&] { seenByRenderer = DebugDraw::Lines(); });
    world.Step();
    ASSERT_EQ(seenByRenderer.size(), 1u);
    const DebugLine& line = seenByRenderer[0];
    EXPECT_EQ(line.start, Vector3(0, 0, 0));
    // With the start at the origin, the end equals the ray's second argument.
    EXPECT_EQ(line.end, Vector3(10, 0, 0));
    EXPECT_EQ(line.color, Color::red());
    EXPECT_TRUE(line.depthTest);
    EXPECT_TRUE(world.debugLines().empty()) << "gone at the end of its frame";
    world.Step();
    EXPECT_TRUE(seenByRenderer.empty());
}

TEST_F(DebugDrawTest, ALineWithADurationStaysThatLongInUnscaledTime) {
    // At scale 0 scaled time stands still, so a line that still expires shows its duration is
    // counted in unscaled time.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        world.SetTimeScale(scale);
        world.Step();  // the scale reaches the clocks from the next frame
        const double drawnAt = Time::unscaledTimeAsDouble();
        Debug::DrawLine(Vector3(0, 0, 0), Vector3(0, 1, 0), Color::green(), 1.0f, false);
        ASSERT_EQ(world.debugLines().size(), 1u);
        EXPECT_FALSE(world.debugLines()[0].depthTest);
        // At 1/64 s a frame the line is listed through the frame that reaches drawnAt + 1.
        world.Step(63);
        EXPECT_EQ(world.debugLines().size(), 1u) << "still within its second";
        world.Step();
        // After 63 steps 63/64 s have passed; the 64th makes exactly 1.0. Sixty-fourths are exact
        // in binary, which is why the doubles can be compared for equality.
        EXPECT_EQ(Time::unscaledTimeAsDouble() - drawnAt, 1.0);
        EXPECT_EQ(world.debugLines().size(), 0u) << "its last frame was the one reaching one second";
    }
}

TEST_F(DebugDrawTest, LinesKeepTheirOwnDurations) {
    Debug::DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0));                                // this frame
    Debug::DrawLine(Vector3(0, 0, 0), Vector3(2, 0, 0), Color::white(), 2.0f / 64.0f);  // two frames
    Debug::DrawLine(Vector3(0, 0, 0), Vector3(3, 0, 0), Color::white(), 3.0f / 64.0f);  // three
    // The first frame sees all three lines, the second loses the one without a duration, the third
    // loses the 2/64 s line, and the fourth finds none.
    EXPECT_EQ(VisibleCounts(4), (std::vector<std::size_t>{3, 2, 1, 0}));
}

TEST_F(DebugDrawTest, DefaultsAreWhiteDepthTestedAndOneFrame) {
    Debug::DrawLine(Vector3(1, 2, 3), Vector3(4, 5, 6));
    ASSERT_EQ(world.debugLines().size(), 1u);
    EXPECT_EQ(world.debugLines()[0].color, Color::white());
    EXPECT_TRUE(world.debugLines()[0].depthTest);
    EXPECT_EQ(VisibleCounts(2), (std::vector<std::size_t>{1, 0}));
}

}  // namespace
}  // namespace eng::test
