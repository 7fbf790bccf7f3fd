/*
 * Exercises Social through two platforms: the LocalSocialPlatform a fresh world starts with, which
 * keeps scores in a LeaderboardFile, and a RecordingSocialPlatform that logs requests and plays
 * back scripted outcomes. Results arrive by callback in a later frame, so a test makes its
 * request, steps the world and then reads an Answer. Reporting to the local platform needs a
 * signed-in user and a registered board, while loading needs just the registration.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/persist/File.h"
#include "engine/services/social/LeaderboardFile.h"
#include "engine/services/social/LocalSocialPlatform.h"
#include "engine/services/social/RecordingSocialPlatform.h"
#include "engine/services/social/Social.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// What a callback received, and in which frame.
template <class T>
struct Answer {
    std::optional<T> value;
    int frame = 0;
    int calls = 0;
    auto Callback() {
        // The lambda captures this, so the Answer must neither move nor be destroyed before the
        // callback has run. The calls counter tells a missing or repeated delivery apart from a
        // wrong value.
        return [this](T v) {
            value = std::move(v);
            frame = Engine::current().frameCount();
            ++calls;
        };
    }
};

std::vector<std::int64_t> Values(const std::vector<Score>& scores) {
    std::vector<std::int64_t> out;
    for (const Score& s : scores) out.push_back(s.value);
    return out;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class LocalLeaderboard : public ::testing::Test {
protected:
    LocalLeaderboard() { Social::RegisterLeaderboard("board"); }

    // The local Answer is enough because the step inside this helper delivers the result before it
    // goes out of scope. A failed ASSERT leaves just the helper, not the calling test.
    void SignIn() {
        Answer<bool> signedIn;
        Social::localUser().Authenticate(signedIn.Callback());
        world.Step();
        ASSERT_EQ(signedIn.value, true);
    }
    // Works signed in or out and advances the world by one frame. A missing answer and an empty
    // board both return an empty vector; the check on calls separates the two.
    std::vector<std::int64_t> Load(const std::string& id) {
        Answer<std::vector<Score>> scores;
        Social::LoadScores(id, scores.Callback());
        world.Step();
        EXPECT_EQ(scores.calls, 1);
        return scores.value ? Values(*scores.value) : std::vector<std::int64_t>{};
    }

    TestWorld world;
};

TEST_F(LocalLeaderboard, ReportsNeedSignInAndAKnownId) {
    Answer<bool> early;
    Social::ReportScore(5, "board", early.Callback());
    EXPECT_EQ(early.calls, 0) << "never inside the call";
    const int requested = world.engine().frameCount();
    world.Step();
    EXPECT_EQ(early.value, false) << "signed out";
    EXPECT_EQ(early.frame, requested + 1);
    EXPECT_FALSE(File::Exists(LeaderboardFile::FilePath())) << "nothing stored";

    SignIn();
    EXPECT_TRUE(Social::localUser().authenticated());
    EXPECT_EQ(Social::localUser().userName(), "Player");
    Answer<bool> reported;
    Social::ReportScore(5, "board", reported.Callback());
    world.Step();
    EXPECT_EQ(reported.value, true);
    EXPECT_EQ(Load("board"), (std::vector<std::int64_t>{5}));

    for (const char* id : {"nope", ""}) {
        Answer<bool> unknown;
        Social::ReportScore(7, id, unknown.Callback());
        world.Step();
        EXPECT_EQ(unknown.value, false) << id;
        EXPECT_TRUE(Load(id).empty()) << id;
    }
}

TEST_F(LocalLeaderboard, KeepsTheBestHundredAndReloadsThemFromTheFile) {
    SignIn();
    // The 101 reports go out within one frame and without callbacks. Score 1 is the lowest and
    // falls out, which leaves 101 down to 2, one hundred values in descending order.
    for (int score = 1; score <= 101; ++score) Social::ReportScore(score, "board", nullptr);
    world.Step();
    std::vector<std::int64_t> best;
    for (int score = 101; score >= 2; --score) best.push_back(score);
    EXPECT_EQ(Load("board"), best);

    world.Restart();
    // Registered again for the new run, since an unregistered id loads as empty, as "nope" does
    // above.
    Social::RegisterLeaderboard("board");
    EXPECT_EQ(Load("board"), best) << "read back from leaderboard.txt";
}

TEST_F(LocalLeaderboard, EqualScoresKeepTheirOrderAndTheFileEscapesFields) {
    LeaderboardFile::Board board{"a\tb", {}};
    for (const auto& [score, user] :
         std::vector<std::pair<int, std::string>>{{3, "first"}, {3, "second"}, {4, "x\ny"}}) {
        // The 4 is inserted last but sorts to the front, while the two 3s stay in the order they
        // arrived.
        EXPECT_TRUE(LeaderboardFile::Insert(board, {score, user}));
    }
    ASSERT_EQ(board.entries.size(), 3u);
    EXPECT_EQ(board.entries[1].user, "first");
    EXPECT_EQ(board.entries[2].user, "second");
    const std::string text = LeaderboardFile::Format({board});
    // Tabs separate the fields and a newline ends a row, so either character inside a field is
    // written as a backslash and a letter. Without that, the user "x\ny" would split its row in
    // two.
    EXPECT_EQ(text, "# leaderboard 1\na\\tb\t4\tx\\ny\na\\tb\t3\tfirst\na\\tb\t3\tsecond\n");
    const LeaderboardFile::Parsed parsed = LeaderboardFile::Parse(text);
    EXPECT_EQ(parsed.malformedLines, 0);
    ASSERT_EQ(parsed.boards.size(), 1u);
    EXPECT_EQ(parsed.boards[0], board);
}

TEST_F(LocalLeaderboard, AMalformedLineIsSkippedWithOneWarning) {
    WriteFile(LeaderboardFile::FilePath(),
              "# leaderboard 1\nboard\t9\tPlayer\nboard\tx\tPlayer\nboard\t+3\tPlayer\nboard\t7\tPlayer\n");
    // Two rows are refused, "x" for not being a number and "+3" for its plus sign, yet a single
    // warning covers both.
    world.log().Expect(LogType::Warning, "malformed");
    EXPECT_EQ(Load("board"), (std::vector<std::int64_t>{9, 7}));
}

TEST_F(LocalLeaderboard, ABadFileIsMovedAsideWithOneWarning) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"another header", "# leaderboard 2\nboard\t9\tPlayer\n"},
        {"over the cap", "# leaderboard 1\n" + std::string(LeaderboardFile::kMaxBytes, 'x')},
    };
    for (const auto& c : cases) {
        const std::string path = LeaderboardFile::FilePath();
        // Removing the old .bad file keeps the first case from satisfying the Exists check of the
        // second. The text over the cap has the right header and is 16 bytes longer than
        // kMaxBytes, so its size is what gets it rejected.
        std::remove((path + ".bad").c_str());
        WriteFile(path, c.text);
        world.Restart();
        Social::RegisterLeaderboard("board");
        world.log().Clear();
        EXPECT_TRUE(Load("board").empty()) << c.what;
        EXPECT_EQ(world.log().Count(LogType::Warning, "not a leaderboard file"), 1) << c.what;
        EXPECT_FALSE(File::Exists(path)) << c.what;
        EXPECT_TRUE(File::Exists(path + ".bad")) << c.what;
    }
}

TEST_F(LocalLeaderboard, TheViewsAreRecorded) {
    Social::ShowLeaderboardUI();
    Social::ShowAchievementsUI();
    const auto& local = dynamic_cast<LocalSocialPlatform&>(Social::platform());
    EXPECT_EQ(local.views(),
              (std::vector<LocalSocialPlatform::View>{LocalSocialPlatform::View::Leaderboard,
                                                      LocalSocialPlatform::View::Achievements}));
}

TEST(RecordingSocial, RecordsRequestsInOrderAndScriptsOutcomes) {
    TestWorld world;
    auto fake = std::make_shared<RecordingSocialPlatform>();
    Social::SetPlatform(fake);
    fake->SetDelayFrames(2);
    // The refused 0 leaves the delay at 2, as the frame of the first answer shows below.
    EXPECT_THROW(fake->SetDelayFrames(0), ArgumentError);
    fake->reportSucceeds = false;

    Answer<bool> first;
    Social::localUser().Authenticate(first.Callback());
    Social::localUser().Authenticate(nullptr);
    Answer<bool> report;
    Social::ReportScore(5, "board", report.Callback());
    const int requested = world.engine().frameCount();
    world.Step(2);
    EXPECT_EQ(first.frame, requested + 2);
    EXPECT_EQ(first.value, true);
    EXPECT_EQ(report.value, false) << "scripted";
    EXPECT_TRUE(Social::localUser().authenticated());

    using Kind = RecordingSocialPlatform::Kind;
    fake->SetThrowOn(Kind::ReportScore);
    EXPECT_THROW(Social::ReportScore(6, "board", nullptr), InvalidOperationError) << "out of the call itself";
    Social::ShowLeaderboardUI();
    Social::ShowAchievementsUI();

    const std::vector<RecordingSocialPlatform::Call>& calls = fake->calls();
    // Two sign-ins, two reports and two views. The report that threw is among them at index 3, so
    // a request is logged even when the call throws.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, Kind::Authenticate);
    EXPECT_EQ(calls[1].kind, Kind::Authenticate);
    EXPECT_EQ(calls[2].kind, Kind::ReportScore);
    // Pins the score to 64 bits; the comparison with 5 would pass for a narrower type too.
    static_assert(std::is_same_v<decltype(calls[2].score), std::int64_t>);
    EXPECT_EQ(calls[2].score, 5);
    EXPECT_EQ(calls[2].leaderboardId, "board");
    EXPECT_EQ(calls[3].score, 6);
    EXPECT_EQ(calls[4].kind, Kind::ShowLeaderboardUI);
    EXPECT_EQ(calls[5].kind, Kind::ShowAchievementsUI);
}

}  // namespace
}  // namespace eng::test
