/*
 * Keeps the preference key and the log wording of the leaderboard code in one place, as
 * compile-time constants that SocialHelper and the leaderboard components read.
 */
#pragma once

#include <string_view>

namespace game {

/// The leaderboard helper's preference key and log lines.
struct SocialTexts {
    // Changing this key would leave an id saved under the old one unread.
    static constexpr std::string_view kLeaderboardIdKey = "LeaderboardId";
    static constexpr std::string_view kTrue = "True";
    static constexpr std::string_view kFalse = "False";

    // The texts ending in a colon and a space are prefixes: the caller appends an id, an error
    // message or True/False.
    static constexpr std::string_view kSetIdLog = "Leaderboard id set: ";
    static constexpr std::string_view kAuthenticateError = "Sign-in request failed: ";
    static constexpr std::string_view kAuthenticatedLog = "Sign-in finished: ";
    static constexpr std::string_view kFirstNotice = "Leaderboard service ready.";
    static constexpr std::string_view kSecondNotice = "Leaderboard service in use.";
    static constexpr std::string_view kNotSignedInLog = "Not signed in: leaderboard scores not loaded.";
    static constexpr std::string_view kLoadScoresError = "Score list request failed: ";
    // Used when the failure lies outside the request itself, such as while reading the stored id.
    static constexpr std::string_view kLoadScoresOtherError = "Loading the score list failed: ";
    static constexpr std::string_view kReportedLog = "Score reported: ";
    static constexpr std::string_view kReportScoreError = "Score report request failed: ";
    static constexpr std::string_view kReportScoreOtherError = "Reporting the score failed: ";
    static constexpr std::string_view kViewOpenedLog = "Leaderboard view opened.";
};

}  // namespace game
