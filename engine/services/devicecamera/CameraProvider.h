#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color32.h"

namespace eng {

/// One camera of the device.
struct WebCamDevice {
    std::string name;
    bool isFrontFacing = false;
};

/// The newest image of a camera: rows bottom-up, width × height pixels; `serial` grows with each one.
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
    std::uint64_t serial = 0;
};

/// Where the device cameras come from. A desktop has none (no provider is installed); tests install a
/// FakeCameraProvider.
class ICameraProvider {
public:
    virtual ~ICameraProvider() = default;
    virtual std::vector<WebCamDevice> devices() const = 0;
    virtual void StartCapture(const std::string& device) = 0;
    virtual void StopCapture(const std::string& device) = 0;
    /// The newest frame of a capturing camera, or null when it has none.
    virtual const CameraFrame* LatestFrame(const std::string& device) const = 0;
};

}  // namespace eng
