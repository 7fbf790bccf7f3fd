#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace eng {

class Texture2D;

/// Copies of the composited frame: cameras, canvases and immediate-mode GUI.
class ScreenCapture {
public:
    /// Writes the last composited frame as a PNG (top row first). A failure logs an error naming the path
    /// and returns false.
    static bool CaptureScreenshot(const std::string& path);
    /// The last composited frame as a new texture.
    static Ref<Texture2D> CaptureScreenshotAsTexture();
};

}  // namespace eng
