/*
 * Checks the class-wide services of the level settings: throttled logging, the verbose flag, the
 * cached instance lookup, the quitting flag and the moments at which the preferences file is
 * written. The tests drive a TestWorld's clock, scene loads and application reports, then look at
 * the log, the static accessors or the file on disk. Tables of cases run each row set or case in a
 * new world, so that log entries and files of one run cannot decide the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/persist/File.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/LevelFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PersistentPrefsStore.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::test::TestWorld;
using waves::LevelSettings;

// Real time 0 is the world's start; the throttle compares against one second ago, inclusively.
TEST(LevelSettingsLogThrottled, SameTextInAnyCaseLogsAtMostOncePerSecond) {
    // The times are absolute and must not decrease from row to row; the loop turns them into steps
    // by subtracting the time already reached.
    struct Row {
        double advanceTo;
        const char* text;
        bool logs;
    };
    const std::vector<Row> rows = {
        {0.0, "Err A", true},   // first time
        {0.5, "err a", false},  // other case, same entry
        {1.0, "Err A", false},  // recorded 0 >= 1.0 - 1.0
        {1.01, "Err A", true},  // more than a second later
        {1.02, "Err B", true},  // other texts have entries of their own
        {1.5, "ERR A", false},  // the entry moved to 1.01
    };
    // Both severities use the same texts, so each needs a new world: throttle entries kept from
    // the error run would silence the warning run.
    for (const bool asWarning : {false, true}) {
        SCOPED_TRACE(asWarning ? "warning" : "error");
        TestWorld world;
        const LogType type = asWarning ? LogType::Warning : LogType::Error;
        const LogType other = asWarning ? LogType::Error : LogType::Warning;
        double now = 0.0;
        int expected = 0;
        for (const Row& row : rows) {
            world.AdvanceRealTime(row.advanceTo - now);
            now = row.advanceTo;
            LevelSettings::LogThrottled(row.text, asWarning);
            if (row.logs) ++expected;
            // The count is a running total, so over the six rows it goes 1, 1, 1, 2, 3, 3. A row
            // that must stay silent is checked by the total not moving.
            EXPECT_EQ(world.log().Count(type), expected) << "at " << row.advanceTo << " '" << row.text << "'";
        }
        EXPECT_EQ(world.log().Count(other), 0);
        // "Err A" gets through at 0.0 and at 1.01, in the spelling of those two calls.
        EXPECT_EQ(world.log().Count(type, "Err A"), 2);
        // Logged errors have to be declared as expected, here after the fact and with exact
        // counts; the warning run has no such need.
        if (!asWarning) {
            world.log().Expect(LogType::Error, "Err A", 2);
            world.log().Expect(LogType::Error, "Err B", 1);
        }
    }
}

// Without level settings the answer is a plain false. With them the field is read at the time of
// the call, as the change shows without a step in between.
TEST(LevelSettingsVerboseLogging, IsOffWithoutLevelSettingsAndFollowsTheSettingWithThem) {
    TestWorld world;
    EXPECT_FALSE(LevelSettings::VerboseLogging());
    const Ref<LevelSettings> settings =
        world.Spawn("Level", [](GameObject& go) { waves::test::AddLevelSettings(go)->useWaves = false; })
            ->GetComponent<LevelSettings>();
    EXPECT_FALSE(LevelSettings::VerboseLogging());
    settings->verboseLogging = true;
    EXPECT_TRUE(LevelSettings::VerboseLogging());
}

// The builders only run at LoadScene and fill inA and inB by reference, so both are null until
// their scene has been loaded.
TEST(LevelSettingsInstance, FindsEachLoadedScenesObjectAndNoneWithoutOne) {
    TestWorld world;
    Ref<LevelSettings> inA, inB;
    eng::SceneRegistry::Add("A", [&](eng::Scene) {
        inA = waves::test::AddLevelSettings(*GameObject::Create("Level A"));
        inA->useWaves = false;
    });
    eng::SceneRegistry::Add("B", [&](eng::Scene) {
        inB = waves::test::AddLevelSettings(*GameObject::Create("Level B"));
        inB->useWaves = false;
        // Kept across the next load, so only the scene-loaded handler can empty the cache.
        eng::Object::DontDestroyOnLoad(inB->gameObject());
    });
    eng::SceneRegistry::Add("C", [](eng::Scene) {});

    world.LoadScene("A");
    EXPECT_EQ(LevelSettings::Instance(), inA);
    world.LoadScene("B");
    EXPECT_EQ(LevelSettings::Instance(), inB);

    world.LoadScene("C");
    // This has to follow the load of C. The object outlives the load, so a cache that still held
    // it would return it here; null shows that a new lookup was made.
    inB->gameObject()->SetActive(false);  // still alive, but the lookup finds active objects only
    EXPECT_EQ(LevelSettings::Instance(), nullptr);
    EXPECT_EQ(world.log().entries().size(), 0u);
}

TEST(LevelSettingsClassState, QuittingTurnsTrueAtQuitAndIgnoredNamesArePlaceholderAndEmpty) {
    TestWorld world;
    // Asked before any level settings exist, so the list does not depend on an instance.
    EXPECT_EQ(LevelSettings::IgnoredVariableNames(), (std::vector<std::string>{waves::texts::kNoneName, ""}));
    world.Spawn("Level", [](GameObject& go) { waves::test::AddLevelSettings(go)->useWaves = false; });
    world.Step();
    EXPECT_FALSE(LevelSettings::IsQuitting());
    eng::Application::Quit();
    world.Step();
    EXPECT_TRUE(LevelSettings::IsQuitting());
    world.Step();
    EXPECT_TRUE(LevelSettings::IsQuitting()) << "never set back";
}

// Each case changes a variable, reports one event and looks for the new value on disk. The
// opposite events and the destruction of an unrelated object are there to show that not just any
// event causes a write.
TEST(LevelSettingsClassState, TheStoreIsWrittenAtQuitPauseFocusLossAndWhenTheLevelSettingsGo) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&)> report;
        bool written;
    };
    const std::vector<Case> cases = {
        {"quit", [](TestWorld&) { eng::Application::Quit(); }, true},
        {"pause", [](TestWorld& w) { w.ReportPause(true); }, true},
        {"resume", [](TestWorld& w) { w.ReportPause(false); }, false},
        {"focus loss", [](TestWorld& w) { w.ReportFocus(false); }, true},
        {"focus gain", [](TestWorld& w) { w.ReportFocus(true); }, false},
        {"level settings destroyed", [](TestWorld&) { eng::Object::Destroy(GameObject::Find("Level")); },
         true},
        {"another object destroyed", [](TestWorld&) { eng::Object::Destroy(GameObject::Find("Other")); },
         false},
    };
    // Cases that expect no write come after cases that do, so each one has to begin without the
    // file of the one before.
    for (const Case& c : cases) {
        TestWorld world;
        waves::test::BuildTracker(world, {waves::test::IntVariable("Gold", 1)});
        world.Spawn("Level", [](GameObject& go) { waves::test::AddLevelSettings(go)->useWaves = false; });
        world.Spawn("Other", [](GameObject&) {});
        world.Step();
        // The variable starts at 1, so 4321 can reach the file only if a write happens after this
        // line.
        waves::WorldVariableTracker::FindWorldVariable("Gold")->SetIntValue(4321);
        c.report(world);
        world.Step();
        const std::string path = waves::PersistentPrefsStore::FilePath();
        // Existence is tested first because a case without a write may leave no file at all. The
        // tabs around the number make it match a whole field, so 14321 would not count.
        const bool written =
            eng::File::Exists(path) && eng::File::ReadAllText(path).find("\t4321\t") != std::string::npos;
        EXPECT_EQ(written, c.written) << c.name;
    }
}

}  // namespace
