/*
 * Turns the last composited back buffer into a PNG file or a texture, reading it through
 * RenderSystem::screen() on each call.
 */
#include "engine/render/ScreenCapture.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/runtime/Format.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/raster/Png.h"

namespace eng {

bool ScreenCapture::CaptureScreenshot(const std::string& path) {
    const raster::Framebuffer& screen = RenderSystem::screen();
    // An empty buffer has no pixels to encode, so it gets its own message before any file is
    // written.
    if (screen.width() <= 0 || screen.height() <= 0) {
        Debug::LogError(Format("Cannot write the screenshot \"{0}\": nothing has been drawn", path));
        return false;
    }
    if (!raster::WritePng(screen, path)) {
        Debug::LogError(Format("Cannot write the screenshot \"{0}\"", path));
        return false;
    }
    return true;
}

Ref<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    const raster::Framebuffer& screen = RenderSystem::screen();
    // With nothing drawn the size is raised to 1 × 1, and the pixel assignment is skipped because
    // the sizes would differ.
    Ref<Texture2D> texture = Texture2D::Create(std::max(screen.width(), 1), std::max(screen.height(), 1));
    if (screen.width() > 0 && screen.height() > 0) texture->rawDataForWrite() = screen.pixels();
    return texture;
}

}  // namespace eng
