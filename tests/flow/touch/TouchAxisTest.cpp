/*
 * Binds a left arrow to a mobile input manager and follows its value from the pointer to the
 * movement. The first-press and release events go to a journal while the axis value goes to the
 * manager, which lets the tests time them apart: the press frame raises the event, the next frame
 * starts sending the value, and the release sets it back to zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/ButtonStates.h"
#include "flow/touch/TouchAxis.h"
#include "tests/flow/touch/TouchFixture.h"

namespace flowtest {
namespace {

using character::ButtonStates;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using flow::TouchAxis;

constexpr Vector2 kOnArrow{40.0f, 40.0f};
constexpr Vector2 kAway{500.0f, 300.0f};

// A left arrow over (0, 0)-(80, 80) bound, as a scene binds it, to the mobile input manager.
class TouchAxisTest : public TouchFixture {
protected:
    Ref<TouchAxis> SpawnArrow(bool mouseMode) {
        // Created first because the configuration below binds the arrow to it before the arrow is
        // activated.
        manager = SpawnMobileInputManager();
        return AddControl<TouchAxis>("Left", {0, 0, 80, 80}, [&](GameObject&, TouchAxis& axis) {
            axis.AxisValue = -1.0f;
            axis.MouseMode = mouseMode;
            axis.AxisPressed.AddPersistentListener(manager, &flow::InputManager::SetHorizontalMovement,
                                                   "SetHorizontalMovement");
            axis.AxisPressedFirstTime.AddListener([this] { journal.push_back("first"); });
            axis.AxisReleased.AddListener([this] { journal.push_back("released"); });
        });
    }

    float Horizontal() const { return manager->PrimaryMovement().x; }

    Ref<flow::InputManager> manager;
    std::vector<std::string> journal;
};

TEST_F(TouchAxisTest, HoldingTheArrowMovesFromTheNextFrameAndReleasingStops) {
    const Ref<TouchAxis> arrow = SpawnArrow(true);
    world.Step();
    ASSERT_TRUE(manager->IsMobile);

    PressAt(kOnArrow);
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
    EXPECT_EQ(Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(*arrow), 0.5f);
    EXPECT_EQ(arrow->CurrentState(), ButtonStates::ButtonPressed);
    world.Step();
    EXPECT_EQ(Horizontal(), -1.0f);
    // Further held frames repeat -1 rather than adding up.
    world.Step(3);
    EXPECT_EQ(Horizontal(), -1.0f);

    ReleaseAt(kOnArrow);
    // Already zero at the end of the release frame; the step below shows that no held value is
    // sent afterwards.
    EXPECT_EQ(Horizontal(), 0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "released"}));
    EXPECT_FLOAT_EQ(Alpha(*arrow), 1.0f);
    EXPECT_EQ(arrow->CurrentState(), ButtonStates::Off);
    world.Step();
    EXPECT_EQ(Horizontal(), 0.0f);
}

TEST_F(TouchAxisTest, WithoutMouseModeHoveringPressesAndLeavingReleases) {
    const Ref<TouchAxis> arrow = SpawnArrow(false);
    // The pointer must start off the arrow for the next move to count as entering.
    MoveTo(kAway);
    MoveTo(kOnArrow);
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
    world.Step();
    EXPECT_EQ(Horizontal(), -1.0f);
    MoveTo(kAway);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "released"}));
    EXPECT_EQ(Horizontal(), 0.0f);
    // Marks the variable as used; the checks read just the journal and the manager.
    static_cast<void>(arrow);
}

}  // namespace
}  // namespace flowtest
