/*
 * Checks when the on-screen controls show themselves: a forced mode wins, and without one the
 * platform decides. Hidden means both an inactive object and a canvas group at alpha 0, and
 * showing them brings back the alpha the group had at first. Without a canvas group the controls
 * log an error and leave the object as it is.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "flow/input/InputEnums.h"
#include "flow/touch/TouchControls.h"
#include "tests/flow/touch/TouchFixture.h"

namespace flowtest {
namespace {

using eng::GameObject;
using eng::Ref;
using flow::InputForcedModes;
using flow::TouchControls;

class TouchControlsTest : public TouchFixture {};

TEST_F(TouchControlsTest, ThePlatformDecidesUnlessAModeIsForced) {
    struct Row {
        const char* label;
        bool mobilePlatform;
        InputForcedModes forced;
        bool shown;
    };
    const Row rows[] = {
        {"desktop", false, InputForcedModes::None, false},
        {"touch-first", true, InputForcedModes::None, true},
        {"desktop, forced mobile", false, InputForcedModes::Mobile, true},
        {"touch-first, forced desktop", true, InputForcedModes::Desktop, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Set before the controls exist, so the platform is in place when they start.
        eng::Application::SetMobilePlatform(row.mobilePlatform);
        const Ref<TouchControls> controls =
            AddControl<TouchControls>("Controls", {0, 0, 640, 360}, [&](GameObject& go, TouchControls& c) {
                // Different from the fixture's 1, so restoring a fixed full alpha would fail
                // below. AddControl has already added the group at this point.
                go.GetComponent<eng::CanvasGroup>()->SetAlpha(0.7f);
                c.ForcedMode = row.forced;
            });
        world.Step();
        EXPECT_EQ(controls->gameObject()->activeSelf(), row.shown);
        EXPECT_FLOAT_EQ(Alpha(*controls), row.shown ? 0.7f : 0.0f);
        EXPECT_EQ(controls->IsMobile, row.shown);
        // Shown again by hand, it comes back with the group's first alpha.
        controls->SetMobileControlsActive(true);
        EXPECT_TRUE(controls->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(Alpha(*controls), 0.7f);
        eng::Object::DestroyImmediate(controls->gameObject());
    }
}

TEST_F(TouchControlsTest, WithoutACanvasGroupItReportsOnceAndShowsOrHidesNothing) {
    eng::Application::SetMobilePlatform(false);
    // Spawned directly because AddControl would add a canvas group. On this platform the controls
    // would otherwise hide themselves, so staying active shows that nothing was done.
    const Ref<GameObject> bare =
        world.Spawn("Bare Controls", [](GameObject& go) { go.AddComponent<TouchControls>(); });
    world.Step(2);
    EXPECT_TRUE(bare->activeSelf());
    bare->GetComponent<TouchControls>()->SetMobileControlsActive(false);
    EXPECT_TRUE(bare->activeSelf());
    // The logged text starts with the object's name.
    world.log().Expect(eng::LogType::Error,
                       "Bare Controls" + std::string(TouchControls::kMissingCanvasGroupError));
}

}  // namespace
}  // namespace flowtest
