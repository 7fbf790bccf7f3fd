/*
 * Keeps the provider in per-run static state and calls it on each Get, so no reporter is cached
 * here and a replacement takes effect at once.
 */
#include "flow/services/LeaderboardService.h"

#include <utility>

#include "engine/core/StaticState.h"

namespace flow {

namespace {

LeaderboardService::Provider& Installed() {
    static eng::StaticState<LeaderboardService::Provider> provider;
    return *provider;
}

}  // namespace

void LeaderboardService::SetProvider(Provider provider) { Installed() = std::move(provider); }

std::shared_ptr<ISocialHelper> LeaderboardService::Get() {
    const Provider& provider = Installed();
    return provider ? provider() : nullptr;
}

}  // namespace flow
