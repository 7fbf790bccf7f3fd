/*
 * Keeps the sound-effect provider in per-run storage and calls it anew on each request, so the
 * player itself is not cached here.
 */
#include "character/services/CharacterServices.h"

#include <utility>

#include "engine/core/StaticState.h"

namespace character {

namespace {

struct Providers {
    CharacterServices::SfxPlayerProvider sfxPlayer;
};

Providers& Installed() {
    static eng::StaticState<Providers> providers;
    return *providers;
}

}  // namespace

void CharacterServices::SetSfxPlayerProvider(SfxPlayerProvider provider) {
    Installed().sfxPlayer = std::move(provider);
}

eng::Ref<ISfxPlayer> CharacterServices::SfxPlayer() {
    const SfxPlayerProvider& provider = Installed().sfxPlayer;
    // Calling an empty std::function would throw, hence the test.
    return provider ? provider() : eng::Ref<ISfxPlayer>();
}

}  // namespace character
