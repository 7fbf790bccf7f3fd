#pragma once

namespace audio {

/// Execution orders of the kit's components (each declares its value in ENG_COMPONENT). The manager
/// runs first: every other kit component may reach a ready SoundDirector from its OnEnable or Start.
struct SoundloomScriptOrder {
    int order = 0;

    static constexpr int kDirector = -80;
    /// A scene's run-time groups exist before the scene's other kit components enable.
    static constexpr int kRuntimeCreator = -60;
    static constexpr int kGroup = -50;
    static constexpr int kVariation = -40;
    static constexpr int kVariationUpdater = -35;
    static constexpr int kEventSounds = -30;
    static constexpr int kAmbientSound = -20;
    static constexpr int kPlaylistPlayer = -15;
    static constexpr int kTickCounter = -10;
};

}  // namespace audio
