#pragma once

#include <array>
#include <vector>

#include "demo/assets/GameSounds.h"

namespace demo {

/// The settings of the run-wide managers that differ from their defaults.
struct ManagerSettings {
    /// Banked points at which each player level begins.
    static std::vector<int> LevelThresholds() { return {0, 500, 1500, 3000}; }
    /// The effects that have a group of the audio manager; the landing and hurt sounds go through the
    /// platformer's sound manager instead, as their components play them.
    static constexpr std::array<assets::SoundId, 5> kGroupSounds{
        assets::SoundId::Jump, assets::SoundId::Coin, assets::SoundId::Heal, assets::SoundId::Combo4x,
        assets::SoundId::Combo8x};
    /// The song's share of the full volume.
    static constexpr float kMusicVolume = 0.6f;
};

/// Adds the managers every scene needs to the scene being built, each on an object of its own: the
/// game manager (lives not counted, no game-over scene, the level thresholds, the game's mixer), the
/// platformer's sound manager, the audio manager (kept across scenes) with one sound group per game
/// effect and the looping "Music" group, the game's save manager and the music starter. The first
/// scene's persistent managers survive the loads; a later scene's copies remove themselves, so any
/// scene can be the first. Every scene builder but the loading screen's calls it first.
void AddSceneManagers();

/// Gives the audio manager, when there is one without it, the group template that run-time sound groups
/// are made from: an inactive child of the manager, so it persists with it. A level that brings its own
/// groups calls it before making its run-time group creator.
void EnsureSoundGroupTemplate();

/// The same without the save manager, for the loading screen: it has no level to bank, and reading the
/// progress there again would only repeat the start screen's log lines.
void AddRunManagers();

}  // namespace demo
