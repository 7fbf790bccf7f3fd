#pragma once

#include <string>

#include "camera/CameraUtils.h"
#include "camera/ExtensionBase.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace camera {

class MaterialBlit;

/// The effect of a transition, each backed by its own shader (see RegisterCameraShaders): 0 fade,
/// 1 iris, 2 wipe (a direction), 3 and 4 blinds from one or both sides (a side and a blind count),
/// 5 a mask texture (with an edge smoothing).
enum class TransitionKind : int { Fade = 0, Iris = 1, Wipe = 2, Blinds = 3, Shutters = 4, Mask = 5 };

/// Full-screen enter and exit transitions over the camera image, drawn by a MaterialBlit it adds to
/// its object: the enter transition uncovers the screen (step 1 → 0, then the blit is disabled), the
/// exit transition covers it (0 → 1, the blit stays enabled until Clear). Starting a transition stops
/// the running one without its end callbacks.
class TransitionsFX : public ExtensionBase {
    ENG_COMPONENT(TransitionsFX, ExtensionBase)
public:
    eng::Delegate<> OnTransitionEnterStarted;
    eng::Delegate<> OnTransitionEnterEnded;
    eng::Delegate<> OnTransitionExitStarted;
    eng::Delegate<> OnTransitionExitEnded;
    eng::Delegate<> OnTransitionStarted;
    eng::Delegate<> OnTransitionEnded;

    TransitionKind transitionKindEnter = TransitionKind::Fade;
    float durationEnter = 0.5f;
    float delayEnter = 0.0f;
    EaseType easeTypeEnter = EaseType::EaseOut;
    eng::Color backgroundColorEnter = eng::Color::black();
    int sideEnter = 0;
    int directionEnter = 0;
    int blindsEnter = 16;
    eng::Ref<eng::Texture2D> textureEnter;
    float textureSmoothingEnter = 0.2f;

    TransitionKind transitionKindExit = TransitionKind::Fade;
    float durationExit = 0.5f;
    float delayExit = 0.0f;
    EaseType easeTypeExit = EaseType::EaseOut;
    eng::Color backgroundColorExit = eng::Color::black();
    int sideExit = 0;
    int directionExit = 0;
    int blindsExit = 16;
    eng::Ref<eng::Texture2D> textureExit;
    float textureSmoothingExit = 0.2f;

    /// The scene starts fully covered by the enter effect.
    bool startSceneOnEnterState = true;
    /// Transitions (and their delays) run on unscaled real time.
    bool ignoreTimeScale = true;

    ENG_FIELDS(transitionKindEnter, durationEnter, delayEnter, easeTypeEnter, backgroundColorEnter, sideEnter,
               directionEnter, blindsEnter, textureEnter, textureSmoothingEnter, transitionKindExit,
               durationExit, delayExit, easeTypeExit, backgroundColorExit, sideExit, directionExit,
               blindsExit, textureExit, textureSmoothingExit, startSceneOnEnterState, ignoreTimeScale)

    /// The transitions on the rig's object, recorded; raises ScriptError when it has none.
    static eng::Ref<TransitionsFX> Instance();

    void TransitionEnter();
    void TransitionExit();
    /// Warns and does nothing while the enter material is missing; warns and leaves the blit disabled
    /// when the material passed is missing.
    void Transition(eng::Ref<eng::Material> material, EaseType ease, float duration, float delay,
                    float startValue, float endValue);
    /// Makes a new material for a side whose kind changed.
    void UpdateTransitionsShaders();
    /// Writes each kind's settings to its material.
    void UpdateTransitionsProperties();
    void UpdateTransitionsColor();
    /// Shows the plain camera image.
    void Clear();

    float Step() const { return _step; }
    eng::Ref<eng::Material> EnterMaterial() const { return _enterMaterial; }
    eng::Ref<eng::Material> ExitMaterial() const { return _exitMaterial; }
    eng::Ref<MaterialBlit> Blit() const { return _blit; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    eng::Routine TransitionRoutine(eng::Ref<eng::Material> material, EaseType ease, float duration,
                                   float delay, float startValue, float endValue);
    void WriteStep(eng::Material& material);
    eng::Ref<eng::Material> MakeMaterial(TransitionKind kind, std::string& previousName,
                                         eng::Ref<eng::Material> current);

    eng::Coroutine _routine;
    float _step = 0.0f;
    eng::Ref<eng::Material> _enterMaterial;
    eng::Ref<eng::Material> _exitMaterial;
    eng::Ref<MaterialBlit> _blit;
    int _stepId = 0;
    int _backgroundColorId = 0;
    int _directionId = 0;
    int _blindsId = 0;
    int _maskId = 0;
    int _smoothingId = 0;
    std::string _previousEnterShaderName;
    std::string _previousExitShaderName;
};

}  // namespace camera
