/*
 * Wraps the platform's social service around two pieces of state: a sign-in flag in memory and a
 * leaderboard id in the player preferences. Score reports from the game and from the installed
 * reporter meet in the two-argument ReportScore, which sends them only when the user is signed in
 * and otherwise just starts the sign-in. Answers arrive in callbacks, while exceptions from the
 * guarded requests become warnings. The id has to be stored before the one-argument ReportScore or
 * LoadLeaderboardScores is called, since both read it at that moment.
 */
#include "game/social/SocialHelper.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/services/social/Social.h"
#include "flow/services/LeaderboardService.h"
#include "game/social/SocialTexts.h"

namespace game {

namespace {

using eng::Debug;

// The single flag behind SignInRequested and SetSignInRequested, built on the first call to
// either.
eng::StaticState<bool>& SignInFlag() {
    static eng::StaticState<bool> requested;
    return requested;
}

std::string_view BoolText(bool value) { return value ? SocialTexts::kTrue : SocialTexts::kFalse; }

void Warn(std::string_view prefix, const std::exception& error) {
    Debug::LogWarning(std::string(prefix) + error.what());
}

/// The interface manager's reporter: 64-bit scores saturated to the int range.
class LeaderboardReporter final : public flow::ISocialHelper {
public:
    void ReportScore(std::string leaderboardID, std::int64_t score) override {
        constexpr std::int64_t low = std::numeric_limits<int>::min();
        constexpr std::int64_t high = std::numeric_limits<int>::max();
        // The limits are applied before the cast because the helper takes an int: with a 32-bit
        // int, 3000000000 is reported as 2147483647 and -3000000000 as -2147483648.
        SocialHelper::ReportScore(leaderboardID, static_cast<int>(score < low    ? low
                                                                  : score > high ? high
                                                                                 : score));
    }
};

}  // namespace

bool SocialHelper::SignInRequested() { return *SignInFlag(); }

void SocialHelper::SetSignInRequested(bool value) { *SignInFlag() = value; }

std::string SocialHelper::GetLeaderboardId() {
    return eng::PlayerPrefs::GetString(SocialTexts::kLeaderboardIdKey, "");
}

void SocialHelper::SetLeaderboardId(const std::string& id) {
    Debug::Log(std::string(SocialTexts::kSetIdLog) + id);
    eng::PlayerPrefs::SetString(SocialTexts::kLeaderboardIdKey, id);
    eng::PlayerPrefs::Save();
}

void SocialHelper::Authenticate() {
    try {
        // The empty callback drops the answer; ReportScore finds out by asking IsAuthenticated on
        // its next call.
        eng::Social::localUser().Authenticate([](bool) {});
    } catch (const std::exception& error) {
        Warn(SocialTexts::kAuthenticateError, error);
    }
}

void SocialHelper::AuthenticateAndLog() {
    eng::Social::localUser().Authenticate([](bool success) {
        Debug::Log(std::string(SocialTexts::kAuthenticatedLog) + std::string(BoolText(success)));
    });
}

void SocialHelper::LogFirstNotice() { Debug::Log(SocialTexts::kFirstNotice); }

void SocialHelper::LogSecondNotice() { Debug::Log(SocialTexts::kSecondNotice); }

void SocialHelper::LoadLeaderboardScores(bool signedIn) {
    // The caller supplies the sign-in state; it is not compared with IsAuthenticated here.
    if (!signedIn) {
        Debug::Log(SocialTexts::kNotSignedInLog);
        return;
    }
    try {
        const std::string id = GetLeaderboardId();
        // The inner handler covers only the request and the outer one the reading of the stored
        // id, so the two warnings tell the failures apart.
        try {
            eng::Social::LoadScores(id, [](std::vector<eng::Score>) {});
        } catch (const std::exception& error) {
            Warn(SocialTexts::kLoadScoresError, error);
        }
    } catch (const std::exception& error) {
        Warn(SocialTexts::kLoadScoresOtherError, error);
    }
}

void SocialHelper::ShowLeaderboard() { eng::Social::ShowLeaderboardUI(); }

void SocialHelper::ShowAchievements() { eng::Social::ShowAchievementsUI(); }

bool SocialHelper::IsAuthenticated() { return eng::Social::localUser().authenticated(); }

void SocialHelper::ReportScore(const std::string& leaderboardId, int score) {
    if (!IsAuthenticated()) {
        // The score is dropped, not kept for after the sign-in.
        Authenticate();
        return;
    }
    try {
        if (!IsAuthenticated()) return;
        try {
            eng::Social::ReportScore(static_cast<std::int64_t>(score), leaderboardId, [](bool success) {
                Debug::Log(std::string(SocialTexts::kReportedLog) + std::string(BoolText(success)));
            });
        } catch (const std::exception& error) {
            Warn(SocialTexts::kReportScoreError, error);
        }
    } catch (const std::exception& error) {
        Warn(SocialTexts::kReportScoreOtherError, error);
    }
}

// The id is read on each call, so a newly stored one applies from the next report.
void SocialHelper::ReportScore(int score) { ReportScore(GetLeaderboardId(), score); }

void SocialHelper::InstallLeaderboardReporter() {
    // The provider is a factory: each call to it makes a new reporter, which holds no state of its
    // own.
    flow::LeaderboardService::SetProvider([] { return std::make_shared<LeaderboardReporter>(); });
}

}  // namespace game
