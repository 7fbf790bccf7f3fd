/*
 * Shows camera images in textures by polling a provider once a frame. Play starts the capture and
 * puts the texture on a shared list; the input-phase system walks that list and calls Refresh,
 * which copies a frame only when its serial differs from the last one taken. Stop and the
 * destructor end the capture. The fake provider at the end holds one frame slot per capturing
 * camera.
 */
#include "engine/services/devicecamera/WebCamTexture.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Format.h"
#include "engine/services/devicecamera/FakeCameraProvider.h"

namespace eng {

namespace {

struct CameraState {
    bool allowed = false;
    bool warnedNotAllowed = false;
    std::shared_ptr<ICameraProvider> provider;
    std::vector<Ref<WebCamTexture>> playing;
};

CameraState& Current() {
    static StaticState<CameraState> state;
    return *state;
}

}  // namespace

// ---- permission, provider and the module ----

DeviceCamera::DeviceCamera(Engine& engine) {
    engine.AddSystem(
        Phase::Input, "device cameras",
        [] {
            // The destructor leaves its list entry behind, so textures destroyed while playing are
            // swept out here as null refs.
            std::erase_if(Current().playing, [](const Ref<WebCamTexture>& t) { return t == nullptr; });
            // Walking a copy keeps the loop valid if the list changes during a Refresh; each ref
            // is resolved again for the same reason.
            const std::vector<Ref<WebCamTexture>> snapshot = Current().playing;
            for (const Ref<WebCamTexture>& ref : snapshot) {
                if (WebCamTexture* texture = ref.Get()) texture->Refresh();
            }
        },
        Engine::SystemOrder::After);
}

void DeviceCamera::SetUserAllowed(bool allowed) { Current().allowed = allowed; }
bool DeviceCamera::userAllowed() { return Current().allowed; }
void DeviceCamera::SetProvider(std::shared_ptr<ICameraProvider> provider) {
    Current().provider = std::move(provider);
}
ICameraProvider* DeviceCamera::provider() { return Current().provider.get(); }

// ---- the texture ----

std::vector<WebCamDevice> WebCamTexture::devices() {
    const ICameraProvider* provider = DeviceCamera::provider();
    return provider != nullptr ? provider->devices() : std::vector<WebCamDevice>{};
}

Ref<WebCamTexture> WebCamTexture::Create(std::string deviceName) {
    auto* texture = Engine::current().CreateObject<WebCamTexture>();
    texture->_device = std::move(deviceName);
    texture->SetName(texture->_device);
    return Ref<WebCamTexture>(texture);
}

WebCamTexture::~WebCamTexture() {
    // A destroyed texture lets its camera go; the run's state may already be gone at shutdown.
    if (_playing) {
        if (ICameraProvider* provider = DeviceCamera::provider()) provider->StopCapture(_device);
    }
}

void WebCamTexture::Play() {
    if (_playing) return;
    CameraState& state = Current();
    if (!state.allowed) {
        if (!state.warnedNotAllowed) {
            state.warnedNotAllowed = true;
            Debug::LogWarning("WebCamTexture: the camera stays off until the user allows it", this);
        }
        return;
    }
    const std::vector<WebCamDevice> list = devices();
    // The chosen name is stored, so later calls to Play ask for the same camera even if the device
    // order changes.
    if (_device.empty() && !list.empty()) _device = list.front().name;
    const bool known =
        std::any_of(list.begin(), list.end(), [&](const WebCamDevice& d) { return d.name == _device; });
    if (!known) {
        Debug::LogWarning(Format("WebCamTexture: there is no camera named '{0}'", _device), this);
        return;
    }
    // The provider is not null here: a known device needs a non-empty list, which devices()
    // returns only from a provider.
    state.provider->StartCapture(_device);
    _playing = true;
    state.playing.push_back(Ref<WebCamTexture>(this));
}

void WebCamTexture::Stop() {
    if (!_playing) return;
    _playing = false;
    _updated = false;
    std::erase_if(Current().playing,
                  [this](const Ref<WebCamTexture>& t) { return t.Get() == this || t == nullptr; });
    if (ICameraProvider* provider = DeviceCamera::provider()) provider->StopCapture(_device);
}

void WebCamTexture::Refresh() {
    // Cleared first, so the flag stays true only until the next refresh that brings nothing new.
    _updated = false;
    const ICameraProvider* provider = DeviceCamera::provider();
    const CameraFrame* frame = _playing && provider != nullptr ? provider->LatestFrame(_device) : nullptr;
    // With _serial at 4, a frame of serial 4 is skipped and one of 5 is copied.
    if (frame == nullptr || frame->serial == _serial) return;
    _serial = frame->serial;
    if (frame->width != width() || frame->height != height())
        Reinitialize(frame->width, frame->height, TextureFormat::RGBA32);
    SetPixels32(frame->pixels);
    Apply();
    _updated = true;
}

// ---- the fake ----

void FakeCameraProvider::StartCapture(const std::string& device) { _capturing.try_emplace(device); }
void FakeCameraProvider::StopCapture(const std::string& device) { _capturing.erase(device); }

bool FakeCameraProvider::isCapturing(const std::string& device) const { return _capturing.contains(device); }

const CameraFrame* FakeCameraProvider::LatestFrame(const std::string& device) const {
    const auto found = _capturing.find(device);
    // StartCapture inserts an empty frame with serial 0, which counts as no image until the first
    // push.
    return found == _capturing.end() || found->second.serial == 0 ? nullptr : &found->second;
}

void FakeCameraProvider::PushFrame(const std::string& device, int width, int height,
                                   std::vector<Color32> pixels) {
    // Checked before the capture lookup, so a malformed frame throws even for a stopped camera. A
    // 2 × 3 frame needs 6 pixels.
    if (width < 1 || height < 1 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw ArgumentError("FakeCameraProvider: a frame needs width × height pixels");
    }
    const auto found = _capturing.find(device);
    if (found == _capturing.end()) return;
    // The first serial is 1, keeping 0 free for "no frame". The counter is shared by the cameras
    // and survives StopCapture, so a restarted camera's first frame still looks new to a texture.
    found->second = CameraFrame{width, height, std::move(pixels), ++_serial};
}

}  // namespace eng
