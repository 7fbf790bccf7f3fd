#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace eng {
class AudioSource;
}

namespace audio {

/// Loads voices' clips from the resources, language folders or addresses. A stub until the package
/// "Audio clip loading, run-time voice changes, playlist player": registrations are dropped.
class AudioResourceLoader {
public:
    /// Registers a source whose clip is loaded from the resources under `resourcePath`.
    static void AddResourceSource(std::string_view resourcePath, eng::Ref<eng::AudioSource> source);
    /// Registers a source whose clip is downloaded from `address`.
    static void AddAddressSource(std::string_view address, eng::Ref<eng::AudioSource> source);
    /// The resource path inside the current language's folder (unchanged for now).
    static std::string GetLocalizedPath(std::string_view resourcePath);
    /// Forgets every cached clip and registration.
    static void ClearCaches();
    /// Releases the clip downloaded from `address` when no voice uses it any more.
    static void ReleaseResourceClip(std::string_view address);
};

}  // namespace audio
