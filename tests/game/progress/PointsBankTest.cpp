/*
 * Checks that banking points changes the game manager's total and sends the new total to the level
 * bar once.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/progress/PointsBank.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using PointsBankTest = gametest::ProgressTest;

TEST_F(PointsBankTest, AddsToTheBankThenAnimatesTheLevelBarOnce) {
    // The manager starts first, so its start cannot overwrite the points set below.
    world.Step(1.0 / 64.0);
    manager->BankedPoints = 500;
    manager->PreviousBankedPoints = 400;
    game::PointsBank::AddBankedPoints(120);
    EXPECT_EQ(manager->BankedPoints, 620);
    // The bar animates from the points banked before, which the bank leaves alone.
    EXPECT_EQ(manager->PreviousBankedPoints, 400);
    // One entry of 500 + 120 = 620 proves a single animation.
    EXPECT_EQ(gui->levelBarAnimations, std::vector<int>{620});
}

TEST_F(PointsBankTest, TheBankWrapsLikeEveryStoredInt) {
    world.Step(1.0 / 64.0);
    manager->BankedPoints = std::numeric_limits<int>::max();
    // 2147483647 + 1 becomes -2147483648.
    game::PointsBank::AddBankedPoints(1);
    EXPECT_EQ(manager->BankedPoints, std::numeric_limits<int>::min());
}

}  // namespace
