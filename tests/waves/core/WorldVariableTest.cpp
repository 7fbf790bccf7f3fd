/*
 * Drives world variables through whole tracker builds and checks what a set leads to: limits and
 * direction, notices, game over, custom events, the registry and the saved store. A build makes
 * runtime variables from the definitions and stores their start values, which already sends
 * notices and can already end the game. Registry, store and game-over flag are reached through
 * static calls, so each test makes its own TestWorld and builds a tracker before it looks up a
 * variable. Notices read (new, old).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/persist/File.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/EventFixture.h"
#include "tests/waves/core/LevelFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PersistentPrefsStore.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableListener.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::test::TestWorld;
using waves::LevelSettings;
using waves::WorldVariable;
using waves::WorldVariableChangeDirection;
using waves::WorldVariableKind;
using waves::WorldVariableTracker;
using Strings = std::vector<std::string>;
using Tracker = WorldVariableTracker;
using waves::test::BuildTracker;
using waves::test::RecordingVariableListener;
using waves::test::Variable;

// Gives the live list of the listener on the variable's definition, so clearing it keeps build and
// start notices out of later comparisons. An unknown name would give a null variable here, so pass
// registered names only.
std::vector<std::string>& Heard(std::string_view name) {
    return Tracker::FindWorldVariable(name)
        ->Definition()
        ->listener->gameObject()
        ->GetComponent<RecordingVariableListener>()
        ->heard;
}

std::shared_ptr<waves::RuntimeWorldVariable> Find(std::string_view name) {
    return Tracker::FindWorldVariable(name);
}

TEST(WorldVariableSets, CapAtTheMaximumAndAnAllowedAddNotifiesTwice) {
    TestWorld world;
    BuildTracker(world, {{"Gold", [](WorldVariable& v) {
                              v.hasMaximum = true;
                              v.intMaximum = 100;
                              v.startIntValue = 90;
                          }}});
    EXPECT_EQ(Heard("Gold"), (Strings{"(90, 90)"})) << "the build stores the start value";
    world.Step();
    EXPECT_EQ(Heard("Gold"), (Strings{"(90, 90)", "(90, 90)"})) << "and Start shows it";
    Heard("Gold").clear();

    // 90 + 20 = 110 is cut to the maximum of 100 before listeners hear of it, so the notices carry
    // 100 and not 110.
    Find("Gold")->AddInt(20);
    EXPECT_EQ(Find("gold")->StoredInt(), 100);
    EXPECT_EQ(Heard("Gold"), (Strings{"(100, 90)", "(100, 90)"}));
}

TEST(WorldVariableSets, DirectionNegativesAndNegativeMaximum) {
    TestWorld world;
    BuildTracker(world, {{"Up",
                          [](WorldVariable& v) {
                              v.startIntValue = 10;
                              v.changeDirection = WorldVariableChangeDirection::IncreaseOnly;
                          }},
                         {"Down",
                          [](WorldVariable& v) {
                              v.startIntValue = 10;
                              v.changeDirection = WorldVariableChangeDirection::DecreaseOnly;
                          }},
                         {"Plain"},
                         {"Capped", [](WorldVariable& v) {
                              v.hasMaximum = true;
                              v.intMaximum = -5;
                          }}});
    for (const char* name : {"Up", "Down", "Plain", "Capped"}) Heard(name).clear();

    Find("Up")->SetIntIfAllowed(5);
    EXPECT_TRUE(Heard("Up").empty()) << "refused: no notice at all";
    // AddInt and SetIntIfAllowed refuse differently: the add still sends one notice, with the
    // unchanged value in both places.
    Find("Up")->AddInt(-5);
    EXPECT_EQ(Heard("Up"), (Strings{"(10, 10)"})) << "a refused change notifies once";
    EXPECT_EQ(Find("Up")->StoredInt(), 10);
    Find("Down")->SetIntIfAllowed(11);
    Find("Down")->SetIntIfAllowed(3);
    EXPECT_EQ(Find("Down")->StoredInt(), 3);

    // -5 is raised to 0, which equals the old value, yet a notice goes out, so a listener can't
    // take a notice as proof of a change. A plain set sends one notice, not the two of an allowed
    // add.
    Find("Plain")->SetIntValue(-5);
    EXPECT_EQ(Find("Plain")->StoredInt(), 0);
    EXPECT_EQ(Heard("Plain"), (Strings{"(0, 0)"}));
    // 10 is cut to -5 and then raised to 0, so the stored value ends above the maximum; with the
    // two steps swapped it would be -5.
    Find("Capped")->SetIntValue(10);
    EXPECT_EQ(Find("Capped")->StoredInt(), 0) << "the maximum, then no negatives";
}

TEST(WorldVariableSets, ThirtyTwoBitArithmeticWraps) {
    struct Row {
        bool allowNegative;
        bool multiply;
        int expected;
    };
    const int max = std::numeric_limits<int>::max();
    // The largest int plus 1 wraps to the smallest; doubled it is 4294967294, which wraps to -2.
    // Where negatives are not allowed both become 0, so that limit acts on the wrapped result.
    // Signed overflow is undefined in C++, so the arithmetic behind these calls must not rely on
    // plain int operations to wrap.
    for (const Row& row : std::vector<Row>{{true, false, std::numeric_limits<int>::min()},
                                           {false, false, 0},
                                           {true, true, -2},
                                           {false, true, 0}}) {
        TestWorld world;
        BuildTracker(world, {{"Score", [&](WorldVariable& v) {
                                  v.allowNegative = row.allowNegative;
                                  v.startIntValue = max;
                              }}});
        if (row.multiply) {
            Find("Score")->MultiplyInt(2);
        } else {
            Find("Score")->AddInt(1);
        }
        EXPECT_EQ(Find("Score")->StoredInt(), row.expected);
    }
}

TEST(WorldVariableSets, FloatVariablesCapNotifyAndMultiply) {
    TestWorld world;
    BuildTracker(world, {{"Speed", [](WorldVariable& v) {
                              v.kind = WorldVariableKind::Float;
                              v.startFloatValue = 2.5f;
                              v.hasMaximum = true;
                              v.floatMaximum = 6.0f;
                          }}});
    Heard("Speed").clear();
    // 2.5 * 2 = 5, then 5 + 10 = 15 is cut to 6. Both operations send two notices, and the second
    // pair has 5 as its old value, the stored result of the first.
    Find("Speed")->MultiplyFloat(2.0f);
    Find("Speed")->AddFloat(10.0f);
    EXPECT_EQ(Find("Speed")->StoredFloat(), 6.0f);
    EXPECT_EQ(Heard("Speed"), (Strings{"(5f, 2.5f)", "(5f, 2.5f)", "(6f, 5f)", "(6f, 5f)"}));
}

TEST(WorldVariableGameOver, ARangeEndsTheGameAlreadyAtTheBuildAndNaNNever) {
    {
        // This world has its own block so that it is gone before the next one is made, which then
        // starts with the game not ended.
        TestWorld world;
        BuildTracker(world, {{"Lives", [](WorldVariable& v) { v.triggersGameOver = true; }}});
        EXPECT_TRUE(LevelSettings::GameHasEnded()) << "start 0 lies in [0, 0]";
    }
    TestWorld world;
    BuildTracker(world, {{"Heat",
                          [](WorldVariable& v) {
                              v.kind = WorldVariableKind::Float;
                              v.triggersGameOver = true;
                              v.allowNegative = true;
                              v.startFloatValue = -1.0f;
                              v.gameOverMinimum.SetFloat(1.5f);
                              v.gameOverMaximum.SetFloat(2.5f);
                          }},
                         {"Depth", [](WorldVariable& v) {
                              v.triggersGameOver = true;
                              v.startIntValue = 5;
                              v.gameOverMinimum.SetInt(-3);
                              v.gameOverMaximum.SetInt(0);
                          }}});
    EXPECT_FALSE(LevelSettings::GameHasEnded());
    // NaN compares false with both bounds, so it must not count as inside 1.5..2.5; a check
    // written as "not below and not above" would end the game here. The 2.6 and 1 that follow lie
    // just beyond their upper bounds.
    Find("Heat")->SetFloatValue(std::nanf(""));
    Find("Heat")->SetFloatValue(2.6f);
    Find("Depth")->SetIntValue(1);
    EXPECT_FALSE(LevelSettings::GameHasEnded());
    Find("Heat")->SetFloatValue(2.5f);
    EXPECT_TRUE(LevelSettings::GameHasEnded());
    // The flag stays set until it is cleared, so it is reset to show that Depth can end the game
    // too: 1 - 1 = 0 is its upper bound, reached by an add instead of a set.
    LevelSettings::SetGameHasEnded(false);
    Find("Depth")->AddInt(-1);
    EXPECT_TRUE(LevelSettings::GameHasEnded());
}

TEST(WorldVariableCustomEvents, EverySetFiresTheListInOrderFromTheLevelSettings) {
    TestWorld world;
    const auto configure = [](WorldVariable& v) {
        v.fireCustomEvents = true;
        v.customEvents = {{"Rich"}, {"Shop"}};
    };
    BuildTracker(world, {{"Gold", configure}});
    Find("Gold")->SetIntValue(3);  // no level settings: nothing fired, nothing reported

    const Ref<LevelSettings> settings = waves::test::SpawnLevelSettings(
        world, {waves::test::Definition("Rich", waves::LevelEventReceiveMode::Always),
                waves::test::Definition("Shop", waves::LevelEventReceiveMode::Always)});
    // x = 3 sets the settings object apart from the receiver at zero, so the recorded origin shows
    // where the events were fired from.
    settings->transform()->SetPosition(eng::Vector3(3, 0, 0));
    const auto receiver = waves::test::SpawnReceiver(world, "Till", eng::Vector3::zero(), {"Rich", "Shop"});
    const auto heard = [&] {
        Strings names;
        for (const auto& h : receiver->heard) {
            names.push_back(h.name + " from " + eng::FormatFloat(h.origin.x));
        }
        return names;
    };
    Find("Gold")->SetIntValue(4);
    EXPECT_EQ(heard(), (Strings{"Rich from 3", "Shop from 3"}));

    // An add notifies twice in one frame; the second firing of each event is dropped with a warning.
    world.Step();
    // The step just above starts a new frame, so the set to 4 doesn't count against the add. Two
    // events, each fired a second time by the add, make the two warnings expected below.
    receiver->heard.clear();
    world.log().Expect(LogType::Warning, "fired twice this frame", 2);
    Find("Gold")->AddInt(1);
    EXPECT_EQ(heard(), (Strings{"Rich from 3", "Shop from 3"}));
}

TEST(WorldVariableRegistry, ReportsDuplicatesChildrenWithoutDefinitionsAndUnknownNames) {
    TestWorld world;
    // Expected messages are registered before the code that logs them. Hp and HP count as one name
    // and the first definition wins, which is why the lookups below give the name Hp and the value
    // 7.
    world.log().Expect(LogType::Error, "'HP' is defined twice", 1);
    world.log().Expect(LogType::Error, "child 'Note' has no WorldVariable", 1);
    const Ref<GameObject> tracker =
        BuildTracker(world, {{"Hp", [](WorldVariable& v) { v.startIntValue = 7; }}, {"HP"}});
    // A child without the component is reported and left out, so the count is still 1 after the
    // rebuild.
    GameObject::Create("Note")->transform()->SetParent(tracker->transform(), false);
    Tracker::RebuildRegistry();
    EXPECT_EQ(Tracker::Registry().Count(), 1);
    ASSERT_NE(Find("hp"), nullptr);
    EXPECT_EQ(Find("hp")->Name(), "Hp");
    EXPECT_EQ(Find("HP")->StoredInt(), 7);

    world.log().Expect(LogType::Error, "no world variable named 'Mana'", 1);
    EXPECT_EQ(Find("Mana"), nullptr);
    EXPECT_EQ(Find("Mana"), nullptr);  // throttled
    EXPECT_EQ(Find(waves::texts::kNoneName), nullptr);
    EXPECT_FALSE(Tracker::HasWorldVariable("Mana"));
    EXPECT_TRUE(Tracker::IsIgnoredVariableName(waves::texts::kNoneName));
    EXPECT_TRUE(Tracker::IsIgnoredVariableName(""));
    EXPECT_FALSE(Tracker::IsIgnoredVariableName("Hp"));
    EXPECT_EQ(Tracker::KindDisplayName(WorldVariableKind::Integer), "Nteger");
    EXPECT_EQ(Tracker::KindDisplayName(WorldVariableKind::Float), "Loat");
}

TEST(WorldVariableRegistry, PersistenceKeepsOrResetsStoredValuesAcrossARestart) {
    TestWorld world;
    // Used for both builds, so the definitions are the same before and after the restart and a
    // different value must come from the store.
    const std::vector<Variable> variables = {
        {"Kept",
         [](WorldVariable& v) {
             v.persistence = 1;
             v.startIntValue = 5;
         }},
        {"Reset", [](WorldVariable& v) { v.startIntValue = 5; }},
        {"Ratio",
         [](WorldVariable& v) {
             v.kind = WorldVariableKind::Float;
             v.startFloatValue = 2.5f;
         }},
    };
    BuildTracker(world, variables);
    EXPECT_EQ(Find("Kept")->StoredInt(), 5);
    Find("Kept")->SetIntValue(42);
    Find("Reset")->SetIntValue(42);
    EXPECT_EQ(waves::PersistentPrefsStore::GetString(Find("Ratio")->StoreKey()), "2.5");
    // The file is read from disk on the next line, so the store has to be written first. The float
    // is saved as text, followed by a tab and a type name.
    Tracker::SaveStore();
    EXPECT_NE(eng::File::ReadAllText(waves::PersistentPrefsStore::FilePath()).find("\t2.5\tSystem.Single"),
              std::string::npos);

    world.Restart();
    BuildTracker(world, variables);
    // Kept has persistence 1, so the build finds 42 and doesn't apply its start value; Reset
    // leaves persistence at the default and goes back to 5.
    EXPECT_EQ(Find("Kept")->StoredInt(), 42);
    EXPECT_EQ(Find("Reset")->StoredInt(), 5);
    EXPECT_EQ(Tracker::GetExistingIntValue("Kept", 0), 42);
    // The second argument is no fallback for unknown names: Nobody gives an empty result, not 3.
    EXPECT_EQ(Tracker::GetExistingIntValue("Nobody", 3), std::nullopt);
}

TEST(WorldVariableRegistry, IsDroppedWithItsTrackerAndTheNextTrackerBuildsItsOwn) {
    TestWorld world;
    const Ref<GameObject> first = BuildTracker(world, {{"Gold"}}, "First");
    EXPECT_FALSE(Tracker::NeedsInitialisation());
    eng::Object::Destroy(first);
    // The checks below need the step, so that they see the world after the first tracker is gone.
    world.Step();
    EXPECT_TRUE(Tracker::NeedsInitialisation());
    EXPECT_FALSE(Tracker::HasWorldVariable("Gold")) << "no tracker left: an empty registry";

    BuildTracker(world, {{"Gems"}}, "Second");
    EXPECT_FALSE(Tracker::NeedsInitialisation());
    EXPECT_TRUE(Tracker::HasWorldVariable("Gems"));
    EXPECT_FALSE(Tracker::HasWorldVariable("Gold"));
    EXPECT_EQ(Tracker::TrackerTransform()->gameObject()->name(), "Second");
}

TEST(WorldVariableRegistry, RefreshOutsidePlayAndDefinitionsUnderTheLevelSettings) {
    TestWorld world;
    BuildTracker(world, {{"Gold", [](WorldVariable& v) { v.startIntValue = 4; }}});
    Find("Gold")->SetIntValue(9);
    Heard("Gold").clear();
    // A refresh sets the variable to the value it already holds, so the listener hears 9 and not
    // the start value 4.
    Tracker::RefreshAllVariables();
    EXPECT_EQ(Heard("Gold"), (Strings{"(9, 9)"}));

    world.SetPlaying(false);
    Tracker::ClearRegistryOutsidePlay();
    EXPECT_TRUE(Tracker::NeedsInitialisation());
    // The registry was cleared first, so this build has to make a new runtime variable, and the 9
    // read next comes from the store and not from the old object.
    Tracker::RebuildRegistry();
    EXPECT_EQ(Find("Gold")->StoredInt(), 9) << "outside play the build keeps stored values";
    world.SetPlaying(true);

    // Definitions can also sit outside the tracker, as children of a holder object under the level
    // settings. The name searched for is that of the child object, and the lookup below returns
    // the definition component, not a runtime variable.
    world.Spawn("Level", [](GameObject& go) {
        waves::test::AddLevelSettings(go)->useWaves = false;
        const Ref<GameObject> holder = GameObject::Create(waves::texts::kWorldVariableHolder);
        holder->transform()->SetParent(go.transform(), false);
        const Ref<GameObject> lives = GameObject::Create("Lives");
        lives->transform()->SetParent(holder->transform(), false);
        lives->AddComponent<WorldVariable>()->startIntValue = 3;
    });
    const Ref<WorldVariable> lives = Tracker::FindWorldVariableDefinition("Lives");
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->startIntValue, 3);
    EXPECT_EQ(Tracker::FindWorldVariableDefinition("lives"), nullptr) << "child names compare exactly";
}

}  // namespace
