#pragma once

namespace foundation {

/// Fixed answers about what this build of the system offers.
class EngineFeatureFlags {
public:
    /// Audio sources may apply spatialize post effects; the audio manager's own setting decides.
    static constexpr bool SpatializePostEffectsAvailable() { return true; }
    /// Not offered; nothing reads it.
    static constexpr bool AmbientOcclusionAvailable() { return false; }
    /// Not offered; nothing reads it.
    static constexpr bool HardwareVideoDecodingAvailable() { return false; }

    /// Hooks with nothing to do in this build.
    static void Initialize() {}
    static void Refresh() {}
    static void Shutdown() {}
};

}  // namespace foundation
