#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/services/devicecamera/CameraProvider.h"

namespace eng {

class Engine;

/// The device cameras: the provider that lists them and the user's permission to use them (off by
/// default; the game's setting turns it on). Per run.
class DeviceCamera final : public EngineModule {
public:
    /// Copies each playing camera texture's newest frame in during phase 2, so a frame pushed in one
    /// frame shows from the next.
    explicit DeviceCamera(Engine& engine);

    static void SetUserAllowed(bool allowed);
    static bool userAllowed();
    /// None on a desktop.
    static void SetProvider(std::shared_ptr<ICameraProvider> provider);
    static ICameraProvider* provider();
};

/// A texture showing a device camera live. Its frames live only in its own pixels: nothing here keeps,
/// encodes or sends them. Play() starts the camera only once the user allowed it (DeviceCamera); until
/// then it does nothing and warns once per run. Destroying the texture stops the camera.
class WebCamTexture : public Texture2D {
    ENG_OBJECT(WebCamTexture, Texture2D)
public:
    WebCamTexture() = default;
    ~WebCamTexture() override;

    /// The cameras of the installed provider (none on a desktop).
    static std::vector<WebCamDevice> devices();
    /// A stopped texture for the named camera (the first one when the name is empty).
    static Ref<WebCamTexture> Create(std::string deviceName = {});

    const std::string& deviceName() const { return _device; }
    void Play();
    void Stop();
    bool isPlaying() const { return _playing; }
    /// Whether the last phase 2 brought a new frame.
    bool didUpdateThisFrame() const { return _updated; }

    /// Takes the provider's newest frame if it is new (the module calls it).
    void Refresh();

private:
    std::string _device;
    bool _playing = false;
    bool _updated = false;
    std::uint64_t _serial = 0;
};

}  // namespace eng
