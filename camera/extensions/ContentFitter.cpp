/*
 * Derives the view size from a content rectangle and places that rectangle in whatever space the
 * screen leaves over. The rig asks for the size through the override step, and in FitAspect mode
 * that same step compares the settings with those of the previous step and starts a new layout
 * when one differs. A layout sets the boxed viewport first and shifts the projection at the end of
 * the frame. Both use the same pillar decision, which tells whether the free space lies at the
 * sides or above and below.
 */
#include "camera/extensions/ContentFitter.h"

#include <limits>

#include "camera/Lensrig2D.h"
#include "camera/effects/CameraEffectNames.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

namespace camera {

void ContentFitter::Awake() {
    ExtensionBase::Awake();
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    rig->AddSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

void ContentFitter::Start() { StartCoroutine(StartRoutine()); }

void ContentFitter::OnDestroy() {
    ExtensionBase::OnDestroy();
    // The background camera lives on an object of its own, so it has to be destroyed explicitly,
    // and before the early return for a missing rig.
    if (_backgroundCamera != nullptr) eng::Object::Destroy(_backgroundCamera->gameObject());
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    rig->RemoveSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

eng::Ref<eng::Camera> ContentFitter::Camera() const {
    // Rig() stores what it finds, so the const lookup goes through a copy of the handle.
    const eng::Ref<Lensrig2D> rig = const_cast<ContentFitter*>(this)->Rig();
    return rig == nullptr ? nullptr : rig->TargetCamera();
}

void ContentFitter::SetFitMode(ContentFitMode mode) {
    fitMode = mode;
    // Drops any alignment shift left in the projection by FitAspect, the only mode that uses one.
    if (const eng::Ref<eng::Camera> camera = Camera(); camera != nullptr) camera->ResetProjectionMatrix();
    if (mode == ContentFitMode::FitAspect) {
        // The height is the value that counts: with a height of 5 and an aspect of 2 the width
        // becomes 10, and the next line gives 5 again apart from rounding.
        contentWidth = contentHeight * contentAspect;
        contentHeight = contentWidth / contentAspect;
    }
}

void ContentFitter::SetUseBoxing(bool value) {
    useBoxing = value;
    // Takes effect without waiting for a size step. The next FitAspect step still finds the flag
    // changed and runs a full layout, which also updates the projection shift.
    ApplyBoxing(value);
}

void ContentFitter::SetContentHeight(float value) {
    contentHeight = value;
    contentWidth = contentAspect * value;
}

void ContentFitter::SetContentWidth(float value) {
    // The aspect must not be zero. A width of 16 at 16:9 gives a height of 9.
    contentHeight = value / contentAspect;
    contentWidth = value;
}

void ContentFitter::SetContentAspect(float value) {
    // The height stays and the width follows the new aspect.
    contentWidth = contentHeight * value;
    contentAspect = value;
}

float ContentFitter::ScreenAspect() {
    return static_cast<float>(eng::Screen::width()) / static_cast<float>(eng::Screen::height());
}

// The incoming size is passed through only when the component is disabled or there is no camera;
// otherwise the content alone decides.
float ContentFitter::OverrideSize(float, float size) {
    if (!enabled()) return size;
    const eng::Ref<eng::Camera> camera = Camera();
    if (camera == nullptr) return size;
    const float cameraAspect = camera->aspect();
    switch (fitMode) {
        case ContentFitMode::FitWidth:
            // The size is half the view's height: a width of 10 at a camera aspect of 2 needs a
            // height of 5, so 2.5 is returned.
            return contentWidth * 0.5f / cameraAspect;
        case ContentFitMode::FitHeight:
            return contentHeight * 0.5f;
        case ContentFitMode::FitAspect: {
            if (contentWidth != _lastWidth || contentHeight != _lastHeight || contentAspect != _lastAspect ||
                cameraAspect != _lastCameraAspect || verticalAlignment != _lastVerticalAlignment ||
                horizontalAlignment != _lastHorizontalAlignment || useBoxing != _lastBoxing) {
                // Must start before the values below are stored: Relayout compares useBoxing with
                // _lastBoxing, and storing first would make them equal and leave a boxing change
                // unapplied.
                StartCoroutine(Relayout());
            }
            _lastWidth = contentWidth;
            _lastHeight = contentHeight;
            _lastAspect = contentAspect;
            _lastCameraAspect = cameraAspect;
            _lastVerticalAlignment = verticalAlignment;
            _lastHorizontalAlignment = horizontalAlignment;
            _lastBoxing = useBoxing;
            const float byHeight = contentHeight * 0.5f;
            const float byWidth = contentWidth * 0.5f / cameraAspect;
            // The larger half-height keeps both dimensions visible. Content of 10 by 5.625 at a
            // camera aspect of 1.25 gives 2.8125 by height and 4 by width; 4 wins and the width
            // fits exactly.
            return byHeight > byWidth ? byHeight : byWidth;
        }
    }
    throw eng::ArgumentOutOfRangeError(names::kInvalidFitMode);
}

// True when the height decides the size, which means the view is wider than the content and the
// free space is at the sides. Content of 10 by 5 does so for aspects above 2; at exactly 2 the
// answer is false.
bool ContentFitter::Pillar(float aspect) const { return contentHeight * 0.5f > contentWidth * 0.5f / aspect; }

eng::Routine ContentFitter::StartRoutine() {
    if (useBoxing) CreateBackgroundCamera();
    co_yield nullptr;
    if (fitMode != ContentFitMode::FitAspect) co_return;
    if (const eng::Ref<eng::Camera> camera = Camera(); camera != nullptr)
        ApplyProjectionOffset(Pillar(camera->aspect()));
}

eng::Routine ContentFitter::Relayout() {
    // Judged by the screen's shape, not the camera's, so a viewport already narrowed by boxing
    // cannot influence the choice.
    const bool pillar = Pillar(ScreenAspect());
    if (useBoxing != _lastBoxing) ApplyBoxing(useBoxing);
    if (useBoxing) SetViewport(pillar);
    co_yield eng::WaitForEndOfFrame{};
    // The shift depends on the camera's aspect, which is read only now, after the new viewport has
    // been set.
    ApplyProjectionOffset(pillar);
}

void ContentFitter::ApplyBoxing(bool on) {
    const bool pillar = Pillar(ScreenAspect());
    if (on) {
        if (_backgroundCamera == nullptr) CreateBackgroundCamera();
        _backgroundCamera->gameObject()->SetActive(true);
        SetViewport(pillar);
        return;
    }
    // Switched off but kept, so that boxing can come back without creating a second camera.
    if (_backgroundCamera != nullptr) _backgroundCamera->gameObject()->SetActive(false);
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr && rig->TargetCamera() != nullptr)
        rig->SetViewportRect(eng::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    ApplyProjectionOffset(pillar);
}

void ContentFitter::CreateBackgroundCamera() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(names::kBackgroundCameraName);
    object->SetHideFlags(eng::HideFlags::HideInHierarchy);
    object->transform()->SetPosition({10000.0f, 10000.0f, 10000.0f});
    _backgroundCamera = object->AddComponent<eng::Camera>();
    // The lowest depth makes it draw before the main camera, so its black stays visible wherever
    // the boxed viewport does not paint. The empty culling mask leaves it nothing to draw but that
    // colour.
    _backgroundCamera->SetDepth(static_cast<float>(std::numeric_limits<int>::min()));
    _backgroundCamera->SetClearFlags(eng::CameraClearFlags::SolidColor);
    _backgroundCamera->SetBackgroundColor(eng::Color::black());
    _backgroundCamera->SetCullingMask(0);
}

void ContentFitter::SetViewport(bool pillar) {
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr || rig->TargetCamera() == nullptr) return;
    const float s = ScreenAspect();
    const float a = contentAspect;
    if (pillar) {
        // g is the unused share of the screen width. A screen aspect of 2 and a content aspect of
        // 1.5 give g = 0.25: the viewport is 0.75 wide and starts at 0, 0.125 or 0.25 for
        // alignments -1, 0 and 1.
        const float g = 1.0f - a / s;
        rig->SetViewportRect(eng::Rect(g * 0.5f + g * 0.5f * horizontalAlignment, 0.0f, 1.0f - g, 1.0f));
    } else {
        const float f = 1.0f - s / a;
        rig->SetViewportRect(eng::Rect(0.0f, f * 0.5f + f * 0.5f * verticalAlignment, 1.0f, 1.0f - f));
    }
}

void ContentFitter::ApplyProjectionOffset(bool pillar) {
    const eng::Ref<eng::Camera> camera = Camera();
    if (camera == nullptr) return;
    // The shift is multiplied onto the current matrix, so without this reset repeated layouts
    // would add up.
    camera->ResetProjectionMatrix();
    const float c = camera->aspect();
    const float a = contentAspect;
    // With a content aspect of 1.5, a camera aspect of 2 and alignment 1, ox is -0.125 and the
    // image moves 0.25 to the right in clip space. The content spans -0.75 to 0.75 there, so its
    // right edge lands on 1. Equal aspects give no shift.
    const float ox = pillar ? (a / c * 0.5f - 0.5f) * horizontalAlignment : 0.0f;
    const float oy = pillar ? 0.0f : (c / a * 0.5f - 0.5f) * verticalAlignment;
    if (ox == 0.0f && oy == 0.0f) return;
    camera->SetProjectionMatrix(eng::Matrix4x4::Translate({-2.0f * ox, -2.0f * oy, 0.0f}) *
                                camera->projectionMatrix());
}

std::array<eng::Vector3, 4> ContentFitter::CornerPoints(const eng::Vector2& center,
                                                        const eng::Vector2& size) const {
    const float halfW = size.x * 0.5f;
    const float halfH = size.y * 0.5f;
    return {
        fromHVD(center.x - halfW, center.y - halfH, 0.0f), fromHVD(center.x + halfW, center.y - halfH, 0.0f),
        fromHVD(center.x + halfW, center.y + halfH, 0.0f), fromHVD(center.x - halfW, center.y + halfH, 0.0f)};
}

}  // namespace camera
