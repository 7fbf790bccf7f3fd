/*
 * Drives the leaderboard helpers against a recording social platform, so a test can read the calls
 * made and script failures. Answers come in a later world step, so a test makes a call, checks the
 * recorded calls at once, then steps and checks the log or the sign-in state. The same path is
 * tested through its users: the view and report buttons, the bootstrap of a scene and the reporter
 * that LeaderboardService hands to the flow code. The last two tests cover identifier settings and
 * the link opener, each in a world of its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/services/social/RecordingSocialPlatform.h"
#include "engine/services/social/Social.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "flow/services/LeaderboardService.h"
#include "game/components/ComponentTexts.h"
#include "game/components/IdentifierSettings.h"
#include "game/components/LinkOpener.h"
#include "game/social/LeaderboardComponents.h"
#include "game/social/SocialHelper.h"
#include "game/social/SocialTexts.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::RecordingSocialPlatform;
using eng::Ref;
using Kind = RecordingSocialPlatform::Kind;
using game::SocialHelper;
using game::SocialTexts;

/// Notes the frame of its Start, which is the frame its neighbours start in.
class StartProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(StartProbe, eng::MonoBehaviour)
public:
    // Static, so a test can read it without holding a probe that is created inside a scene
    // builder. -1 means no Start yet, and the test has to put it back before each scene.
    static inline int startFrame = -1;

protected:
    void Start() override { startFrame = eng::Time::frameCount(); }
};

class LeaderboardTest : public ::testing::Test {
protected:
    // The world is declared before the platform, so it already exists when SetPlatform runs. The
    // shared pointer kept here is the same object the helpers call, which is how tests script it
    // and read it.
    LeaderboardTest() : platform(std::make_shared<RecordingSocialPlatform>()) {
        eng::Social::SetPlatform(platform);
    }

    // Counts over the whole test so far: recorded calls are not cleared between steps, so expected
    // numbers add up.
    int CallsOf(Kind kind) const {
        int count = 0;
        for (const auto& call : platform->calls()) count += call.kind == kind ? 1 : 0;
        return count;
    }
    // Returns copies in call order, so a result stays valid while further reports are recorded.
    std::vector<RecordingSocialPlatform::Call> Reports() const {
        std::vector<RecordingSocialPlatform::Call> reports;
        for (const auto& call : platform->calls()) {
            if (call.kind == Kind::ReportScore) reports.push_back(call);
        }
        return reports;
    }
    // Needs the step because the platform answers later. A failed ASSERT in here leaves only this
    // helper, not the test that called it.
    void SignIn() {
        SocialHelper::Authenticate();
        world.Step();
        ASSERT_TRUE(SocialHelper::IsAuthenticated());
    }
    // Part of a line is enough to match: the set-id text alone also counts lines that go on with
    // an id.
    int Infos(std::string_view text) { return world.log().Count(LogType::Log, text); }

    eng::test::TestWorld world;
    std::shared_ptr<RecordingSocialPlatform> platform;
};

// Signed out, a report turns into a sign-in request and its score is dropped, so the caller has to
// report again once signed in.
TEST_F(LeaderboardTest, SignedOutAReportOnlyAsksForSignInAndSignedInItReportsOnce) {
    SocialHelper::ReportScore("board", 5);
    EXPECT_EQ(CallsOf(Kind::Authenticate), 1);
    EXPECT_EQ(CallsOf(Kind::ReportScore), 0);
    world.Step();
    ASSERT_TRUE(SocialHelper::IsAuthenticated());
    // The dropped score is not reported after the sign-in.
    EXPECT_EQ(CallsOf(Kind::ReportScore), 0);

    SocialHelper::ReportScore("board", 5);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].score, std::int64_t{5});
    EXPECT_EQ(Reports()[0].leaderboardId, "board");
    // Still the one request from before: a report made while signed in does not ask again.
    EXPECT_EQ(CallsOf(Kind::Authenticate), 1);
    EXPECT_EQ(Infos(std::string(SocialTexts::kReportedLog)), 0) << "answered later, not inside the call";
    world.Step();
    EXPECT_EQ(Infos(std::string(SocialTexts::kReportedLog) + "True"), 1);

    // A refused report is an answer and not an error, so it is logged as plain information ending
    // in False and raises no warning.
    platform->reportSucceeds = false;
    SocialHelper::ReportScore("unknown", 6);
    world.Step();
    EXPECT_EQ(Infos(std::string(SocialTexts::kReportedLog) + "False"), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning), 0);
}

TEST_F(LeaderboardTest, TheStoredIdIsEmptyUntilSetAndThenSurvivesInThePreferences) {
    EXPECT_EQ(SocialHelper::GetLeaderboardId(), "");
    SignIn();
    // The overload without a board takes the stored id at the moment of the call, so a change of
    // the id affects the next report and not the ones already sent.
    SocialHelper::ReportScore(7);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].leaderboardId, "");

    SocialHelper::SetLeaderboardId("weekly");
    EXPECT_EQ(Infos(std::string(SocialTexts::kSetIdLog) + "weekly"), 1);
    EXPECT_EQ(SocialHelper::GetLeaderboardId(), "weekly");
    // Saved at once: the preferences file already holds it.
    std::ifstream file(eng::PlayerPrefs::FilePath());
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Searching the raw contents keeps the test independent of the file's layout. If saving waited
    // for a later moment, the id would not be found here.
    EXPECT_NE(saved.find("weekly"), std::string::npos);
    SocialHelper::ReportScore(8);
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Reports()[1].leaderboardId, "weekly");
    EXPECT_EQ(Reports()[1].score, std::int64_t{8});
}

TEST_F(LeaderboardTest, AScriptedThrowIsLoggedOnceAndSwallowedExceptByAuthenticateAndLog) {
    // Calls of this kind throw until the setting is switched off, so one setting covers the three
    // attempts below.
    platform->SetThrowOn(Kind::Authenticate);
    EXPECT_NO_THROW(SocialHelper::Authenticate());
    EXPECT_EQ(world.log().Count(LogType::Warning, SocialTexts::kAuthenticateError), 1);
    // Signed out, a report asks for sign-in, which throws and is swallowed the same way.
    EXPECT_NO_THROW(SocialHelper::ReportScore("board", 1));
    // The second warning carries the authenticate text although ReportScore was called, because
    // the sign-in request was the call that failed.
    EXPECT_EQ(world.log().Count(LogType::Warning, SocialTexts::kAuthenticateError), 2);
    EXPECT_THROW(SocialHelper::AuthenticateAndLog(), eng::ScriptError);
    // Still 2: AuthenticateAndLog lets the exception out and adds no warning of its own.
    EXPECT_EQ(world.log().Count(LogType::Warning), 2);

    // The sign-in has to succeed now, since a signed-out report would ask for sign-in and not
    // reach the scripted ReportScore throw.
    platform->SetThrowOn(Kind::Authenticate, false);
    SocialHelper::AuthenticateAndLog();
    world.Step();
    EXPECT_EQ(Infos(std::string(SocialTexts::kAuthenticatedLog) + "True"), 1);

    platform->SetThrowOn(Kind::ReportScore);
    platform->SetThrowOn(Kind::LoadScores);
    EXPECT_NO_THROW(SocialHelper::ReportScore("board", 2));
    EXPECT_NO_THROW(SocialHelper::LoadLeaderboardScores(true));
    EXPECT_EQ(world.log().Count(LogType::Warning, SocialTexts::kReportScoreError), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, SocialTexts::kLoadScoresError), 1);
    // Two failed sign-ins, one failed report and one failed load make 4.
    EXPECT_EQ(world.log().Count(LogType::Warning), 4);
    // Leaves time for a late answer: a report that threw must not be followed by a result line.
    world.Step(3);
    EXPECT_EQ(Infos(SocialTexts::kReportedLog), 0);
}

TEST_F(LeaderboardTest, LoadingScoresSignedOutOnlyLogsAndSignedInAsksForTheStoredBoard) {
    // Unlike a report, a load made while signed out does not even ask for sign-in, so the platform
    // sees no call.
    SocialHelper::LoadLeaderboardScores(false);
    EXPECT_TRUE(platform->calls().empty());
    EXPECT_EQ(Infos(SocialTexts::kNotSignedInLog), 1);

    SocialHelper::SetLeaderboardId("weekly");
    // The argument decides, not the platform: this test never signs in, yet with true the load
    // goes out.
    SocialHelper::LoadLeaderboardScores(true);
    ASSERT_EQ(CallsOf(Kind::LoadScores), 1);
    EXPECT_EQ(platform->calls().back().leaderboardId, "weekly");
    // Lets an answer to the load arrive while the world still exists.
    world.Step();
}

TEST_F(LeaderboardTest, TheViewsOpenThroughThePlatform) {
    SocialHelper::ShowLeaderboard();
    SocialHelper::ShowAchievements();
    const Ref<GameObject> go =
        world.Spawn("View", [](GameObject& o) { o.AddComponent<game::LeaderboardViewButton>(); });
    go->GetComponent<game::LeaderboardViewButton>()->ShowLeaderboardView();
    // One opening comes from the helper and one from the button, and neither needed a sign-in
    // first.
    EXPECT_EQ(CallsOf(Kind::ShowLeaderboardUI), 2);
    EXPECT_EQ(CallsOf(Kind::ShowAchievementsUI), 1);
    EXPECT_EQ(Infos(SocialTexts::kViewOpenedLog), 1);
}

TEST_F(LeaderboardTest, ADefaultReportButtonReportsTenOnEveryClick) {
    SignIn();
    SocialHelper::SetLeaderboardId("board");
    const Ref<GameObject> go = world.Spawn("Report", [](GameObject& o) {
        o.AddComponent<eng::Button>();
        o.AddComponent<game::ReportScoreButton>();
    });
    // The step lets the components start before the first click, so a listener added in Start is
    // in place.
    world.Step();
    const Ref<eng::Button> button = go->GetComponent<eng::Button>();
    button->onClick.Invoke();
    button->onClick.Invoke();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& report : reports) {
        // 10 is the component's untouched default. Scores are not summed over clicks: the second
        // report is 10 again, not 20.
        EXPECT_EQ(report.score, std::int64_t{10});
        EXPECT_EQ(report.leaderboardId, "board");
    }
}

// Counted from the frame of Start, the id is stored one step later, and the object is gone after
// one more. The sign-in happens once per run, so the second scene stores its id and removes its
// object without asking again.
TEST_F(LeaderboardTest, BootstrapsInTwoScenesSignInOnceAndStoreTheirIdEachTime) {
    const auto scene = [](std::string id) {
        // The inner lambda keeps its own copy of the id, because the outer parameter is gone by
        // the time the scene is loaded.
        return [id](eng::Scene) {
            const auto settings = eng::ScriptableObject::CreateInstance<game::DualIdSettings>();
            settings->firstId = id;
            const Ref<GameObject> go = GameObject::Create("Bootstrap");
            go->AddComponent<game::LeaderboardBootstrap>()->SetSettings(settings);
            go->AddComponent<StartProbe>();
        };
    };
    eng::SceneRegistry::Add("First", scene("first.board"));
    eng::SceneRegistry::Add("Second", scene("second.board"));

    int stored = 0;
    for (const char* name : {"First", "Second"}) {
        SCOPED_TRACE(name);
        // The static outlives the previous scene, and a leftover frame number would end the wait
        // below before this scene has started.
        StartProbe::startFrame = -1;
        world.LoadScene(name);
        ASSERT_TRUE(world.StepUntil([] { return StartProbe::startFrame >= 0; }, 5));
        // The single steps below are counted from the frame of Start, so the wait must have ended
        // in exactly that frame.
        ASSERT_EQ(eng::Time::frameCount(), StartProbe::startFrame);
        // Holds what earlier scenes have logged: 0 in the first round, 1 in the second.
        EXPECT_EQ(world.log().Count(LogType::Log, SocialTexts::kSetIdLog), stored);
        world.Step();  // one frame later the id is stored
        EXPECT_EQ(world.log().Count(LogType::Log, SocialTexts::kSetIdLog), ++stored);
        ASSERT_NE(GameObject::Find("Bootstrap"), nullptr);
        world.Step();  // another frame later: the sign-in of the run, and the object goes
        EXPECT_EQ(GameObject::Find("Bootstrap"), nullptr);
    }
    EXPECT_EQ(CallsOf(Kind::Authenticate), 1);
    EXPECT_TRUE(SocialHelper::SignInRequested());
    EXPECT_EQ(world.log().Count(LogType::Log, SocialTexts::kSetIdLog), 2);
    EXPECT_EQ(SocialHelper::GetLeaderboardId(), "second.board");
}

TEST_F(LeaderboardTest, TheInstalledReporterReachesThePlatformWithScoresKeptInTheIntRange) {
    // Nothing is registered until the install call, and Get answers null before it.
    EXPECT_EQ(flow::LeaderboardService::Get(), nullptr);
    SocialHelper::InstallLeaderboardReporter();
    const std::shared_ptr<flow::ISocialHelper> reporter = flow::LeaderboardService::Get();
    ASSERT_NE(reporter, nullptr);
    reporter->ReportScore("best", 3);  // signed out: asks for sign-in only
    EXPECT_EQ(CallsOf(Kind::Authenticate), 1);
    world.Step();
    reporter->ReportScore("best", 3);
    // Scores arrive as 64-bit values and are clamped to the range of int: 5,000,000,000 becomes
    // 2,147,483,647. A plain narrowing to 32 bits would wrap it to 705,032,704, a believable but
    // wrong score.
    reporter->ReportScore("best", std::int64_t{5'000'000'000});
    reporter->ReportScore("best", std::int64_t{-5'000'000'000});
    const auto reports = Reports();
    // Three and not four, since the report made while signed out was dropped.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].score, std::int64_t{3});
    EXPECT_EQ(reports[1].score, std::int64_t{std::numeric_limits<int>::max()});
    EXPECT_EQ(reports[2].score, std::int64_t{std::numeric_limits<int>::min()});
    for (const auto& report : reports) EXPECT_EQ(report.leaderboardId, "best");
}

using game::ComponentTexts;

// With nothing filled in, each identifier reads as its default. Once a field is set, the getter
// answers with its prefix followed by the field.
TEST(IdentifierSettingsTest, IdentifiersReadAsDefaultsOrPrefixedFields) {
    eng::test::TestWorld world;
    const auto settings = eng::ScriptableObject::CreateInstance<game::PrefixedIdSettings>();
    EXPECT_FALSE(settings->Active());
    EXPECT_EQ(settings->FirstId(), ComponentTexts::kFirstIdDefault);
    EXPECT_EQ(settings->SecondId(), ComponentTexts::kSecondIdDefault);
    EXPECT_EQ(settings->ThirdId(), ComponentTexts::kThirdIdDefault);
    EXPECT_EQ(settings->Link(), std::string(ComponentTexts::kFirstIdDefault));

    settings->firstId = "abc";
    settings->secondId = "def";
    settings->thirdId = "ghi";
    settings->linkPrefix = "https://board/";
    settings->linkSuffix = "?view=1";
    EXPECT_EQ(settings->FirstId(), std::string(ComponentTexts::kFirstIdPrefix) + "abc");
    EXPECT_EQ(settings->SecondId(), std::string(ComponentTexts::kSecondIdPrefix) + "def");
    EXPECT_EQ(settings->ThirdId(), std::string(ComponentTexts::kThirdIdPrefix) + "ghi");
    EXPECT_EQ(settings->CurrentId(), settings->FirstId());
    // The link is built as link prefix, current id, link suffix. The id in the middle is the first
    // one with its own prefix already added.
    EXPECT_EQ(settings->Link(),
              "https://board/" + std::string(ComponentTexts::kFirstIdPrefix) + "abc?view=1");

    const std::string link = game::PrefixedIdSettings::DefaultLink();
    const std::string text = game::DualIdSettings::DefaultText();
    EXPECT_TRUE(link.ends_with(ComponentTexts::kSharedSuffix)) << link;
    EXPECT_TRUE(text.ends_with(ComponentTexts::kSharedSuffix)) << text;
    // Longer than the shared ending, so a default that consists of the ending alone would fail.
    EXPECT_GT(link.size(), ComponentTexts::kSharedSuffix.size());
    EXPECT_GT(text.size(), ComponentTexts::kSharedSuffix.size());

    const auto dual = eng::ScriptableObject::CreateInstance<game::DualIdSettings>();
    // Unlike the prefixed settings, these start out active and with both ids filled in and equal.
    EXPECT_TRUE(dual->active);
    EXPECT_FALSE(dual->firstId.empty());
    EXPECT_EQ(dual->firstId, dual->secondId);
    EXPECT_EQ(dual->CurrentId(), dual->firstId);
}

TEST(LinkOpenerTest, OpensExactlyTheBuildsAddress) {
    eng::test::TestWorld world;
    const Ref<GameObject> go = world.Spawn("Link", [](GameObject& o) { o.AddComponent<game::LinkOpener>(); });
    go->GetComponent<game::LinkOpener>()->OpenLink();
    // The world keeps a list of opened addresses, so one call must leave exactly one entry.
    ASSERT_EQ(world.openedUrls().size(), 1u);
    EXPECT_EQ(world.openedUrls()[0], ComponentTexts::kLinkOpenerAddress);
}

}  // namespace
