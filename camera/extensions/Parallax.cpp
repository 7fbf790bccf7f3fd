/*
 * Moves and zooms a set of layer cameras in proportion to the main camera, using one speed per
 * layer. Awake places the marked objects, stores each layer camera's transform and starting speed,
 * and registers the post-move step. PostMove then reads the current speeds on each call.
 * ToggleParallax starts a routine that changes those same speeds over time, so its effect becomes
 * visible through PostMove.
 */
#include "camera/extensions/Parallax.h"

#include <array>

#include "camera/Lensrig2D.h"
#include "camera/extensions/ParallaxLayer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace camera {

void Parallax::Awake() {
    ExtensionBase::Awake();
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    // Placement rewrites object positions, so it is kept to play mode. It must run once only: at
    // speed 0.5 an offset of 10 becomes 5, and a second run would make it 2.5.
    if (eng::Application::isPlaying()) PlaceMarkedObjects();
    for (ParallaxLayerSettings& layer : parallaxLayers) {
        if (layer.parallaxCamera != nullptr) layer.cameraTransform = layer.parallaxCamera->transform();
    }
    _initialSpeeds.clear();
    // These are the speeds ToggleParallax returns to, so they are recorded before any routine can
    // change them.
    for (const ParallaxLayerSettings& layer : parallaxLayers) _initialSpeeds.push_back(layer.speed);
    _awoken = true;
    if (const eng::Ref<eng::Camera> camera = rig->TargetCamera(); camera != nullptr) {
        _initialOrthographicSize = camera->orthographicSize();
        // The step is still registered below, but PostMove returns early while the component is
        // disabled.
        if (!camera->orthographic()) SetEnabled(false);
    }
    rig->AddPostMoveStep(eng::Ref<IPostMoveStep>(this));
}

void Parallax::OnDestroy() {
    ExtensionBase::OnDestroy();
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    rig->RemovePostMoveStep(eng::Ref<IPostMoveStep>(this));
}

void Parallax::PlaceMarkedObjects() {
    // Engine layer → index of the layer that owns it; a later layer wins.
    std::array<int, 32> owner{};
    // Index 0 is a real parallax layer, so -1 marks an engine layer that none owns.
    owner.fill(-1);
    for (int bit = 0; bit < 32; ++bit) {
        for (std::size_t i = 0; i < parallaxLayers.size(); ++i) {
            if ((static_cast<unsigned>(parallaxLayers[i].layerMask.value) & (1u << bit)) != 0)
                owner[static_cast<std::size_t>(bit)] = static_cast<int>(i);
        }
    }
    for (const eng::Ref<ParallaxLayer>& marked : eng::Object::FindObjectsOfType<ParallaxLayer>()) {
        const int engineLayer = marked->gameObject()->layer();
        if (engineLayer < 0 || engineLayer >= 32) continue;
        const int index = owner[static_cast<std::size_t>(engineLayer)];
        if (index < 0) continue;
        const float speed = parallaxLayers[static_cast<std::size_t>(index)].speed;
        const eng::Ref<eng::Transform> t = marked->transform();
        const eng::Vector3 p = t->position() - rootPosition;
        // Scaling the offset by the speed matches what PostMove does to the camera. An object 10
        // from the root at speed 0.5 moves to 5, where the layer camera stands when the main
        // camera is at 10. Depth is kept.
        t->SetPosition(rootPosition + fromHVD(horizontalOf(p) * speed, verticalOf(p) * speed, depthOf(p)));
    }
}

void Parallax::PostMove(float) {
    if (!enabled()) return;
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) return;
    const eng::Ref<eng::Camera> main = rig->TargetCamera();
    if (main == nullptr) return;
    const eng::Vector3 m = cachedTransform->position() - rootPosition;
    const eng::Rect rect = main->rect();
    const float mainSize = main->orthographicSize();
    for (ParallaxLayerSettings& layer : parallaxLayers) {
        // The transform is taken only in Awake, so a layer camera assigned later is skipped.
        if (layer.cameraTransform == nullptr || layer.parallaxCamera == nullptr) continue;
        layer.parallaxCamera->SetRect(rect);
        // With the axis switched off the factor is 1, and the layer camera moves exactly with the
        // main one.
        const float h = horizontalOf(m) * (parallaxHorizontal ? layer.speed : 1.0f);
        const float v = verticalOf(m) * (parallaxVertical ? layer.speed : 1.0f);
        layer.cameraTransform->SetPosition(rootPosition + fromHVD(h, v, depthOf(m)));
        if (parallaxZoom) {
            // Only the change since waking is scaled: from 5 to 7 at speed 0.5 gives a layer size
            // of 6.
            layer.parallaxCamera->SetOrthographicSize(_initialOrthographicSize +
                                                      (mainSize - _initialOrthographicSize) * layer.speed);
        }
    }
}

void Parallax::SetLayerCamerasRect(const eng::Rect& rect) {
    for (ParallaxLayerSettings& layer : parallaxLayers) {
        if (layer.cameraTransform == nullptr || layer.parallaxCamera == nullptr) continue;
        layer.parallaxCamera->SetRect(rect);
    }
}

void Parallax::ToggleParallax(bool enable, float duration, EaseType easeType) {
    if (!_awoken) return;
    StopCoroutine(_speedRoutine);
    _speedRoutine = {};
    _speedRoutine = StartCoroutine(SpeedRoutine(enable, duration, easeType));
}

eng::Routine Parallax::SpeedRoutine(bool enable, float duration, EaseType easeType) {
    std::vector<float> start;
    // Starting from the current speeds lets a toggle that interrupts another continue without a
    // jump.
    for (const ParallaxLayerSettings& layer : parallaxLayers) start.push_back(layer.speed);
    float t = 0.0f;
    do {
        Lensrig2D* rig = RigPointer();
        if (rig == nullptr) break;
        // A duration of 0 or less lands at once (and never divides a zero step by zero).
        t = duration > 0.0f ? t + rig->DeltaTime() / duration : 1.1f;
        // The layer list is public and may change size between steps, so both lengths are checked.
        for (std::size_t i = 0; i < parallaxLayers.size() && i < start.size(); ++i) {
            // A layer with no recorded starting speed goes to 1 in either direction.
            const float goal = enable && i < _initialSpeeds.size() ? _initialSpeeds[i] : 1.0f;
            parallaxLayers[i].speed = CameraUtils::EaseFromTo(easeType, start[i], goal, t);
        }
        // Waits on the rig's own step, so the speeds change once per step by its DeltaTime: 0.02 s
        // of a 2 s duration adds 0.01 to t.
        co_yield rig->GetStepWait();
    } while (t <= 1.0f);
    _speedRoutine = {};
}

}  // namespace camera
