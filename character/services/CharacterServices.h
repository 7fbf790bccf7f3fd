#pragma once

#include <functional>

#include "character/services/ISfxPlayer.h"
#include "engine/core/Ref.h"

namespace character {

/// How character code reaches the services of the layers above it (the game flow's managers) without
/// depending on them. Those layers install a provider per service at start-up; each provider follows
/// its manager's accessor, so asking finds the manager or creates it. The providers are per-run state,
/// emptied by the static-state reset.
class CharacterServices {
public:
    using SfxPlayerProvider = std::function<eng::Ref<ISfxPlayer>()>;

    /// Replaces the sound-effect provider (an empty function removes it).
    static void SetSfxPlayerProvider(SfxPlayerProvider provider);
    /// The sound-effect player, or null when no provider is installed.
    static eng::Ref<ISfxPlayer> SfxPlayer();
};

}  // namespace character
