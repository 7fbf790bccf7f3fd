#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// Renders an orthographic camera at a fixed low height and shows the image enlarged by a whole
/// number, centred with bars, so each game pixel is an exact square block of screen pixels. The scale
/// is at least 1: on a screen shorter than targetHeight the image would be taller than the screen, so
/// only its middle screen-height rows are rendered and shown. Laid out at start and again whenever the
/// screen size changes.
class PixelPerfectUpscaler : public eng::MonoBehaviour {
    ENG_COMPONENT(PixelPerfectUpscaler, eng::MonoBehaviour)
public:
    int targetHeight = 640;
    int pixelsPerUnit = 16;
    ENG_FIELDS(targetHeight, pixelsPerUnit)

    /// Computes the sizes, the camera's orthographic size and its viewport from the screen size.
    void Layout();

    int renderWidth() const { return _renderWidth; }
    int renderHeight() const { return _renderHeight; }
    int outputWidth() const { return _outputWidth; }
    int outputHeight() const { return _outputHeight; }
    int scale() const { return _scale; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;

private:
    int _renderWidth = 0;
    int _renderHeight = 0;
    int _outputWidth = 0;
    int _outputHeight = 0;
    int _scale = 1;
    int _screenWidth = 0;
    int _screenHeight = 0;
    eng::Ref<eng::Camera> _targetCamera;
};

}  // namespace camera
