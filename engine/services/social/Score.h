#pragma once

#include <cstdint>
#include <string>

namespace eng {

/// One entry of a leaderboard as the social service lists it.
struct Score {
    std::string leaderboardID;
    std::int64_t value = 0;
    std::string userID;
    int rank = 0;  // 1 for the best
};

}  // namespace eng
