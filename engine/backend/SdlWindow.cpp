/*
 * Opens a window through SDL, drains its event queue and copies finished frames onto it. Open
 * builds the object step by step and returns null at the first failure, so a caller that gets a
 * window has a renderer too. PumpEvents and Present share the presenter's layout: a resize changes
 * the window side of it, a new back-buffer size the picture side, and both go through
 * UpdateLayout. The texture is made on demand by UploadFrame, kept between frames, and dropped
 * when the buffer size changes or the render device is reset.
 */
#include "engine/backend/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/backend/SdlEventConsumer.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Cursor.h"
#include "engine/render/raster/Framebuffer.h"

namespace eng {

namespace {

// Keyboard and text, mouse and wheel, joysticks, controllers, fingers and gestures: the event types
// from SDL_KEYDOWN up to (not including) the clipboard's.
bool IsInputEvent(std::uint32_t type) { return type >= SDL_KEYDOWN && type < SDL_CLIPBOARDUPDATE; }

// Video stops; SDL itself too unless another part of the engine (the audio device) still uses it.
void StopVideo() {
    // SDL counts starts per subsystem, so this gives back only one start. SDL_Quit ignores those
    // counts and shuts everything down, which is why it waits until SDL_WasInit reports nothing
    // left.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// SDL_GetError holds the latest error, so call this right after the failing SDL call and before
// any cleanup that could replace the text.
void LogHeadless(const std::string& why) {
    Debug::Log("Display: " + why + " (" + SDL_GetError() + "); running headless");
}

// Three tries, best first: accelerated with vsync, software with vsync, then software without it
// in case the vsync request is what failed. `presentation` is already Software before the second
// try, so it fits either software result.
SDL_Renderer* CreateRenderer(SDL_Window* window, SdlWindow::Presentation& presentation) {
    if (SDL_Renderer* accelerated =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
        presentation = SdlWindow::Presentation::Accelerated;
        return accelerated;
    }
    presentation = SdlWindow::Presentation::Software;
    if (SDL_Renderer* software =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC)) {
        return software;
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(int bufferWidth, int bufferHeight, int scale,
                                           const std::string& title) {
    bufferWidth = std::max(bufferWidth, 1);
    bufferHeight = std::max(bufferHeight, 1);
    // Integer division gives the largest scale that fits: for a 320x180 buffer 16384 / 320 = 51,
    // so a scale of 60 becomes 51. The max with 1 keeps the upper bound from falling below the
    // lower one, which std::clamp requires.
    scale = std::clamp(scale, 1, std::max(kMaxSide / std::max(bufferWidth, bufferHeight), 1));

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogHeadless("video could not start");
        return nullptr;
    }
    // SDL falls back to its off-screen driver when no display answers. Its windows show nothing, and a
    // headless run already renders off-screen.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && SDL_strcmp(driver, "offscreen") == 0) {
        // No SdlWindow exists yet to do this in its destructor, so video is stopped by hand.
        StopVideo();
        Debug::Log("Display: none found (only off-screen video started); running headless");
        return nullptr;
    }
    // From here on the destructor releases whatever was made, video included.
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    self->_scale = scale;
    self->_width = bufferWidth * scale;
    self->_height = bufferHeight * scale;
    self->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     self->_width, self->_height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (self->_window == nullptr) {
        LogHeadless("no window could open");
        return nullptr;
    }
    self->_renderer = CreateRenderer(self->_window, self->_presentation);
    if (self->_renderer == nullptr) {
        LogHeadless("the window has no renderer");
        return nullptr;
    }
    self->_id = SDL_GetWindowID(self->_window);
    // The window manager may have given another size than asked for.
    SDL_GetWindowSize(self->_window, &self->_width, &self->_height);
    self->UpdateLayout(bufferWidth, bufferHeight);
    return self;
}

// Order matters: a texture belongs to its renderer, and a renderer draws to its window. The null
// checks cover an object that Open gave up on halfway.
SdlWindow::~SdlWindow() {
    if (_texture != nullptr) SDL_DestroyTexture(_texture);
    if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
    if (_window != nullptr) SDL_DestroyWindow(_window);
    StopVideo();
}

void SdlWindow::PumpEvents(Engine& engine, SdlEventConsumer* consumer) {
    // SDL hears about the pointer only when its visibility differs from the last value sent; a
    // change made after this point waits for the next pump.
    if (Cursor::visible() != _cursorShown) {
        _cursorShown = Cursor::visible();
        SDL_ShowCursor(_cursorShown ? SDL_ENABLE : SDL_DISABLE);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            engine.RequestQuit();
        } else if (event.type == SDL_WINDOWEVENT) {
            if (event.window.windowID != _id) continue;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    engine.RequestQuit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine.ReportFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine.ReportFocus(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    _width = event.window.data1;
                    _height = event.window.data2;
                    UpdateLayout(_presenter.bufferWidth(), _presenter.bufferHeight());
                    break;
                default:
                    break;
            }
        } else if (event.type == SDL_RENDER_DEVICE_RESET) {
            // The texture went with the device; the next present makes a new one.
            if (_texture != nullptr) SDL_DestroyTexture(_texture);
            // Clearing the pointer sends UploadFrame down its creation path though the size is
            // unchanged, and clearing the flag allows a new try after an earlier failure.
            _texture = nullptr;
            _textureFailed = false;
        } else if (IsInputEvent(event.type) && consumer != nullptr) {
            consumer->OnSdlEvent(event);
        }
    }
    // Runs once the queue is drained, even if it was empty, so focus changes from this pump have
    // already been reported to the engine.
    if (consumer != nullptr) consumer->OnEventsPumped();
}

void SdlWindow::UpdateLayout(int bufferWidth, int bufferHeight) {
    _presenter.Layout(bufferWidth, bufferHeight, _width, _height, _scale);
}

bool SdlWindow::UploadFrame(const raster::Framebuffer& screen) {
    const int width = screen.width();
    const int height = screen.height();
    if (width <= 0 || height <= 0) return false;
    if (width != _textureWidth || height != _textureHeight) {
        if (_texture != nullptr) SDL_DestroyTexture(_texture);
        _texture = nullptr;
        _textureFailed = false;
        _textureWidth = width;
        _textureHeight = height;
    }
    // A texture that failed at this size is not asked for again every frame.
    if (_textureFailed) return false;
    if (_texture == nullptr) {
        // RGBA32 names the byte order R, G, B, A in memory, which is the framebuffer's.
        _texture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (_texture == nullptr) {
            _textureFailed = true;
            Debug::LogWarning(std::string("Display: no texture for the back buffer (") + SDL_GetError() +
                              ")");
            return false;
        }
        // Opaque, and whole pixels at any scale.
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(_texture, SDL_ScaleModeNearest);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(_texture, nullptr, &pixels, &pitch) != 0) return false;
    // Our rows run bottom-up, the texture's top-down.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::uint8_t* source = screen.pixels().data();
    auto* target = static_cast<std::uint8_t*>(pixels);
    for (int row = 0; row < height; ++row) {
        // With height 180, target row 0 takes source row 179 and target row 179 takes source row
        // 0. The target advances by pitch because SDL may pad its rows; the source is packed at
        // width * 4 bytes.
        std::memcpy(target + static_cast<std::ptrdiff_t>(row) * pitch,
                    source + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
    }
    SDL_UnlockTexture(_texture);
    return true;
}

void SdlWindow::Present(const raster::Framebuffer& screen) {
    if (screen.width() > 0 && screen.height() > 0 &&
        (screen.width() != _presenter.bufferWidth() || screen.height() != _presenter.bufferHeight())) {
        UpdateLayout(screen.width(), screen.height());
    }
    // The clear paints the borders, and it is all that shows when UploadFrame returns false.
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    if (UploadFrame(screen)) {
        const SDL_Rect target{_presenter.offsetX(), _presenter.offsetY(), _presenter.pictureWidth(),
                              _presenter.pictureHeight()};
        SDL_RenderCopy(_renderer, _texture, nullptr, &target);
    }
    SDL_RenderPresent(_renderer);
    ++_framesPresented;
}

bool SdlWindow::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    width = 0;
    height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    // Widened before multiplying so that a large size does not overflow int. If the read below
    // fails, the buffer keeps this size and width and height stay set.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

}  // namespace eng
