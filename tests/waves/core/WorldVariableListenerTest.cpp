/*
 * Puts a text display with a listener into a fresh TestWorld, pushes integers or floats straight
 * into its update methods, and compares the text and the remembered last values. No tracker is
 * needed for that. The last test goes the other way: it builds a tracker first and shows that the
 * display's own start sets the registered variables again, as heard by the recording listeners
 * attached to them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/WorldVariableListener.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::test::TestWorld;
using waves::WorldVariableListener;

// The configure callback runs while Spawn is still building the object, so its settings are in
// place before a test calls an update. Without one the defaults apply: grouped digits, no name, no
// padding.
Ref<WorldVariableListener> SpawnDisplay(TestWorld& world,
                                        const std::function<void(WorldVariableListener&)>& configure = {}) {
    const Ref<GameObject> go = world.Spawn("Display", [&](GameObject& g) {
        g.AddComponent<eng::Text>();
        const Ref<WorldVariableListener> listener = g.AddComponent<WorldVariableListener>();
        if (configure) configure(*listener);
    });
    return go->GetComponent<WorldVariableListener>();
}

TEST(WorldVariableListenerDisplay, ShowsNameGroupsAndPads) {
    struct Case {
        const char* name;
        std::function<void(WorldVariableListener&)> configure;
        int value;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"name and groups",
         [](WorldVariableListener& l) {
             l.variableName = "Gold";
             l.showVariableName = true;
         },
         12345, "Gold: 12,345"},
        {"separators off",
         [](WorldVariableListener& l) {
             l.variableName = "Gold";
             l.showVariableName = true;
             l.showSeparators = false;
         },
         12345, "Gold: 12345"},
        {"padded", [](WorldVariableListener& l) { l.padToLength = true; }, 42, "      42"},
        {"longer than the pad length", [](WorldVariableListener& l) { l.padToLength = true; }, 123456789,
         "123,456,789"},
        {"negative", [](WorldVariableListener&) {}, -1234567, "-1,234,567"},
        {"name hidden", [](WorldVariableListener& l) { l.variableName = "Gold"; }, 999, "999"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        const Ref<WorldVariableListener> listener = SpawnDisplay(world, c.configure);
        listener->UpdateValue(c.value, 0);
        EXPECT_EQ(listener->text->text(), c.shown) << c.name;
        EXPECT_EQ(listener->lastIntValue, c.value) << c.name;
    }
}

TEST(WorldVariableListenerDisplay, FloatsShowTheirDecimalsRoundedHalfToEven) {
    struct Case {
        float value;
        int decimals;
        std::string shown;
    };
    // 2.5f, 3.5f and 0.125f are exact in binary, so they are true ties and go to the even
    // neighbours 2, 4 and 0.12. The decimal count is limited at both ends: -2 acts as 0 and 12
    // acts as 9.
    for (const Case& c : std::vector<Case>{{1234.56f, 1, "1,234.6"},
                                           {2.5f, 0, "2"},
                                           {3.5f, 0, "4"},
                                           {0.125f, 2, "0.12"},
                                           {7.0f, 3, "7.000"},
                                           {-1234.5f, 2, "-1,234.50"},
                                           {1.5f, -2, "2"},
                                           {1.25f, 12, "1.250000000"}}) {
        TestWorld world;
        const Ref<WorldVariableListener> listener =
            SpawnDisplay(world, [&](WorldVariableListener& l) { l.decimalPlaces = c.decimals; });
        listener->UpdateFloatValue(c.value, 0.0f);
        EXPECT_EQ(listener->text->text(), c.shown) << c.value << " with " << c.decimals;
    }
}

TEST(WorldVariableListenerDisplay, AnInactiveObjectKeepsItsIntegerTextButFollowsFloats) {
    TestWorld world;
    const Ref<WorldVariableListener> listener = SpawnDisplay(world);
    listener->UpdateValue(5, 0);
    listener->gameObject()->SetActive(false);
    // The value and the text part ways here: lastIntValue moves to 6 while the text stays at 5
    // until something writes it again.
    listener->UpdateValue(6, 5);
    EXPECT_EQ(listener->text->text(), "5");
    EXPECT_EQ(listener->lastIntValue, 6);
    listener->UpdateFloatValue(2.5f, 0.0f);
    EXPECT_EQ(listener->text->text(), "2.5");
}

TEST(WorldVariableListenerDisplay, WithoutATextNothingIsShownAndTheValueIsKept) {
    TestWorld world;
    const Ref<GameObject> go =
        world.Spawn("Bare", [](GameObject& g) { g.AddComponent<WorldVariableListener>(); });
    const Ref<WorldVariableListener> listener = go->GetComponent<WorldVariableListener>();
    // Both update methods must cope with this null pointer and still store the value.
    EXPECT_EQ(listener->text, nullptr);
    listener->UpdateValue(3, 0);
    listener->UpdateFloatValue(1.5f, 0.0f);
    EXPECT_EQ(listener->lastIntValue, 3);
    EXPECT_EQ(listener->lastFloatValue, 1.5f);
}

TEST(WorldVariableListenerDisplay, StartReSetsEveryRegisteredVariableOnce) {
    TestWorld world;
    waves::test::BuildTracker(
        world, {waves::test::IntVariable("Gold", 4), waves::test::FloatVariable("Speed", 1.5f)});
    // Lets the start notices of the tracker's own objects arrive now, so that after the clearing
    // below only the new display can add entries.
    world.Step();
    std::vector<std::vector<std::string>*> heard;
    for (const char* name : {"Gold", "Speed"}) {
        // Taken by reference, since a copy would miss later notices. The stored pointers are good
        // only while the recording components live.
        auto& list = waves::WorldVariableTracker::FindWorldVariable(name)
                         ->Definition()
                         ->listener->gameObject()
                         ->GetComponent<waves::test::RecordingVariableListener>()
                         ->heard;
        list.clear();
        heard.push_back(&list);
    }
    SpawnDisplay(world);
    world.Step();
    // Entries read (new, old). Both halves are equal because the variable is set to the value it
    // already holds.
    EXPECT_EQ(*heard[0], (std::vector<std::string>{"(4, 4)"}));
    EXPECT_EQ(*heard[1], (std::vector<std::string>{"(1.5f, 1.5f)"}));
}

}  // namespace
