#pragma once

#include <string>

namespace game {

/// The game's link to the leaderboard service: sign-in, the stored leaderboard id, score reports, score
/// lists and the platform's views. Every request answers later, on the main thread. Apart from
/// AuthenticateAndLog nothing here raises to its caller: a failed request ends in a warning.
class SocialHelper {
public:
    SocialHelper() = delete;

    /// Whether a bootstrap has asked for sign-in in this run (kept across scene loads).
    static bool SignInRequested();
    static void SetSignInRequested(bool value);

    /// The stored leaderboard id, "" when none is stored.
    static std::string GetLeaderboardId();
    /// Logs it, stores it and saves the preferences at once.
    static void SetLeaderboardId(const std::string& id);
    /// Asks the local user to sign in; the answer is ignored and a failed request logged.
    static void Authenticate();
    /// The same request unguarded; its answer is logged.
    static void AuthenticateAndLog();
    static void LogFirstNotice();
    static void LogSecondNotice();
    /// Asks for the stored leaderboard's scores when signed in, else only logs.
    static void LoadLeaderboardScores(bool signedIn);
    static void ShowLeaderboard();
    static void ShowAchievements();
    static bool IsAuthenticated();
    /// Signed out: asks for sign-in and drops the score. Signed in: reports it; the answer is logged.
    static void ReportScore(const std::string& leaderboardId, int score);
    static void ReportScore(int score);

    /// Makes this helper the interface manager's end-of-run reporter.
    static void InstallLeaderboardReporter();
};

}  // namespace game
