#pragma once

#include <vector>

#include "camera/effects/CrtEffectProfile.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// The old-television look: each rendered frame copies the camera image into the shared ping-pong
/// pair, runs the profile's enabled passes from one target into the other and copies the result out;
/// each frame it lets the passes advance their animation. When every pass turns bytes through tables
/// (Graphics::BlitChain) they are drawn as one, straight from the camera's image into the destination. It can
/// also fit targetCamera's viewport to a fixed aspect ratio with bars (at start and whenever the screen size
/// changes).
class RetroCamera : public eng::MonoBehaviour {
    ENG_COMPONENT(RetroCamera, eng::MonoBehaviour)
public:
    /// None: the image is copied unchanged.
    eng::Ref<CrtEffectProfile> profile;
    eng::Ref<eng::Camera> targetCamera;
    bool keepAspect = false;
    eng::Vector2 aspect{4.0f, 3.0f};
    /// Hold the animation while the time scale is 0.
    bool pauseWithTimeScale = false;
    ENG_FIELDS(profile, targetCamera, keepAspect, aspect, pauseWithTimeScale)

    eng::Ref<CrtEffectProfile> Profile() const { return profile; }
    void SetProfile(eng::Ref<CrtEffectProfile> value) { profile = std::move(value); }
    eng::Vector2 Aspect() const { return aspect; }
    void SetAspect(const eng::Vector2& value) { aspect = value; }

    /// Fits targetCamera's viewport: the whole screen without keepAspect, else the largest centred
    /// rectangle of `aspect`.
    void FitViewport();

protected:
    void Start() override;
    void Update() override;
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;

private:
    int _screenWidth = 0;
    int _screenHeight = 0;
    std::vector<eng::BlitStep> _steps;  // this frame's blits, reused
};

}  // namespace camera
