#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace flow {

/// The game's leaderboard reporting as the interface manager sees it.
class ISocialHelper {
public:
    virtual ~ISocialHelper() = default;
    virtual void ReportScore(std::string leaderboardID, std::int64_t score) = 0;
};

/// Where the leaderboard reporter comes from. The game layer installs a provider; without one nothing
/// is reported. Per-run state, emptied by the static-state reset.
class LeaderboardService {
public:
    using Provider = std::function<std::shared_ptr<ISocialHelper>()>;

    /// Replaces the provider (an empty function removes it).
    static void SetProvider(Provider provider);
    /// The provider's reporter, or null without a provider.
    static std::shared_ptr<ISocialHelper> Get();
};

}  // namespace flow
