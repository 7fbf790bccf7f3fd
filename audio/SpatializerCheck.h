#pragma once

#include <string>

namespace audio {

class SoundVariation;

/// Questions about the audio spatializer plug-in in use.
class SpatializerCheck {
public:
    static std::string PluginName();
    /// The plug-in is one of the two the kit knows.
    static bool IsKnownSpatializer();
    static bool IsSecondSpatializer();
    static bool Supported() { return true; }
    /// With the manager's `useSpatializer` the source spatializes, and with `spatializePostEffects` its
    /// post effects too.
    static void ApplyToSource(SoundVariation& voice);
};

}  // namespace audio
