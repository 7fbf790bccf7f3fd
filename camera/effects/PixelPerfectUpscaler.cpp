#include "camera/effects/PixelPerfectUpscaler.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/math/Rect.h"
#include "engine/render/targets/Graphics.h"

namespace camera {

void PixelPerfectUpscaler::Awake() { _targetCamera = GetComponent<eng::Camera>(); }

void PixelPerfectUpscaler::Start() { Layout(); }

void PixelPerfectUpscaler::Update() {
    if (eng::Screen::width() != _screenWidth || eng::Screen::height() != _screenHeight) Layout();
}

void PixelPerfectUpscaler::Layout() {
    _screenWidth = eng::Screen::width();
    _screenHeight = eng::Screen::height();
    _renderHeight = std::max(1, targetHeight);
    int visibleHeight = targetHeight;
    // At least 1: a screen shorter than the target would otherwise divide by zero below.
    _scale = std::max(1, _screenHeight / _renderHeight);
    if (_screenHeight > 0 && _screenHeight < _renderHeight) {
        // Taller than the screen: only the middle screen-height rows are shown, still one screen pixel
        // a game pixel, so the camera sees that much of the view and the low image is that high.
        _renderHeight = _screenHeight;
        visibleHeight = _screenHeight;
    }
    if (_targetCamera != nullptr)
        _targetCamera->SetOrthographicSize(static_cast<float>(visibleHeight / 2) /
                                           static_cast<float>(pixelsPerUnit));
    _outputHeight = _renderHeight * _scale;
    _renderWidth = std::max(1, _screenWidth / _scale);
    _outputWidth = _renderWidth * _scale;
    if (_targetCamera == nullptr || _screenWidth <= 0 || _screenHeight <= 0) return;
    eng::Rect rect = _targetCamera->rect();
    rect.width = static_cast<float>(_outputWidth) / static_cast<float>(_screenWidth);
    rect.height = static_cast<float>(_outputHeight) / static_cast<float>(_screenHeight);
    rect.x = (1.0f - rect.width) * 0.5f;
    rect.y = (1.0f - rect.height) * 0.5f;
    _targetCamera->SetRect(rect);
}

void PixelPerfectUpscaler::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                         eng::Ref<eng::RenderTexture> destination) {
    const eng::Ref<eng::RenderTexture> low =
        eng::RenderTexture::GetTemporary(_renderWidth, _renderHeight, -1);
    low->SetFilterMode(eng::FilterMode::Point);
    source->SetFilterMode(eng::FilterMode::Point);
    eng::Graphics::Blit(source, low);
    eng::Graphics::Blit(low, destination);
    eng::RenderTexture::ReleaseTemporary(low);
}

}  // namespace camera
