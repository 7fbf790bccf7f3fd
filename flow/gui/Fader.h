#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "foundation/EventRecords.h"
#include "foundation/IEventListener.h"

namespace eng {
class CanvasGroup;
class Image;
}  // namespace eng

namespace flow {

/// A full-screen canvas group (with an Image on the same object) that fades on request: a fade-out
/// record covers the screen up to the group's authored alpha, a fade-in record uncovers it, a fade
/// record goes to its own target (-1 for the authored alpha). Idle at alpha 0 with the image off and
/// raycasts let through; while fading, and at any alpha but 0, it shows the image and blocks input.
class Fader : public eng::MonoBehaviour,
              public foundation::IEventListener<foundation::SWFadeEvent>,
              public foundation::IEventListener<foundation::SWFadeInEvent>,
              public foundation::IEventListener<foundation::SWFadeOutEvent> {
    ENG_COMPONENT(Fader, eng::MonoBehaviour)
public:
    /// Duration of the fades started by the fade-in and fade-out records, whatever they carry.
    float Duration = 0.2f;
    /// Advance fades on unscaled time, so they run while the game is paused.
    bool Unscaled = true;
    ENG_FIELDS(Duration, Unscaled)

    void OnEvent(foundation::SWFadeEvent record) override;
    void OnEvent(foundation::SWFadeInEvent record) override;
    void OnEvent(foundation::SWFadeOutEvent record) override;

protected:
    void Start() override;
    /// Caches the group and image, remembers the authored alpha, starts transparent with the image off.
    virtual void Initialization();
    void Update() override;
    /// Sets the target alpha and ends the fade; at alpha 0 the fader lets input through again.
    virtual void StopFading();
    virtual void DisableFader();
    virtual void EnableFader();
    void OnEnable() override;
    void OnDisable() override;

    eng::Ref<eng::CanvasGroup> _canvasGroup;
    eng::Ref<eng::Image> _image;
    float _currentTargetAlpha = 0.0f;
    float _currentDuration = 0.0f;
    bool _fading = false;
    float _fadeTimer = 0.0f;
    float _initialAlpha = 0.0f;

private:
    void BeginFade(float targetAlpha, float duration);
};

}  // namespace flow
