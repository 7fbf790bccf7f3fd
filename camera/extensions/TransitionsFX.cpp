/*
 * Plays full-screen transitions by animating one step value on a material that a MaterialBlit
 * draws. The enter transition runs the step from 1 to 0 and uncovers the scene; the exit
 * transition runs it from 0 to 1 and leaves the screen covered. Awake looks up the property ids,
 * then builds one material per direction and fills in its settings, and Transition runs a single
 * routine that drives the step and raises the events. Both directions share _step, _blit and
 * _routine, so starting one replaces the other.
 */
#include "camera/extensions/TransitionsFX.h"

#include "camera/Lensrig2D.h"
#include "camera/MaterialBlit.h"
#include "camera/effects/CameraEffectNames.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"

namespace camera {
namespace {

eng::Pinned<TransitionsFX>& InstanceSlot() {
    static eng::StaticState<eng::Pinned<TransitionsFX>> instance;
    return instance.get();
}

// A kind outside the table gives an empty name instead of reading past its end.
const char* KindName(TransitionKind kind) {
    const int index = static_cast<int>(kind);
    return index >= 0 && index < names::kTransitionKindCount ? names::kTransitionKindNames[index] : "";
}

}  // namespace

// Looks on the rig's own object and not across the scene, so the component has to sit beside
// Lensrig2D to be found here.
eng::Ref<TransitionsFX> TransitionsFX::Instance() {
    eng::Pinned<TransitionsFX>& slot = InstanceSlot();
    if (!slot.IsAlive()) {
        const eng::Ref<TransitionsFX> found = Lensrig2D::Instance()->GetComponent<TransitionsFX>();
        if (found == nullptr) throw eng::ScriptError(names::kNoTransitionsOnRig);
        slot = eng::Pinned<TransitionsFX>(found);
    }
    return slot.ref();
}

void TransitionsFX::Awake() {
    ExtensionBase::Awake();
    InstanceSlot() = eng::Pinned<TransitionsFX>(this);
    _stepId = eng::Shader::PropertyToID(names::kStepProperty);
    _backgroundColorId = eng::Shader::PropertyToID(names::kBackgroundColorProperty);
    _directionId = eng::Shader::PropertyToID(names::kDirectionProperty);
    _blindsId = eng::Shader::PropertyToID(names::kBlindsProperty);
    _maskId = eng::Shader::PropertyToID(names::kMaskTextureProperty);
    _smoothingId = eng::Shader::PropertyToID(names::kSmoothingProperty);
    _blit = gameObject()->AddComponent<MaterialBlit>();
    _blit->SetEnabled(false);
    // The order matters: the property ids must be known and the materials must exist before the
    // settings and colours can be written to them.
    UpdateTransitionsShaders();
    UpdateTransitionsProperties();
    UpdateTransitionsColor();
    // Shows the enter transition's first image, step 1, right away, so the scene stays covered
    // until TransitionEnter is called.
    if (startSceneOnEnterState && _enterMaterial != nullptr) {
        _step = 1.0f;
        _blit->material = _enterMaterial;
        WriteStep(*_enterMaterial);
        _blit->SetEnabled(true);
    }
}

// The two materials are created by this class in MakeMaterial, so it has to destroy them as well.
void TransitionsFX::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (_enterMaterial != nullptr) eng::Object::Destroy(_enterMaterial);
    if (_exitMaterial != nullptr) eng::Object::Destroy(_exitMaterial);
}

void TransitionsFX::TransitionEnter() {
    Transition(_enterMaterial, easeTypeEnter, durationEnter, delayEnter, 1.0f, 0.0f);
}

void TransitionsFX::TransitionExit() {
    Transition(_exitMaterial, easeTypeExit, durationExit, delayExit, 0.0f, 1.0f);
}

void TransitionsFX::Transition(eng::Ref<eng::Material> material, EaseType ease, float duration, float delay,
                               float startValue, float endValue) {
    // The enter material stands for the whole setup, so an exit transition is refused too when it
    // is missing.
    if (_enterMaterial == nullptr) {
        eng::Debug::LogWarning(names::kTransitionsNotSetUp, this);
        return;
    }
    if (material == nullptr) {
        // Covering the screen with nothing would leave it undefined: keep it uncovered.
        eng::Debug::LogWarning(names::kTransitionExitMissing, this);
        return;
    }
    // A transition cut short here raises none of its ended events, as those come after the loop in
    // the routine.
    StopCoroutine(_routine);
    _routine = {};
    _routine = StartCoroutine(TransitionRoutine(material, ease, duration, delay, startValue, endValue));
}

void TransitionsFX::WriteStep(eng::Material& material) { material.SetFloat(_stepId, _step); }

eng::Routine TransitionsFX::TransitionRoutine(eng::Ref<eng::Material> material, EaseType ease, float duration,
                                              float delay, float startValue, float endValue) {
    _blit->SetEnabled(true);
    _step = startValue;
    _blit->material = material;
    // The start value is written before the delay, so the screen holds the first image while
    // waiting. The started events are also raised before the delay, not after it.
    WriteStep(*material);
    // Exact comparison works because TransitionEnter and TransitionExit pass the literals 0 and 1
    // as end values.
    const bool entering = endValue == 0.0f;
    const bool exiting = endValue == 1.0f;
    if (entering) OnTransitionEnterStarted();
    if (exiting) OnTransitionExitStarted();
    OnTransitionStarted();
    if (delay > 0.0f) {
        if (ignoreTimeScale)
            co_yield eng::WaitForSecondsRealtime{delay};
        else
            co_yield eng::WaitForSeconds{delay};
    }
    float t = 0.0f;
    while (t <= 1.0f) {
        if (duration > 0.0f) {
            // On scaled time without a rig the delta is 0, so t stands still and the transition
            // waits.
            Lensrig2D* rig = RigPointer();
            const float dt =
                ignoreTimeScale ? eng::Time::unscaledDeltaTime() : (rig != nullptr ? rig->DeltaTime() : 0.0f);
            // With duration 0.5 and 0.2 seconds per frame t takes 0.4, 0.8 and 1.2, and the pass
            // that goes beyond 1 is the last.
            t += dt / duration;
        } else {
            // A duration of 0 or less lands at once (and never divides a zero step by zero).
            t = 1.1f;
        }
        _step = CameraUtils::EaseFromTo(ease, startValue, endValue, t);
        WriteStep(*material);
        co_yield nullptr;
    }
    // The last t can overshoot 1, so the exact end value is written before the ended events are
    // raised.
    _step = endValue;
    WriteStep(*material);
    if (entering) OnTransitionEnterEnded();
    if (exiting) OnTransitionExitEnded();
    OnTransitionEnded();
    // After an exit the blit stays on, as switching it off would show the scene again.
    if (entering) _blit->SetEnabled(false);
    _routine = {};
}

// Reuses the current material while the kind is unchanged. Otherwise the old one is destroyed even
// if no shader is found, so the caller must replace its reference with the result, which may be
// null.
eng::Ref<eng::Material> TransitionsFX::MakeMaterial(TransitionKind kind, std::string& previousName,
                                                    eng::Ref<eng::Material> current) {
    const std::string name = KindName(kind);
    if (name == previousName) return current;
    // Stored before the lookup, so a shader that was not found is not searched for again until the
    // kind changes.
    previousName = name;
    const eng::Ref<eng::Shader> shader =
        eng::Shader::Find(std::string(names::kTransitionShaderPrefix) + name);
    if (current != nullptr) eng::Object::Destroy(current);
    if (shader == nullptr) return nullptr;
    eng::Ref<eng::Material> material = eng::Material::Create(shader);
    material->SetHideFlags(eng::HideFlags::HideAndDontSave);
    return material;
}

// A changed kind yields a new material without the earlier settings, so
// UpdateTransitionsProperties and UpdateTransitionsColor have to follow, as they do in Awake.
void TransitionsFX::UpdateTransitionsShaders() {
    _enterMaterial = MakeMaterial(transitionKindEnter, _previousEnterShaderName, _enterMaterial);
    _exitMaterial = MakeMaterial(transitionKindExit, _previousExitShaderName, _exitMaterial);
}

// Writes just the properties that the chosen kind uses. Wipe's direction and the side of Blinds
// and Shutters go into the same shader property; kinds not listed get nothing here.
void TransitionsFX::UpdateTransitionsProperties() {
    const auto write = [this](eng::Material* material, TransitionKind kind, int direction, int side,
                              int blinds, const eng::Ref<eng::Texture2D>& texture, float smoothing) {
        if (material == nullptr) return;
        switch (kind) {
            case TransitionKind::Wipe:
                material->SetInt(_directionId, direction);
                break;
            case TransitionKind::Blinds:
            case TransitionKind::Shutters:
                material->SetInt(_directionId, side);
                material->SetInt(_blindsId, blinds);
                break;
            case TransitionKind::Mask:
                material->SetTexture(_maskId, texture);
                material->SetFloat(_smoothingId, smoothing);
                break;
            default:
                break;
        }
    };
    write(_enterMaterial.Get(), transitionKindEnter, directionEnter, sideEnter, blindsEnter, textureEnter,
          textureSmoothingEnter);
    write(_exitMaterial.Get(), transitionKindExit, directionExit, sideExit, blindsExit, textureExit,
          textureSmoothingExit);
}

void TransitionsFX::UpdateTransitionsColor() {
    if (_enterMaterial != nullptr) _enterMaterial->SetColor(_backgroundColorId, backgroundColorEnter);
    if (_exitMaterial != nullptr) _exitMaterial->SetColor(_backgroundColorId, backgroundColorExit);
}

// Hides the effect without stopping the routine: a running transition goes on and still raises its
// ended events. The null check covers calls made before Awake has added the blit.
void TransitionsFX::Clear() {
    if (_blit != nullptr) _blit->SetEnabled(false);
}

}  // namespace camera
