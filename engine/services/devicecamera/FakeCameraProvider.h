#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/services/devicecamera/CameraProvider.h"

namespace eng {

/// A scripted set of cameras for tests: the devices it lists, which are capturing, and the frames a
/// test pushes (kept only while that camera captures; a stopped camera drops its frame).
class FakeCameraProvider final : public ICameraProvider {
public:
    explicit FakeCameraProvider(std::vector<WebCamDevice> devices = {}) : _devices(std::move(devices)) {}

    std::vector<WebCamDevice> devices() const override { return _devices; }
    void StartCapture(const std::string& device) override;
    void StopCapture(const std::string& device) override;
    const CameraFrame* LatestFrame(const std::string& device) const override;

    bool isCapturing(const std::string& device) const;
    /// The camera's next image; ignored while it does not capture. A size below 1 or a pixel count
    /// other than width × height raises ArgumentError.
    void PushFrame(const std::string& device, int width, int height, std::vector<Color32> pixels);

private:
    std::vector<WebCamDevice> _devices;
    std::map<std::string, CameraFrame> _capturing;
    std::uint64_t _serial = 0;
};

}  // namespace eng
