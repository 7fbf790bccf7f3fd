/*
 * Fits the camera's viewport to the wanted aspect, advances the profile's effects in Update and
 * applies the enabled ones to the image in OnRenderImage. Rendering has two stages: the passes
 * first run inside a Collect scope tied to _steps, then the steps are drawn as one chain by
 * BlitChain or, failing that, one at a time through the shared PingPongBuffers.
 */
#include "camera/effects/RetroCamera.h"

#include "camera/effects/PingPongBuffers.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/math/Rect.h"
#include "engine/render/targets/Graphics.h"

namespace camera {
namespace {

// A target that exists as an object but isn't created on the GPU counts as not fitting, so Fitted
// replaces it.
bool Fits(const eng::RenderTexture* target, const eng::RenderTexture& source) {
    return target != nullptr && target->IsCreated() && target->width() == source.width() &&
           target->height() == source.height() && target->depth() == source.depth();
}

/// A target of the source's size and depth bits, or the one given when it already fits. One that no
/// longer fits is released and destroyed first, so a resolution change leaks nothing.
eng::Ref<eng::RenderTexture> Fitted(eng::Ref<eng::RenderTexture> target, const eng::RenderTexture& source) {
    if (Fits(target.Get(), source)) return target;
    if (target.IsAlive()) {
        target->Release();
        eng::Object::DestroyImmediate(target);
    }
    eng::Ref<eng::RenderTexture> made =
        eng::RenderTexture::Create(source.width(), source.height(), source.depth());
    // These come before Create because the sample count and mip layout can't be changed once the
    // target is created.
    made->SetAntiAliasing(1);
    made->SetAnisoLevel(0);
    made->SetUseMipMap(false);
    made->SetFilterMode(eng::FilterMode::Bilinear);
    made->Create();
    return made;
}

}  // namespace

void RetroCamera::Start() { FitViewport(); }

void RetroCamera::FitViewport() {
    _screenWidth = eng::Screen::width();
    _screenHeight = eng::Screen::height();
    if (targetCamera == nullptr) return;
    if (!keepAspect) {
        targetCamera->SetRect(eng::Rect(0.0f, 0.0f, 1.0f, 1.0f));
        return;
    }
    const float width = static_cast<float>(_screenWidth);
    const float height = static_cast<float>(_screenHeight);
    // Above 1 the screen is wider than the wanted aspect and gets side bars: 1920 x 1080 at 4:3
    // gives about 1.33, so w is 1440 and x is 240. Below 1 the bars go above and below: 1080 x
    // 1920 at 4:3 gives h = 810 and y = 555.
    const float ratio = (width / height) / (aspect.x / aspect.y);
    if (ratio >= 1.0f) {
        const float w = height / aspect.y * aspect.x;
        targetCamera->SetPixelRect(eng::Rect((width - w) * 0.5f, 0.0f, w, height));
    } else {
        const float h = width / aspect.x * aspect.y;
        targetCamera->SetPixelRect(eng::Rect(0.0f, (height - h) * 0.5f, width, h));
    }
}

void RetroCamera::Update() {
    if (eng::Screen::width() != _screenWidth || eng::Screen::height() != _screenHeight) FitViewport();
    if (profile == nullptr) return;
    // Comes after the screen check, so a resize is still handled while paused. Only a time scale
    // of exactly 0 stops the effects; slow motion keeps them moving.
    if (pauseWithTimeScale && eng::Time::timeScale() == 0.0f) return;
    CrtEffectProfile& p = *profile;
    p.Scanlines().Update();
    p.Noise().Update();
    p.TwoTexture().Update();
    p.Texture().Update();
    p.PixelGrid().Update();
    p.ColorAdjust().Update();
    p.TextureOverlay().Update();
}

void RetroCamera::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                eng::Ref<eng::RenderTexture> destination) {
    if (profile == nullptr) {
        eng::Graphics::Blit(source, destination);
        return;
    }
    source->SetWrapMode(eng::TextureWrapMode::Repeat);
    // The result must be stored back, since Fitted may have destroyed the old target and returned
    // a new one.
    PingPongBuffers::SetSource(Fitted(PingPongBuffers::Source(), *source));
    PingPongBuffers::SetDestination(Fitted(PingPongBuffers::Destination(), *source));
    CrtEffectProfile& p = *profile;
    // This is the order in which the effects are layered, and it differs from the order in Update;
    // moving an entry changes the picture.
    CrtEffectSettings* const passes[] = {&p.Noise(),       &p.TwoTexture(), &p.Scanlines(),     &p.Texture(),
                                         &p.ColorAdjust(), &p.PixelGrid(),  &p.TextureOverlay()};
    {
        // The inner block ends this object's life before _steps is read below.
        const CrtEffectSettings::Collect collect(_steps);
        for (CrtEffectSettings* pass : passes)
            if (pass->enabled()) pass->Render(*source);
    }
    // With no steps, or when BlitChain returns false, the code below draws the image instead.
    if (!_steps.empty() && eng::Graphics::BlitChain(source, destination, _steps)) return;
    eng::Graphics::Blit(source, PingPongBuffers::Source());
    for (const eng::BlitStep& step : _steps) CrtEffectSettings::BlitAndSwap(step);
    // Source() is asked for again because the swaps in the loop change which target it names; with
    // no steps it is still the plain copy made above.
    eng::Graphics::Blit(PingPongBuffers::Source(), destination);
}

}  // namespace camera
