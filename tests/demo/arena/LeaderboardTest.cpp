#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/scenes/StartScreenScene.h"
#include "engine/core/GameObject.h"
#include "engine/services/social/LeaderboardFile.h"
#include "engine/services/social/RecordingSocialPlatform.h"
#include "engine/services/social/Social.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"
#include "game/progress/GameSaveManager.h"
#include "game/social/SocialHelper.h"
#include "tests/demo/DemoFixture.h"

namespace demo::test {
namespace {

using eng::LeaderboardFile;
using eng::RecordingSocialPlatform;
using flow::GUIManager;
using game::SocialHelper;

class LeaderboardTest : public DemoFixture {
protected:
    std::string BoardFile() const { return dataRoot() + "/leaderboard.txt"; }

    /// The boards written under the data root; none while there is no file.
    std::optional<std::vector<LeaderboardFile::Board>> WrittenBoards() const {
        std::ifstream in(BoardFile(), std::ios::binary);
        if (!in) return std::nullopt;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const LeaderboardFile::Parsed parsed = LeaderboardFile::Parse(text);
        EXPECT_FALSE(parsed.badHeader);
        EXPECT_EQ(parsed.malformedLines, 0);
        return parsed.boards;
    }
    static std::vector<std::int64_t> ScoresOf(const std::vector<LeaderboardFile::Board>& boards,
                                              const std::string& id) {
        std::vector<std::int64_t> scores;
        for (const LeaderboardFile::Board& board : boards) {
            if (board.id != id) continue;
            for (const LeaderboardFile::Entry& entry : board.entries) scores.push_back(entry.score);
        }
        return scores;
    }
};

TEST_F(LeaderboardTest, TheGameRegistersTheInterfaceManagersThreeBoards) {
    for (const char* id : {GUIManager::BestPointsLeaderboard, GUIManager::BankedPointsLeaderboard,
                           GUIManager::SecondModeLeaderboard}) {
        EXPECT_TRUE(eng::Social::IsRegistered(id)) << id;
    }
    EXPECT_FALSE(eng::Social::IsRegistered("leaderboard.other"));
}

TEST_F(LeaderboardTest, TheStartScreenSignsInOnceARun) {
    const auto platform = std::make_shared<RecordingSocialPlatform>();
    eng::Social::SetPlatform(platform);
    const auto signIns = [&platform] {
        int count = 0;
        for (const RecordingSocialPlatform::Call& call : platform->calls())
            count += call.kind == RecordingSocialPlatform::Kind::Authenticate ? 1 : 0;
        return count;
    };

    world().LoadScene(StartScreenLayout::kSceneName);
    world().Step(4);
    EXPECT_GE(signIns(), 1);
    EXPECT_TRUE(SocialHelper::SignInRequested());
    EXPECT_TRUE(SocialHelper::IsAuthenticated());
    EXPECT_EQ(SocialHelper::GetLeaderboardId(), GUIManager::BankedPointsLeaderboard);
    EXPECT_EQ(eng::GameObject::Find("LeaderboardBootstrap"), nullptr) << "the bootstrap removes itself";

    // Back at the start screen later in the run: no second sign-in, and the scores are reported.
    const int before = signIns();
    const std::size_t callsBefore = platform->calls().size();
    world().LoadScene(StartScreenLayout::kSceneName);
    world().Step(4);
    EXPECT_EQ(signIns(), before);
    int reports = 0;
    for (std::size_t i = callsBefore; i < platform->calls().size(); ++i)
        reports += platform->calls()[i].kind == RecordingSocialPlatform::Kind::ReportScore ? 1 : 0;
    EXPECT_EQ(reports, 4) << "best, banked and the second mode's two";
    EXPECT_EQ(world().log().Count(eng::LogType::Warning), 0);
}

// The local platform: the first start screen's reports find nobody signed in and are dropped; once the
// bootstrap's sign-in has been answered, the next scene start's reports reach the file.
TEST_F(LeaderboardTest, ReportsLandInTheDataRootsFileOnlyOnceSignedIn) {
    world().LoadScene(StartScreenLayout::kSceneName);
    // Signed out: dropped, though it asks for sign-in.
    SocialHelper::ReportScore(GUIManager::BankedPointsLeaderboard, 999);
    world().Step(4);
    ASSERT_TRUE(SocialHelper::IsAuthenticated());
    EXPECT_EQ(WrittenBoards(), std::nullopt) << "nothing reported yet";

    // The progress the next start reads and reports.
    const eng::Ref<flow::GameManager> manager = flow::GameManager::Instance();
    manager->BankedPoints = 530;
    manager->BestPoints = 190;
    game::GameSaveManager::Instance()->Save();

    world().LoadScene(StartScreenLayout::kSceneName);
    world().Step(4);
    const std::optional<std::vector<LeaderboardFile::Board>> boards = WrittenBoards();
    ASSERT_TRUE(boards) << BoardFile();
    EXPECT_EQ(ScoresOf(*boards, GUIManager::BankedPointsLeaderboard), std::vector<std::int64_t>{530});
    EXPECT_EQ(ScoresOf(*boards, GUIManager::BestPointsLeaderboard), std::vector<std::int64_t>{190});

    SocialHelper::ReportScore(GUIManager::BankedPointsLeaderboard, 1060);
    world().Step(2);
    EXPECT_EQ(ScoresOf(*WrittenBoards(), GUIManager::BankedPointsLeaderboard),
              (std::vector<std::int64_t>{1060, 530}));
    EXPECT_EQ(world().log().Count(eng::LogType::Warning), 0);
    EXPECT_EQ(world().log().Count(eng::LogType::Error), 0);
}

}  // namespace
}  // namespace demo::test
