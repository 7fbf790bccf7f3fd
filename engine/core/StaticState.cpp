#include "engine/core/StaticState.h"

#include <vector>

namespace eng {

namespace {

std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

void OnStaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetStaticState() {
    // A reset may register another (a registry built on first use): walk by index.
    auto& resets = Resets();
    for (std::size_t i = 0; i < resets.size(); ++i) resets[i]();
}

}  // namespace eng
