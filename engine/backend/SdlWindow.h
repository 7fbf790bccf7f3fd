#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Presenter.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace eng {

class Engine;
class SdlEventConsumer;

namespace raster {
class Framebuffer;
}

/// The game's window: shows the back buffer at a whole-number scale, centred with black borders, and
/// pumps SDL's events. It owns SDL's video for as long as it is open; everything runs on the calling
/// (main) thread.
class SdlWindow {
public:
    /// How frames reach the screen.
    enum class Presentation { Accelerated, Software };

    /// Windows are never wider or taller than this many pixels; a larger scale is lowered to fit.
    static constexpr int kMaxSide = 16384;

    /// Starts SDL's video and opens a resizable window of the back-buffer size × scale (scale ≥ 1) with
    /// vsync, an accelerated renderer when one works, else the software renderer. When video cannot
    /// start or no window opens, logs one information line saying why, releases what it started and
    /// returns null.
    static std::unique_ptr<SdlWindow> Open(int bufferWidth, int bufferHeight, int scale,
                                           const std::string& title);
    /// Releases the texture, renderer and window, then SDL's video (and SDL itself when nothing else
    /// of it is still running).
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Drains SDL's event queue: quit and window close ask the engine to quit, focus changes are reported
    /// to it, a resize lays the picture out again, and the input events go to the consumer (may be null)
    /// unchanged and in order, followed by its OnEventsPumped.
    void PumpEvents(Engine& engine, SdlEventConsumer* consumer);
    /// Shows the back buffer (rows bottom-up) and presents; an empty buffer leaves the window black.
    void Present(const raster::Framebuffer& screen);

    /// The layout of the last present or resize, for mapping window positions to screen positions.
    const Presenter& presenter() const { return _presenter; }
    int requestedScale() const { return _scale; }
    /// The window's size in pixels.
    int width() const { return _width; }
    int height() const { return _height; }
    /// SDL's id of the window, which its window events carry.
    std::uint32_t id() const { return _id; }
    Presentation presentation() const { return _presentation; }
    int framesPresented() const { return _framesPresented; }

    /// Reads the window's picture back as RGBA8, top row first, with the size of the renderer's output.
    /// For checks of the software path; an accelerated renderer may not keep a presented frame.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

private:
    SdlWindow() = default;
    void UpdateLayout(int bufferWidth, int bufferHeight);
    bool UploadFrame(const raster::Framebuffer& screen);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureWidth = 0;
    int _textureHeight = 0;
    bool _textureFailed = false;
    std::uint32_t _id = 0;
    int _scale = 1;
    int _width = 0;
    int _height = 0;
    Presentation _presentation = Presentation::Software;
    Presenter _presenter;
    int _framesPresented = 0;
    /// The pointer visibility last given to SDL (it shows the pointer at start).
    bool _cursorShown = true;
};

}  // namespace eng
